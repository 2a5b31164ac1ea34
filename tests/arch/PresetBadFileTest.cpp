// Damaged, foreign and newer preset files, and saves that fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "arch/PresetFixture.h"
#include "cell/DblCell.h"
#include "options/RoofSlopeOpt.h"
#include "options/WidthDistCell.h"
#include "support/FakeSysIO.h"

namespace {

std::vector<std::uint8_t> WallsFile(double height, const char* version = "2027.0000") {
  WallsOpt walls;
  SetWalls(walls, height);
  return PresetFile(WallsOpt::kClassId, version, WriteCell(walls));
}

// Lists a folder holding the one file and presses its button: the answer,
// with the owner's cell left as it was when there is no preset.
bool LoadsAsWalls(const std::vector<std::uint8_t>& bytes, WallsOpt* loaded = nullptr) {
  LibFolder<WallsOpt> dir;
  std::filesystem::create_directories(dir.folder);
  WriteFileBytes(dir / "file", bytes);
  Lib<WallsOpt> lib(dir.folder.c_str());
  EXPECT_EQ(lib.Entries().GetCount(), 1);
  HCell owner;
  owner.ClearChangedRec();
  WallsOpt cell;
  SetWalls(cell, 8.5);
  WallsOpt before;
  before.CopyFrom(cell);
  cell.ClearChangedRec();
  const bool pressed = lib.Command(owner, 100100, cell);
  EXPECT_EQ(pressed, lib.Entries()[0]->IsLoaded());
  if (!pressed) {
    EXPECT_TRUE(cell.IsEqual(before));
    EXPECT_FALSE(cell.IsChanged());
    EXPECT_FALSE(owner.IsChanged());
  }
  if (loaded != nullptr) loaded->CopyFrom(cell);
  // Nothing touches the file.
  EXPECT_EQ(ReadFileBytes(dir / "file"), bytes);
  EXPECT_EQ(TempFolder::Names(dir.folder), std::vector<std::string>{"file"});
  return pressed;
}

TEST(PresetBadFiles, DamagedOrForeignFilesGetDeadButtonsAndStayOnDisk) {
  const std::vector<std::uint8_t> good = WallsFile(3.0);
  ASSERT_TRUE(LoadsAsWalls(good));
  const std::vector<std::uint8_t> payload = WriteCell(WallsOpt());
  StreamBytes two;
  two.I32(2);
  for (int k = 0; k < 2; ++k)
    AppendChunk(two, WallsOpt::kClassId, -2, "2027.0000", payload, ChunkCrc(payload));
  std::vector<std::uint8_t> badCrc = good;
  badCrc.back() ^= 1;
  struct Row {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Row rows[] = {
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
      {"two chunks", two.data},
      {"another class",
       PresetFile(WidthDistCell::kClassId, "2027.0000", StreamBytes().F64(25).F64(1.0).data)},
      {"unregistered class", PresetFile(0x0123456789ABCDEFull, "2027.0000", payload)},
      {"no chunk", StreamBytes().I32(0).data},
      {"negative count", StreamBytes().I32(-1).data},
      {"checksum", badCrc},
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(LoadsAsWalls(row.bytes));
  }
}

// The file still gives a preset: an older or unreadable version text reads
// by the older rules, and a payload read in part keeps what it read.
TEST(PresetBadFiles, OlderTextsAndPartialPayloadsStillGivePresets) {
  WallsOpt loaded;
  EXPECT_TRUE(LoadsAsWalls(WallsFile(3.0, "2023.0000"), &loaded));
  EXPECT_EQ(Height(loaded), 3.0);
  EXPECT_TRUE(LoadsAsWalls(WallsFile(3.0, "not a number"), &loaded));
  EXPECT_EQ(Height(loaded), 3.0);
  EXPECT_TRUE(LoadsAsWalls(WallsFile(3.0, ""), &loaded));
  EXPECT_EQ(Height(loaded), 3.0);

  // The current format cut inside the fourth entry ("OutVal"): the first
  // three members as stored, the rest their defaults.
  WallsOpt walls;
  SetWalls(walls, 3.0);
  std::vector<std::uint8_t> payload = WriteCell(walls);
  StreamBytes head;
  head.I32(6)
      .Entry("ParentFloor", TestCrc64We("ec_WallParentType"), StreamBytes().I32(0))
      .Entry("Axis", TestCrc64We("IntCell"), StreamBytes().I32(4))
      .Entry("Type", TestCrc64We("ec_WallsType"), StreamBytes().I32(1));
  ASSERT_EQ(std::vector<std::uint8_t>(payload.begin(), payload.begin() + head.data.size()),
            head.data);
  payload.resize(head.data.size() + 10);
  ASSERT_TRUE(LoadsAsWalls(PresetFile(WallsOpt::kClassId, "2027.0000", payload), &loaded));
  EXPECT_EQ(loaded.MemberValue<IntCell>(WallsOpt::kAxis)->value, 4);
  EXPECT_EQ(loaded.MemberValue<ec_WallsType>(WallsOpt::kType)->Get(), 1);
  EXPECT_EQ(loaded.MemberValue<DistCell>(WallsOpt::kOutVal)->value, 0.2);
  EXPECT_EQ(Height(loaded), 2.6);
}

// An option set of a newer format reads nothing: taking it for a preset of
// defaults would overwrite the owner's settings with them.
TEST(PresetBadFiles, ANewerOptionSetGetsADeadButtonAndLeavesTheOwner) {
  EXPECT_FALSE(LoadsAsWalls(WallsFile(3.0, "2030.0000")));
  EXPECT_FALSE(LoadsAsWalls(WallsFile(3.0, "2027.0001")));
  EXPECT_FALSE(LoadsAsWalls(WallsFile(3.0, "inf")));
  EXPECT_FALSE(LoadsAsWalls(WallsFile(3.0, "nan")));

  LibFolder<RoofSlopeOpt> dir;
  std::filesystem::create_directories(dir.folder);
  RoofSlopeOpt slope;
  slope.MemberValue<DblCell>(RoofSlopeOpt::kAngleRad)->value = 0.5;
  WriteFileBytes(dir / "30deg.opt",
                 PresetFile(RoofSlopeOpt::kClassId, "2030.0000", WriteCell(slope)));
  Lib<RoofSlopeOpt> lib(dir.folder.c_str());
  HCell owner;
  RoofSlopeOpt cell;
  cell.MemberValue<DblCell>(RoofSlopeOpt::kAngleRad)->value = 0.25;
  EXPECT_FALSE(lib.Command(owner, 100100, cell));
  EXPECT_EQ(cell.MemberValue<DblCell>(RoofSlopeOpt::kAngleRad)->value, 0.25);
}

TEST(PresetBadFiles, ALengthOfANewerVersionStillLoads) {
  LibFolder<WidthDistCell> dir;
  std::filesystem::create_directories(dir.folder);
  WriteFileBytes(dir / "Width25[cm].opt", PresetFile(WidthDistCell::kClassId, "2030.0000",
                                                     StreamBytes().F64(25).F64(1.0).data));
  Lib<WidthDistCell> lib(dir.folder.c_str());
  HCell owner;
  WidthDistCell cell(3);
  EXPECT_TRUE(lib.Command(owner, 100100, cell));
  EXPECT_EQ(cell.value, 25.0);
}

#if !defined(_WIN32)
// A file-size limit makes every save fail part-way, in a child process.
TEST(PresetBadFiles, AFailedSaveKeepsTheOldFileAndItsPreset) {
  LibFolder<WallsOpt> dir;
  std::filesystem::create_directories(dir.folder);
  const std::vector<std::uint8_t> old = WallsFile(3.0);
  WriteFileBytes(dir / "Mine", old);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    Lib<WallsOpt> lib(dir.folder.c_str());
    FakeSysIO io;
    io.inputs = {"Mine", "New"};
    WallsOpt walls;
    SetWalls(walls, 7.0);
    lib.Save(walls, &io);
    // The entry of the old file, re-read: the older preset.
    const bool kept = lib.Entries().GetCount() == 1 && PresetOf(lib, 0) != nullptr &&
                      Height(*PresetOf(lib, 0)) == 3.0;
    lib.Save(walls, &io);
    // A new name: an entry without a preset.
    const bool added =
        lib.Entries().GetCount() == 2 && EntryOf(lib, "New") == 1 && !lib.Entries()[1]->IsLoaded();
    _exit(kept ? (added ? 0 : 2) : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileBytes(dir / "Mine"), old);
  EXPECT_EQ(TempFolder::Names(dir.folder), std::vector<std::string>{"Mine"});
}
#endif

}  // namespace
