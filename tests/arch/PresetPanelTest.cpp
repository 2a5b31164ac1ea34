// The panel a library adds to its owner's description and the commands of its
// buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "arch/PresetFixture.h"
#include "cell/StringCell.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/WidthDistCell.h"
#include "support/FakeSysIO.h"
#include "support/RecordingControls.h"

namespace {

// The lines of the panel's top row, as the recording adapter writes them.
const std::vector<std::string> kTopRow = {
    "group 100000 5000 'Lib' 1",
    "separator 100001 100000 ''",
    "group 100002 100000 '' 4",
    "button 100003 100002 'SAVE'",
    "button 100004 100002 'Open Folder'",
    "button 100005 100002 'Refresh'",
    "long 100006 100002 'Rows' 1..4 step 1",
    "separator 100007 100000 ''",
};

// Gives the lines in the order AddPanel adds the controls. The 5000 passed in as parent returns as
// the second number of the first line in kTopRow.
template <class T>
std::vector<std::string> Panel(const Lib<T>& lib) {
  RecordingControls controls;
  lib.AddPanel(controls, 5000, "Lib");
  std::vector<std::string> lines;
  for (const auto& e : controls.entries) lines.push_back(e.line);
  return lines;
}

// The option store with "LibRows" set, removed again at the end.
class StoreRows {
 public:
  // The store is global and the panel reads the row count when it is built, so an object of this
  // class must be alive while Panel runs.
  explicit StoreRows(std::int32_t rows) {
    OptHolder().Set(new Opt);
    OptHolder()
        .Get()
        ->MemberValue<GlobalOpt>(Opt::kGlobal)
        ->MemberValue<IntCell>(GlobalOpt::kLibRows)
        ->value = rows;
  }
  // This leaves no store at all and does not bring back an earlier one, so the lifetimes of two
  // such objects must not overlap.
  ~StoreRows() { OptHolder().Clear(); }
  // A copy's destructor would clear the store while the first object still counts on it.
  StoreRows(const StoreRows&) = delete;
  StoreRows& operator=(const StoreRows&) = delete;
};

// The owner of a cell: only its change mark is looked at.
struct Owner {
  HCell cell;
  // Cleared here so that a mark found later can only come from the command under test.
  Owner() { cell.ClearChangedRec(); }
};

// The constructor alone must create the folder, including the "Presets" level above it.
TEST(PresetPanel, AFirstUseMakesTheFolderAndShowsTheTopRowOnly) {
  LibFolder<WallsOpt> dir;
  ASSERT_FALSE(std::filesystem::exists(dir.folder));
  const Lib<WallsOpt> lib(dir.folder.c_str());
  EXPECT_TRUE(std::filesystem::is_directory(dir.folder));
  std::vector<std::string> expected = kTopRow;
  expected.push_back("group 100008 100000 '' 1");  // no store: one column
  EXPECT_EQ(Panel(lib), expected);
}

TEST(PresetPanel, OneButtonPerEntryInTheLibrarysOrderAndLibRowsColumns) {
  LibFolder<WallsOpt> dir;
  // The folder and its files have to exist before the library is constructed, since the
  // constructor does the listing. The sub-folder counts as an entry too: six files and "Old" make
  // seven.
  std::filesystem::create_directories(dir.folder + "/Old");
  WallsOpt walls;
  for (const char* name : {"My Walls", "25[cm].opt", "Set.old.opt", ".hidden", "b.x.y", "Z"})
    WriteFileBytes(dir / name, PresetFile(WallsOpt::kClassId, "2027.0000", WriteCell(walls)));
  const Lib<WallsOpt> lib(dir.folder.c_str());
  ASSERT_EQ(lib.Entries().GetCount(), 7);

  const StoreRows rows(3);
  std::vector<std::string> expected = kTopRow;
  expected.push_back("group 100008 100000 '' 3");
  // A button's id is 100100 plus the entry's index. The expected lines are built from the
  // library's own order, so the test does not depend on how the file system lists the folder.
  for (std::int32_t i = 0; i < 7; ++i)
    expected.push_back("button " + std::to_string(100100 + i) + " 100008 '" +
                       SysIO::PathStem(lib.Entries()[i]->path.GetText()).GetText() + "'");
  EXPECT_EQ(Panel(lib), expected);

  // The labels, whatever the order.
  std::vector<std::string> labels;
  // Skips the top row and the group line after it, then keeps each line from its first quote on. A
  // stem loses its last extension only: "b.x.y" becomes "b.x", and ".hidden" stays whole.
  for (std::size_t i = kTopRow.size() + 1; i < expected.size(); ++i)
    labels.push_back(expected[i].substr(expected[i].find('\'')));
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"'.hidden'", "'25[cm]'", "'My Walls'", "'Old'",
                                              "'Set.old'", "'Z'", "'b.x'"}));
}

