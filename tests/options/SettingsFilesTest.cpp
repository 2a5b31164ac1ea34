// The settings files: their paths in the preferences folder, the record and
// tree read at start, both writes through file gates, and no home at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "cell/EnumICell.h"
#include "cell/IntCell.h"
#include "cell/StreamBytes.h"
#include "cell/Tag.h"
#include "options/BlockExpect.h"
#include "options/C4Options.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "options/UnwritableCell.h"
#include "support/ChunkBytes.h"
#include "support/FakeSysIO.h"
#include "support/TestHome.h"
#include "system/SysIO.h"
#include "system/TempFolder.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

namespace fs = std::filesystem;

// 2027.0 as a little-endian IEEE-754 double: 0x409FAC0000000000.
const std::uint8_t kVersionBytes[8] = {0x00, 0x00, 0x00, 0x00, 0x00, 0xAC, 0x9F, 0x40};

std::vector<std::uint8_t> RecordBytes(const s_C4Options& record) {
  // The array keeps its type inside this function, so sizeof gives the full record size for the
  // end of the copy.
  std::uint8_t bytes[s_C4Options::kSize];
  record.WriteBytes(bytes);
  return std::vector<std::uint8_t>(bytes, bytes + sizeof bytes);
}

// Gives the bytes low end first whatever the byte order of the machine, because they are shifted
// out of the number. For 2027.0 the last three rounds shift by 40, 48 and 56 and give AC, 9F and
// 40, as in kVersionBytes.
std::vector<std::uint8_t> DoubleBytes(double value) {
  std::uint64_t bits = 0;
  // Copying is the well-defined way to get at the bits of a double; reading it through an integer
  // pointer is not.
  std::memcpy(&bits, &value, 8);
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return bytes;
}

// A record whose every byte tells where it came from.
s_C4Options MarkedRecord() {
  // In the written form bytes 0 to 7 are the version, 8 to 23 stay zero as in a new record, and 24
  // to 295 are 0xEE. The tests below build their expected bytes on this split.
  s_C4Options record;
  record.version = 1.0;
  record.reserved.fill(0xEE);
  return record;
}

std::vector<std::uint8_t> TreeOf(const Opt& store) {
  return WriteCell(store);
}

// The cast is unchecked and relies on kNurbsDiv holding an IntCell. The result refers into the
// store and lives no longer than that cell.
IntCell& NurbsDiv(Opt& store) {
  return static_cast<IntCell&>(*EditAt(store, Opt::kNurbsDiv));
}

// Goes down two levels: first to the snap block in the store, then to the mode within that block.
EnumICell& SnapMode(Opt& store) {
  return static_cast<EnumICell&>(
      *EditAt(static_cast<HCell&>(*EditAt(store, Opt::kSnap)), SnapOpt::kMode));
}

// Gives a new store, owned by the caller, whose one deliberate difference from the defaults is the
// value passed in. Clearing has to come before marking, or the mark would be lost again.
Opt* ChangedStore(std::int32_t nurbsDiv) {
  auto* store = new Opt;
  store->ClearChangedRec();
  NurbsDiv(*store).value = nurbsDiv;
  store->GetPersistentMember(Opt::kNurbsDiv)->SetChanged();
  return store;
}

// Gives each test its own temporary home and a services binding. The binding is global, so the
// destructor clears it and the next test starts without one.
class SettingsFiles : public ::testing::Test {
 protected:
  SettingsFiles() : scoped(home.Text().c_str()) { SysIOHolder().Set(new FakeSysIO("H")); }
  ~SettingsFiles() override { SysIOHolder().Clear(); }

  // The expected folder, typed from the layout of each flavour.
  std::string Folder() const {
#if defined(_WIN32)
    return home.Text() + "\\.Holmvane\\H\\ver2027.0";
#else
    return home.Text() + "/Library/Preferences/Holmvane/H/ver2027.0";
#endif
  }
  std::string RecordPath() const {
#if defined(_WIN32)
    return Folder() + "\\options.cfg";
#else
    return Folder() + "/options.cfg";
#endif
  }
  std::string TreePath() const {
    // The tree file's name is the record file's name with one more letter: options.cfg and
    // options.cfgg.
    return RecordPath() + "g";
  }
  void MakeFolder() const {
    // A folder that is already there is no error, so tests may call this once per case.
    fs::create_directories(Folder());
  }
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names = TempFolder::Names(Folder());
    // A folder lists its names in no fixed order, so they are sorted before being compared with
    // kBoth.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Already in sorted order, to match what FolderNames gives.
  const std::vector<std::string> kBoth{"options.cfg", "options.cfgg"};

