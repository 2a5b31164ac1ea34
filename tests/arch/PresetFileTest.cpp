// The preset file: its name, its bytes and reading it back; the folder of the
// process-wide library.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "arch/PresetFixture.h"
#include "cell/DblCell.h"
#include "cell/TestCrc.h"
#include "options/FloorDepthDistCell.h"
#include "options/FloorNurbsOpt.h"
#include "options/RoofNurbsOpt.h"
#include "options/RoofSlopeOpt.h"
#include "options/StairsNurbsOpt.h"
#include "options/WidthDistCell.h"
#include "options/WindowsNurbsOpt.h"
#include "support/FakeSysIO.h"

namespace {

// The save goes through the library and its bytes are then compared with a stream typed by hand,
// so a changed field order, width or value fails here even when writer and reader change together
// and still understand each other.
TEST(PresetFile, AWidthIsOneChunkTypedFieldByFieldAndReloads) {
  LibFolder<WidthDistCell> dir;
  Lib<WidthDistCell> lib(dir.folder.c_str());
  WidthDistCell width(25);
  lib.Save(width, nullptr);  // named by its value: nobody is asked
  EXPECT_EQ(TempFolder::Names(dir.folder), std::vector<std::string>{"Width25[cm].opt"});

  // The payload: the value and the unit scale it was written with.
  const std::vector<std::uint8_t> payload = StreamBytes().F64(25).F64(1.0).data;
  StreamBytes expected;
  // The checksum covers the payload alone, 16 bytes for two doubles. The text size 4 + 2 * 9 = 22
  // is four bytes plus two for each of the nine characters of "2027.0000"; a version of another
  // length changes it.
  expected.I32(1)
      .U64(TestCrc64We("WidthDistCell"))
      .I32(-2)
      .U64(0)
      .I32(0)
      .U64(payload.size())
      .U64(ChunkCrc(payload))
      .U64(4 + 2 * 9)
      .Text("2027.0000")
      .Raw(payload.data(), payload.size());
  EXPECT_EQ(Hex(ReadFileBytes(dir / "Width25[cm].opt")), Hex(expected.data));

  // Save itself added this entry and loaded its preset; no refresh ran. The null check has to stop
  // the test, because PresetOf answers null for an entry without a preset and the next line
  // dereferences it.
  ASSERT_EQ(lib.Entries().GetCount(), 1);
  ASSERT_NE(PresetOf(lib, 0), nullptr);
  EXPECT_EQ(PresetOf(lib, 0)->value, 25.0);
  // A library listing the folder afresh reads the same.
  const Lib<WidthDistCell> again(dir.folder.c_str());
  ASSERT_NE(PresetOf(again, 0), nullptr);
  EXPECT_EQ(PresetOf(again, 0)->value, 25.0);
}

TEST(PresetFile, AnOptionSetIsItsCellStreamUnderTheEnteredName) {
  LibFolder<WallsOpt> dir;
  Lib<WallsOpt> lib(dir.folder.c_str());
  WallsOpt walls;
  SetWalls(walls, 3.25);
  FakeSysIO io;
  io.inputs = {"My Walls"};
  lib.Save(walls, &io);
  // One logged question means the name was asked for once.
  EXPECT_EQ(io.inputLog, std::vector<std::string>{""});
  EXPECT_EQ(Hex(ReadFileBytes(dir / "My Walls")),
            Hex(PresetFile(TestCrc64We("WallsOpt"), "2027.0000", WriteCell(walls))));
  ASSERT_NE(PresetOf(lib, 0), nullptr);
  EXPECT_TRUE(PresetOf(lib, 0)->IsEqual(walls));
}

TEST(PresetFile, NamesOfLengthsAndSlopes) {
  const double degree = 0.017453292519943295;
  struct Row {
    DynamicString<char> name;
    const char* expected;
  };
  RoofSlopeOpt slope;
  // All slope rows share one cell. That works because each row stores its own name text and the
  // braces are evaluated in order, so a later angle cannot alter an earlier name.
  auto slopeName = [&](double angle) {
    slope.MemberValue<DblCell>(RoofSlopeOpt::kAngleRad)->value = angle;
    return PresetFileName(slope);
  };
  // Lengths keep six significant digits without trailing zeros: 12.34567 becomes 12.3457. Slopes
  // are rounded to whole degrees, and 22.5 goes up to 23, where rounding half to even would give
  // 22.
  const Row rows[] = {
      {PresetFileName(WidthDistCell(25)), "Width25[cm].opt"},
      {PresetFileName(WidthDistCell(12.34567)), "Width12.3457[cm].opt"},
      {PresetFileName(FloorDepthDistCell(0.05)), "FloorDepth0.05[cm].opt"},
      {PresetFileName(FloorDepthDistCell(0.5)), "FloorDepth0.5[cm].opt"},
      {PresetFileName(WidthDistCell(NAN)), ""},  // the user is asked
      {slopeName(std::atan(1.0)), "45deg.opt"},
      {slopeName(22.5 * degree), "23deg.opt"},
      {slopeName(30 * degree), "30deg.opt"},
      {PresetFileName(WallsOpt()), ""},
      {PresetFileName(FloorNurbsOpt()), ""},
      {PresetFileName(WindowsNurbsOpt()), ""},
      {PresetFileName(RoofNurbsOpt()), ""},
      {PresetFileName(StairsNurbsOpt()), ""},
  };
  for (const Row& row : rows) EXPECT_STREQ(row.name.GetText(), row.expected);
}

TEST(PresetFile, SlopesAndDepthsSaveUnderTheirNames) {
  LibFolder<RoofSlopeOpt> slopes;
  Lib<RoofSlopeOpt> slopeLib(slopes.folder.c_str());
  RoofSlopeOpt slope;
  // The entries follow the order of the saves, so index 1 is the 22.5 degree slope and index 2 the
  // last one. The cell still holds 30 degrees after the loop and can be compared with entry 2.
  for (double degrees : {45.0, 22.5, 30.0}) {
    slope.MemberValue<DblCell>(RoofSlopeOpt::kAngleRad)->value = degrees * 0.017453292519943295;
    slopeLib.Save(slope, nullptr);
  }
  ASSERT_EQ(slopeLib.Entries().GetCount(), 3);
  EXPECT_STREQ(SysIO::PathStem(slopeLib.Entries()[1]->path.GetText()).GetText(), "23deg");
  ASSERT_NE(PresetOf(slopeLib, 2), nullptr);
  EXPECT_TRUE(PresetOf(slopeLib, 2)->IsEqual(slope));

  LibFolder<FloorDepthDistCell> depths;
  Lib<FloorDepthDistCell> depthLib(depths.folder.c_str());
  FloorDepthDistCell a(0.05);
  FloorDepthDistCell b(0.5);
  depthLib.Save(a, nullptr);
  depthLib.Save(b, nullptr);
  EXPECT_EQ(depthLib.Entries().GetCount(), 2);
  EXPECT_TRUE(std::filesystem::is_regular_file(depths / "FloorDepth0.05[cm].opt"));
  EXPECT_TRUE(std::filesystem::is_regular_file(depths / "FloorDepth0.5[cm].opt"));
}

TEST(PresetFile, TheProcessLibraryLiesBesideThePluginFile) {
  // The run keeps its presets in a temporary root; the default is asked here.
  struct DefaultRoot {
    // The member initializer runs before the constructor's body, so the old root is read before it
    // is replaced. The destructor puts it back even when an ASSERT leaves the test early.
    std::string before = GetPresetRoot();
    DefaultRoot() { SetPresetRoot(nullptr); }
    ~DefaultRoot() { SetPresetRoot(before.c_str()); }
  } defaultRoot;
  // Despite the function's name this receives the path of a file, which is why parent_path is
  // taken below.
  DynamicString<char> plugin;
  ASSERT_TRUE(PluginFolderPath(plugin));
  EXPECT_TRUE(std::filesystem::is_regular_file(plugin.GetText())) << plugin.GetText();
  const std::filesystem::path beside =
      std::filesystem::path(plugin.GetText()).parent_path() / "Presets" / "WallsOpt";
  const Lib<WallsOpt>& lib = Lib<WallsOpt>::Get();
  EXPECT_EQ(&lib, &Lib<WallsOpt>::Get());
  // This compares what the two paths name on disk, so the library must have made its folder by
  // now.
  EXPECT_TRUE(std::filesystem::equivalent(lib.Folder().GetText(), beside))
      << lib.Folder().GetText();
  EXPECT_TRUE(SysIO::SamePath(lib.Folder().GetText(), beside.string().c_str()))
      << lib.Folder().GetText();
  // Without the plug-in's path the folder is relative to the working folder.
  EXPECT_STREQ(PresetFolder(nullptr, "WallsOpt").GetText(), "Presets/WallsOpt");
}

}  // namespace