TEST(PresetPanel, ColumnsAreLibRowsBroughtIntoOneToFour) {
  LibFolder<WallsOpt> dir;
  const Lib<WallsOpt> lib(dir.folder.c_str());
  // INT_MIN and INT_MAX are there to catch arithmetic done on the stored number before it is
  // limited, which could overflow.
  for (const auto& [stored, columns] : std::vector<std::pair<std::int32_t, std::int32_t>>{
           {0, 1}, {9, 4}, {-5, 1}, {INT_MIN, 1}, {INT_MAX, 4}, {2, 2}, {4, 4}}) {
    // Made anew in each pass and cleared at its end, so no row count carries over to the next
    // pair.
    const StoreRows rows(stored);
    EXPECT_EQ(Panel(lib).back(), "group 100008 100000 '' " + std::to_string(columns)) << stored;
  }
}

TEST(PresetCommands, ALoadCopiesThePresetAndMarksCellAndOwner) {
  LibFolder<WallsOpt> dir;
  std::filesystem::create_directories(dir.folder + "/Old");
  WallsOpt saved;
  SetWalls(saved, 3.5);
  WriteFileBytes(dir / "Mine", PresetFile(WallsOpt::kClassId, "2027.0000", WriteCell(saved)));
  // Three bytes are too short even for the four-byte chunk count at the head of a preset file.
  WriteFileBytes(dir / ".hidden", {1, 2, 3});
  Lib<WallsOpt> lib(dir.folder.c_str());
  // Looked up by stem because the position in the listing is not fixed.
  const std::int32_t mine = EntryOf(lib, "Mine");
  ASSERT_GE(mine, 0);

  // Every file is read at the listing: deleted files still load and show.
  std::filesystem::remove_all(dir.folder);
  const auto panel = Panel(lib);
  // Eight lines of the top row, the group line, and one button each for "Mine", ".hidden" and
  // "Old": 12 in all.
  EXPECT_EQ(panel.size(), kTopRow.size() + 1 + 3);

  Owner owner;
  WallsOpt cell;
  cell.ClearChangedRec();
  EXPECT_TRUE(lib.Command(owner.cell, 100100 + mine, cell));
  EXPECT_TRUE(cell.IsEqual(saved));
  EXPECT_TRUE(cell.IsChanged());
  // The mark must reach the members as well as the option set that holds them.
  EXPECT_TRUE(cell.MemberTag(WallsOpt::kHeight)->IsChanged());
  EXPECT_TRUE(owner.cell.IsChanged());
  // The preset stays as read.
  EXPECT_TRUE(PresetOf(lib, mine)->IsEqual(saved));

  // The hidden file and the sub-folder hold no preset: their buttons do
  // nothing.
  for (const char* stem : {".hidden", "Old"}) {
    Owner other;
    WallsOpt untouched;
    untouched.ClearChangedRec();
    const std::int32_t i = EntryOf(lib, stem);
    ASSERT_GE(i, 0) << stem;
    EXPECT_FALSE(lib.Command(other.cell, 100100 + i, untouched)) << stem;
    EXPECT_TRUE(untouched.IsEqual(WallsOpt())) << stem;
    EXPECT_FALSE(untouched.IsChanged()) << stem;
    EXPECT_FALSE(other.cell.IsChanged()) << stem;
  }
}

TEST(PresetCommands, ALengthLoadsItsValue) {
  LibFolder<WidthDistCell> dir;
  Lib<WidthDistCell> lib(dir.folder.c_str());
  WidthDistCell width(0.4);
  Owner owner;
  // Id 100003 is SAVE. A length is named by its value, so no name has to be supplied here.
  EXPECT_TRUE(lib.Command(owner.cell, 100003, width));
  EXPECT_FALSE(owner.cell.IsChanged());  // SAVE marks the cell only
  // Starts at 7 so that 0.4 can only come from the preset. The file stores the full double, which
  // allows the exact comparison.
  WidthDistCell cell(7);
  EXPECT_TRUE(lib.Command(owner.cell, 100100, cell));
  EXPECT_EQ(cell.value, 0.4);
  EXPECT_TRUE(owner.cell.IsChanged());
}