  // Must be declared before scoped, whose initializer needs the text of this path; members are
  // built in the order of declaration.
  TempFolder home;
  ScopedHome scoped;
};

TEST_F(SettingsFiles, PathsUnderTheHome) {
  // The old text must be replaced on success and emptied on failure; both are checked below.
  DynamicString<char> path("old");
  ASSERT_TRUE(GetOptionsPath(SysIOHolder().Get(), path, false));
  EXPECT_EQ(std::string(path.GetText()), RecordPath());
  // With false as the last argument the path is only worked out, and nothing appears on disk.
  EXPECT_TRUE(home.Names().empty());
  ASSERT_TRUE(GetOptionsPath(SysIOHolder().Get(), path, true));
  EXPECT_EQ(std::string(path.GetText()), RecordPath());
  // Walks from the expected folder up to the home, so a missing level is named in the message.
  for (fs::path level = Folder(); level != home.path; level = level.parent_path())
    EXPECT_TRUE(fs::is_directory(level)) << level.string();
  EXPECT_TRUE(FolderNames().empty());

  EXPECT_FALSE(GetOptionsPath(nullptr, path, true));
  EXPECT_TRUE(path.IsEmpty());
}

TEST_F(SettingsFiles, ANewRecordIsAllZero) {
  EXPECT_EQ(RecordBytes(s_C4Options()), std::vector<std::uint8_t>(296, 0));
}

// Without a home, or without a services binding, there is no preferences
// folder: loading keeps the defaults, saving writes nothing, nothing appears.
TEST(SettingsFilesNoHome, NothingIsReadWrittenOrCreated) {
  // A plain TEST, because the fixture would already have set a home and bound the services.
  TempFolder work;
  const fs::path before = fs::current_path();
  // An empty or relative home would resolve against the working folder. Moving that into an empty
  // temporary folder makes any stray file show up in the listing at the end.
  fs::current_path(work.path);
  struct Case {
    const char* name;
    const char* home;
    bool services;
  };
  const std::string realHome = work / "home";
  fs::create_directories(realHome);
  // The last case has a usable home but no services, so each of the two conditions is shown to be
  // enough to fail.
  const Case cases[] = {
      {"unset", nullptr, true},
      {"empty", "", true},
      {"relative", "rel", true},
      {"no services", realHome.c_str(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedHome scoped(c.home);
    if (c.services) SysIOHolder().Set(new FakeSysIO("H"));
    DynamicString<char> path("old");
    EXPECT_FALSE(GetOptionsPath(SysIOHolder().Get(), path, true));
    EXPECT_TRUE(path.IsEmpty());

    SObject<s_C4Options> record(new s_C4Options(MarkedRecord()));
    SObject<Opt> store(ChangedStore(11));
    Opt* const kept = store.Get();
    EXPECT_FALSE(LoadOptions(record, store));
    // Even a failed load sets the version to 2027.0, in place of the 1.0 of the marked record. The
    // two resizes only append: zeros up to byte 24, then 0xEE up to 296.
    std::vector<std::uint8_t> expected(kVersionBytes, kVersionBytes + 8);
    expected.resize(24, 0);
    expected.resize(296, 0xEE);
    EXPECT_EQ(RecordBytes(*record.Get()), expected);
    // The store keeps its identity and its value 11, but the load still clears its changed mark.
    EXPECT_EQ(store.Get(), kept);
    EXPECT_EQ(NurbsDiv(*store.Get()).value, 11);
    EXPECT_FALSE(store.Get()->IsChanged());

    // Marked again, since the load cleared it; otherwise the check after the failed saves would
    // prove nothing.
    store.Get()->GetPersistentMember(Opt::kNurbsDiv)->SetChanged();
    EXPECT_FALSE(SaveOptions(record, store));
    EXPECT_FALSE(SaveOptionsTree(store));
    EXPECT_TRUE(store.Get()->IsChanged());  // nothing saved
    // The binding outlives the loop body, so it is cleared for the case that must run without
    // services.
    SysIOHolder().Clear();
  }
  // The working folder belongs to the whole process, so later tests must get the old one back.
  fs::current_path(before);
  EXPECT_EQ(TempFolder::Names(work.path), std::vector<std::string>{"home"});
  EXPECT_TRUE(TempFolder::Names(realHome).empty());
}

// One table over record files: whole, long enough for the first 32 bytes,
// too short for them, missing. The version always ends as 2027.0, and what a
// save writes back is the record as loaded.
TEST_F(SettingsFiles, RecordLoading) {
  struct Case {
    int size;  // -1: no file
    double version;
  };
  // A version that is older, newer or not a number is replaced all the same. The sizes 100 and 30
  // lie on either side of the 32-byte limit.
  const Case cases[] = {
      {296, 2026.5}, {296, std::numeric_limits<double>::quiet_NaN()},
      {296, 2030.0}, {296, 2027.0},
      {100, 2026.5}, {30, 2026.5},
      {10, 2027.0},  {-1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, version " << c.version);
    MakeFolder();
    // Files from the previous case must not leak into this one; removing a missing file is no
    // error. With no tree file present, the result of the load depends on the record alone.
    fs::remove(RecordPath());
    fs::remove(TreePath());
    std::vector<std::uint8_t> file = DoubleBytes(c.version);
    // Bytes from the file follow their own pattern, for example 57 at index 8, to tell them from
    // the zeros and the 0xEE of the marked record.
    for (int i = 8; i < 296; ++i) file.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    if (c.size >= 0) {
      file.resize(static_cast<std::size_t>(c.size));
      WriteFileBytes(RecordPath(), file);
    }
    std::vector<std::uint8_t> expected(kVersionBytes, kVersionBytes + 8);
    // A file of 100 bytes supplies bytes 8 to 31, and 32 to 295 keep their 0xEE. With 30 bytes
    // nothing is taken over: 8 to 23 stay zero and the rest 0xEE.
    for (int k = 8; k < 296; ++k) {
      if (c.size == 296 || (c.size >= 32 && k < 32))
        expected.push_back(file[static_cast<std::size_t>(k)]);
      else
        expected.push_back(k < 24 ? 0 : 0xEE);
    }
    SObject<s_C4Options> record(new s_C4Options(MarkedRecord()));
    SObject<Opt> store(new Opt);
    // The load reports true as soon as the file exists, even with only 10 bytes in it.
    EXPECT_EQ(LoadOptions(record, store), c.size >= 0);
    EXPECT_EQ(RecordBytes(*record.Get()), expected);
    ASSERT_TRUE(SaveOptions(record, store));
    // The save writes all 296 bytes, however short the file was before.
    EXPECT_EQ(ReadFileBytes(RecordPath()), expected);
  }
}

TEST_F(SettingsFiles, ASavedPairLoadsBackEqual) {
  SObject<s_C4Options> record(new s_C4Options);
  SObject<Opt> store(ChangedStore(400));
  *SnapMode(*store.Get()).ValuePtr() = 7;  // kept as stored, out of range
  ASSERT_TRUE(SaveOptions(record, store));
  EXPECT_FALSE(store.Get()->IsChanged());
  // Saving writes the record as it is, with a version of zero; it is the load that puts 2027.0
  // there.
  EXPECT_EQ(ReadFileBytes(RecordPath()), std::vector<std::uint8_t>(296, 0));
  const std::vector<std::uint8_t> tree = TreeOf(*store.Get());
  EXPECT_EQ(ReadFileBytes(TreePath()), tree);
  EXPECT_EQ(FolderNames(), kBoth);

  // Both holders start empty, so the load has to create the record and the store itself.
  SObject<s_C4Options> loadedRecord;
  SObject<Opt> loaded;
  ASSERT_TRUE(LoadOptions(loadedRecord, loaded));
  ASSERT_NE(loaded.Get(), nullptr);
  // Comparing member by member lets a failure name the index, which one comparison of the whole
  // tree would not.
  for (std::int32_t i = 0; i < Opt::kMemberCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(WriteCell(*ValueAt(*loaded.Get(), i)), WriteCell(*ValueAt(*store.Get(), i)));
  }
  EXPECT_EQ(NurbsDiv(*loaded.Get()).value, 400);
  EXPECT_EQ(SnapMode(*loaded.Get()).Get(), 7);
  EXPECT_FALSE(loaded.Get()->IsChanged());
}

TEST_F(SettingsFiles, AnEmptyTreeFileKeepsTheStoreCleared) {
  MakeFolder();
  WriteFileBytes(TreePath(), {});
  SObject<s_C4Options> record;
  SObject<Opt> store(ChangedStore(8));
  Opt* const kept = store.Get();
  EXPECT_FALSE(LoadOptions(record, store));
  EXPECT_EQ(store.Get(), kept);
  // The store object stays but its contents go back to the defaults, so the 8 is lost. This
  // differs from a missing home, where the value survives.
  EXPECT_EQ(TreeOf(*store.Get()), TreeOf(Opt()));
  EXPECT_FALSE(store.Get()->IsChanged());
}

// A tree file that is read but does not read as the store gives a new store
// with every default; the file stays as it is.
TEST_F(SettingsFiles, ATreeThatDoesNotReadGivesAFreshStore) {
  Opt source;
  NurbsDiv(source).value = 400;
  const std::vector<std::uint8_t> whole = TreeOf(source);
  std::vector<std::uint8_t> truncated(whole.begin(), whole.begin() + whole.size() / 2);
  std::vector<std::uint8_t> otherBuild = whole;
  // The stream starts with the member count, low byte first, so changing byte 0 changes the count.
  otherBuild[0] = 39;  // member count
  // The first entry's version text "2027.…" as 16-bit characters, made 2030.
  std::vector<std::uint8_t> newer = whole;
  // Each character takes two bytes, low byte first, so the digits sit at offsets 0, 2, 4 and 6.
  const std::uint8_t year[] = {'2', 0, '0', 0, '2', 0, '7', 0};
  const auto at = std::search(newer.begin(), newer.end(), year, year + sizeof year);
  EXPECT_NE(at, newer.end());
  // Offsets 4 and 6 are the last two digits, turning 2027 into 2030. The check above does not stop
  // the test, so the condition keeps this from writing past the end.
  if (at != newer.end()) at[4] = '3', at[6] = '0';
  StreamBytes preset;
  preset.I32(1);
  AppendChunk(preset, SnapOpt::kClassId, -2, "2027.0000", WriteCell(SnapOpt()), 0);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"truncated", truncated},
      {"another block", WriteCell(GlobalOpt())},
      {"a preset chunk file", preset.data},
      {"a newer version", newer},
      {"another build", otherBuild},
  };
  const std::vector<std::uint8_t> fresh = TreeOf(Opt());
  MakeFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(TreePath(), c.bytes);
    SObject<s_C4Options> record;
    SObject<Opt> store(ChangedStore(11));
    const Opt* const old = store.Get();
    // True means that the file was there and had been read, not that its contents were accepted.
    EXPECT_TRUE(LoadOptions(record, store));
    EXPECT_NE(store.Get(), old);
    // Neither the 11 of the old store nor the 400 in the damaged files may come through.
    EXPECT_EQ(TreeOf(*store.Get()), fresh);
    EXPECT_FALSE(store.Get()->IsChanged());
    EXPECT_EQ(ReadFileBytes(TreePath()), c.bytes);
  }
}