TEST(PresetCommands, SavingTwiceKeepsOneFileAndTheEntryInItsPlace) {
  LibFolder<WidthDistCell> dir;
  std::filesystem::create_directories(dir.folder + "/Old");
  WriteFileBytes(dir / "other", {});
  Lib<WidthDistCell> lib(dir.folder.c_str());
  WidthDistCell width(25);
  lib.Save(width, nullptr);
  const std::int32_t at = EntryOf(lib, "Width25[cm]");
  // "Old" and "other" take indexes 0 and 1 at the listing, and a save appends its new entry behind
  // them. The second save finds that entry by its path and must neither add nor move one.
  ASSERT_EQ(at, 2);
  lib.Save(width, nullptr);
  EXPECT_EQ(lib.Entries().GetCount(), 3);
  EXPECT_EQ(EntryOf(lib, "Width25[cm]"), at);
  EXPECT_EQ(TempFolder::Names(dir.folder).size(), 3u);
}

TEST(PresetCommands, SavingUnderAnExistingNameOverwritesAndRereadsInPlace) {
  LibFolder<WallsOpt> dir;
  Lib<WallsOpt> lib(dir.folder.c_str());
  // Command has no parameter for the dialogs, so the fake goes into the global holder. The
  // reference io points at the held object and must not be used once the holder is cleared.
  SysIOHolder().Set(new FakeSysIO);
  auto& io = *static_cast<FakeSysIO*>(SysIOHolder().Get());
  // One answer is used up per save: heights 1, 2 and 3 go to "Set", "Other" and "Set", so entry 0
  // ends at 3.0. The fourth answer is for the save after the loop.
  io.inputs = {"Set", "Other", "Set", "set"};
  WallsOpt walls;
  Owner owner;
  for (double height : {1.0, 2.0, 3.0}) {
    SetWalls(walls, height);
    // Cleared in every pass, otherwise the mark of the first save would satisfy the later checks.
    walls.ClearChangedRec();
    EXPECT_TRUE(lib.Command(owner.cell, 100003, walls));
    EXPECT_TRUE(walls.IsChanged());
  }
  ASSERT_EQ(lib.Entries().GetCount(), 2);
  EXPECT_EQ(EntryOf(lib, "Set"), 0);
  EXPECT_EQ(Height(*PresetOf(lib, 0)), 3.0);
  EXPECT_TRUE(io.questions.empty());  // overwritten without a question
  // A name differing in case only is another path: a new entry, even where
  // the file system takes both names for one file.
  EXPECT_TRUE(lib.Command(owner.cell, 100003, walls));
  EXPECT_EQ(lib.Entries().GetCount(), 3);
  EXPECT_EQ(EntryOf(lib, "set"), 2);
  EXPECT_FALSE(owner.cell.IsChanged());
  SysIOHolder().Clear();
}

TEST(PresetCommands, ANameWithASeparatorWritesIntoASubFolder) {
  LibFolder<WallsOpt> dir;
  Lib<WallsOpt> lib(dir.folder.c_str());
  FakeSysIO io;
  // Folder "a" does not exist yet, so the save has to create it before it can write "b".
  io.inputs = {"a/b"};
  WallsOpt walls;
  SetWalls(walls, 4.0);
  lib.Save(walls, &io);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "a/b"));
  ASSERT_EQ(lib.Entries().GetCount(), 1);
  EXPECT_TRUE(SysIO::SamePath(lib.Entries()[0]->path.GetText(), (dir / "a/b").c_str()));
  EXPECT_EQ(EntryOf(lib, "b"), 0);
  EXPECT_TRUE(lib.Entries()[0]->IsLoaded());

  Owner owner;
  // The save had listed "b" directly, but a refresh lists only what lies immediately in the
  // folder. The single entry is now the sub-folder "a", which holds no preset, so its button
  // answers false.
  EXPECT_TRUE(lib.Command(owner.cell, 100005, walls));  // Refresh
  ASSERT_EQ(lib.Entries().GetCount(), 1);
  EXPECT_EQ(EntryOf(lib, "a"), 0);
  EXPECT_FALSE(lib.Command(owner.cell, 100100, walls));
}

TEST(PresetCommands, ACancelledNameChangesNothing) {
  LibFolder<WallsOpt> dir;
  Lib<WallsOpt> lib(dir.folder.c_str());
  FakeSysIO io;  // answers "" as a cancel does
  WallsOpt walls;
  lib.Save(walls, &io);
  // An option set has no name of its own, so the question is asked, once, and the empty answer
  // ends the save.
  EXPECT_EQ(io.inputLog.size(), 1u);
  lib.Save(walls, nullptr);  // nobody to ask
  EXPECT_EQ(lib.Entries().GetCount(), 0);
  EXPECT_TRUE(TempFolder::Names(dir.folder).empty());
  // A library without a folder saves nothing.
  Lib<WidthDistCell> none("");
  WidthDistCell width(1);
  none.Save(width, nullptr);
  EXPECT_EQ(none.Entries().GetCount(), 0);
}