TEST_F(SettingsFiles, SavingNeedsARecordAndOnlySaveOptionsMakesTheFolder) {
  // An empty holder, so SaveOptions has no record to write. SaveOptionsTree then fails because the
  // folder does not exist yet, and it does not create one.
  SObject<s_C4Options> none;
  SObject<Opt> store(new Opt);
  EXPECT_FALSE(SaveOptions(none, store));
  EXPECT_FALSE(SaveOptionsTree(store));
  EXPECT_TRUE(home.Names().empty());

  SObject<s_C4Options> record(new s_C4Options);
  ASSERT_TRUE(SaveOptions(record, store));
  EXPECT_EQ(FolderNames(), kBoth);
  // An unchanged store is written again.
  WriteFileBytes(TreePath(), {1, 2, 3});
  // The store carries no new change, yet the three bytes are overwritten with the full tree.
  EXPECT_TRUE(SaveOptionsTree(store));
  EXPECT_EQ(ReadFileBytes(TreePath()), TreeOf(*store.Get()));
}

// The two files fail separately in this direction: the record cannot be written, which makes the
// result false, but the tree is still saved.
TEST_F(SettingsFiles, AFolderInTheRecordFilesPlaceStillGetsTheTree) {
  fs::create_directories(RecordPath());
  SObject<s_C4Options> record(new s_C4Options);
  SObject<Opt> store(ChangedStore(12));
  EXPECT_FALSE(SaveOptions(record, store));
  EXPECT_TRUE(fs::is_directory(RecordPath()));
  EXPECT_EQ(ReadFileBytes(TreePath()), TreeOf(*store.Get()));
  EXPECT_EQ(FolderNames(), kBoth);
}

// Saves that fail leave both old files byte for byte and nothing beside them.
class FailedSaves : public SettingsFiles {
 protected:
  // The base fixture is built first, so the home and the services are ready for this save. The
  // files on disk then hold a store with the value 5.
  FailedSaves() {
    SObject<Opt> old(ChangedStore(5));
    EXPECT_TRUE(SaveOptions(record, old));
    oldRecord = ReadFileBytes(RecordPath());
    oldTree = ReadFileBytes(TreePath());
  }
  void ExpectOldFiles() const {
    EXPECT_EQ(ReadFileBytes(RecordPath()), oldRecord);
    EXPECT_EQ(ReadFileBytes(TreePath()), oldTree);
    EXPECT_EQ(FolderNames(), kBoth);
  }
  SObject<s_C4Options> record{new s_C4Options};
  // Holds 9 where the saved tree holds 5, so a tree file that was overwritten after all would
  // differ from oldTree.
  SObject<Opt> store{ChangedStore(9)};
  std::vector<std::uint8_t> oldRecord;
  std::vector<std::uint8_t> oldTree;
};

TEST_F(FailedSaves, AMemberThatCannotBeWritten) {
  Tag* broken = nullptr;
  store.Get()->AddMember(broken, "Broken", new UnwritableCell);
  auto& cell = static_cast<UnwritableCell&>(*broken->GetValue());
  // Set only now, after the cell has been added, so the failure happens while the store is being
  // saved.
  cell.failWrite = 1;
  EXPECT_FALSE(SaveOptionsTree(store));
  ExpectOldFiles();
  // The count of writes starts over, so the second save meets the same failure as the first.
  cell.writes = 0;
  EXPECT_FALSE(SaveOptions(record, store));
  ExpectOldFiles();
}

// Unlike a blocked record file, a blocked tree file makes both kinds of save fail.
TEST_F(FailedSaves, AFolderInTheTreeFilesPlace) {
  fs::remove(TreePath());
  fs::create_directory(TreePath());
  EXPECT_FALSE(SaveOptionsTree(store));
  EXPECT_FALSE(SaveOptions(record, store));
  EXPECT_EQ(ReadFileBytes(RecordPath()), oldRecord);
  EXPECT_TRUE(fs::is_directory(TreePath()));
  // The names are unchanged, so no half-written file was left beside the two.
  EXPECT_EQ(FolderNames(), kBoth);
}

#if !defined(_WIN32)
// The system refuses bytes beyond a file-size limit: the tree's write fails
// part-way while the record still fits.
TEST_F(FailedSaves, AWriteFailingPartWay) {
  // Makes sure the tree cannot fit under the limit of 1024 bytes set below, while the record with
  // its 296 bytes can.
  ASSERT_GT(oldTree.size(), 2048u);
  // The limit applies to a whole process and a lowered hard limit cannot normally be raised again,
  // so only a child process takes it on.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Going over the limit raises this signal, which would end the child by default. When it is
    // ignored, the write returns an error instead.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool tree = SaveOptionsTree(store);
    const bool both = SaveOptions(record, store);
    // Leaves at once, without running destructors or the rest of the test program in the child.
    // The exit code carries the result to the parent: 1 if the tree save succeeded, 2 if only the
    // full save did, 0 if both failed as expected.
    _exit(tree ? 1 : both ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code is meaningful only if the child ended normally and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectOldFiles();
}
#endif

}  // namespace