TEST(PresetCommands, AnOlderPresetLackingAMemberGivesItsDefault) {
  LibFolder<WallsOpt> dir;
  std::filesystem::create_directories(dir.folder);
  // An older walls set without "Height", typed entry by entry.
  const std::uint64_t dist = TestCrc64We("DistCell");
  StreamBytes payload;
  // The leading 5 is the number of entries that follow. Each distance is stored as two doubles,
  // its value and a scale of 1.0.
  payload.I32(5)
      .Entry("ParentFloor", TestCrc64We("ec_WallParentType"), StreamBytes().I32(0))
      .Entry("Axis", TestCrc64We("IntCell"), StreamBytes().I32(2))
      .Entry("Type", TestCrc64We("ec_WallsType"), StreamBytes().I32(0))
      .Entry("OutVal", dist, StreamBytes().F64(0.3).F64(1.0))
      .Entry("InVal", dist, StreamBytes().F64(0.05).F64(1.0));
  WriteFileBytes(dir / "Old Set", PresetFile(WallsOpt::kClassId, "2023.0000", payload.data));
  Lib<WallsOpt> lib(dir.folder.c_str());
  WallsOpt cell;
  // All members start away from their defaults. A load that only overwrote the members it found
  // would leave the height at 9.0; the expected 2.6 shows that the whole preset is copied.
  SetWalls(cell, 9.0);
  Owner owner;
  ASSERT_TRUE(lib.Command(owner.cell, 100100, cell));
  EXPECT_EQ(cell.MemberValue<IntCell>(WallsOpt::kAxis)->value, 2);
  EXPECT_EQ(cell.MemberValue<DistCell>(WallsOpt::kOutVal)->value, 0.3);
  EXPECT_EQ(cell.MemberValue<DistCell>(WallsOpt::kInVal)->value, 0.05);
  EXPECT_EQ(Height(cell), 2.6);
}

TEST(PresetCommands, OtherIdsAnswerFalseAndChangeNothing) {
  LibFolder<WidthDistCell> dir;
  Lib<WidthDistCell> lib(dir.folder.c_str());
  WidthDistCell saved(3);
  lib.Save(saved, nullptr);
  WidthDistCell other(4);
  lib.Save(other, nullptr);
  ASSERT_EQ(lib.Entries().GetCount(), 2);
  Owner owner;
  WidthDistCell cell(9);
  // Two entries make 100100 and 100101 the valid buttons, so 100099 and 100102 lie just outside.
  // 100003 to 100005 are left out because they are commands. INT_MIN would overflow if 100100 were
  // subtracted before a range check.
  for (std::int32_t id : {100006, 100000, 100001, 100002, 100007, 100008, 100099, 100102, 100103,
                          99999, 0, -1, INT_MIN, INT_MAX}) {
    EXPECT_FALSE(lib.Command(owner.cell, id, cell)) << id;
    EXPECT_EQ(cell.value, 9.0) << id;
  }
  EXPECT_FALSE(owner.cell.IsChanged());
  EXPECT_EQ(lib.Entries().GetCount(), 2);
}

#if !defined(_WIN32)
TEST(PresetCommands, OpenFolderHandsTheFolderToTheSystemAndAnswersTrueEvenOnFailure) {
  LibFolder<WidthDistCell> dir;
  Lib<WidthDistCell> lib(dir.folder.c_str());
  // An opener that writes its argument into a file.
  const std::string script = dir.temp / "opener.sh";
  const std::string out = dir.temp / "opened";
  // The script writes its first argument without a line break, so the file can be compared with
  // the folder's path character by character.
  const std::string text = "#!/bin/sh\nprintf '%s' \"$1\" > '" + out + "'\n";
  WriteFileBytes(script, std::vector<std::uint8_t>(text.begin(), text.end()));
  // The script needs the execute permission to be started as a program.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  SysIO::SetDocumentOpener(script.c_str());
  Owner owner;
  WidthDistCell cell(1);
  EXPECT_TRUE(lib.Command(owner.cell, 100004, cell));
  // Read straight after Command returns, so the opener must have finished by then.
  const auto opened = ReadFileBytes(out);
  EXPECT_EQ(std::string(opened.begin(), opened.end()), dir.folder);
  EXPECT_TRUE(lib.OpenFolder());

  const std::string missing = dir.temp / "no-such-opener";
  SysIO::SetDocumentOpener(missing.c_str());
  // OpenFolder reports the failure, while Command answers true for the same id because the button
  // was recognized.
  EXPECT_FALSE(lib.OpenFolder());
  EXPECT_TRUE(lib.Command(owner.cell, 100004, cell));
  // The opener is a process-wide setting; without this reset later tests would still use a path in
  // this temporary folder.
  SysIO::SetDocumentOpener(nullptr);
  EXPECT_FALSE(owner.cell.IsChanged());
}
#endif

}  // namespace
