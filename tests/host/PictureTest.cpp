// Views' pictures: the replay of a drawing pass, PNG files and the scenario
// commands that write and compare them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "InProcessPlugin.h"
#include "ScenarioRunner.h"
#include "cinema/Document.h"
#include "cinema/HostBitmap.h"
#include "cinema/HostIds.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/Registration.h"
#include "cinema/View.h"
#include "headless/PathText.h"
#include "headless/Picture.h"

namespace {

using hosttest::HostFixture;
using hosttest::Plugin;

using Rgba = std::array<std::uint8_t, 4>;

// A picture typed as rows of letters, one per pixel.
headless::Picture Typed(const std::vector<std::string>& rows, const std::map<char, Rgba>& colours) {
  // The first row gives the width, so there must be at least one row and all must be equally long.
  // A letter missing from the table throws in at() instead of giving a wrong pixel.
  headless::Picture p;
  p.width = static_cast<std::int32_t>(rows[0].size());
  p.height = static_cast<std::int32_t>(rows.size());
  for (const std::string& row : rows) {
    for (char c : row) {
      const Rgba& rgba = colours.at(c);
      p.rgba.insert(p.rgba.end(), rgba.begin(), rgba.end());
    }
  }
  return p;
}

// The picture as rows of letters again, '?' for a colour not in the table,
// so that a failure shows where.
std::vector<std::string> Letters(const headless::Picture& p, const std::map<char, Rgba>& colours) {
  std::vector<std::string> rows(static_cast<std::size_t>(p.height));
  for (std::int32_t y = 0; y < p.height; ++y) {
    for (std::int32_t x = 0; x < p.width; ++x) {
      // Pixels lie row by row, four bytes each: in a picture 16 wide, (2, 1) starts at byte (1 *
      // 16 + 2) * 4 = 72. The cast comes first so that the product is not formed in 32 bits.
      const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
      char letter = '?';
      for (const auto& [c, rgba] : colours) {
        // Compares all four bytes, alpha too. If two letters had the same colour, the later one in
        // the map would win, so the tables keep colours distinct.
        if (std::equal(rgba.begin(), rgba.end(), px)) letter = c;
      }
      rows[static_cast<std::size_t>(y)] += letter;
    }
  }
  return rows;
}

// What a pixel shows when nothing was drawn on it.
const Rgba kBackground = {48, 48, 48, 255};

TEST(ViewPicture, LinesMarkersAndBitmapsGiveTheTypedPixels) {
  HostFixture f;
  ASSERT_TRUE(f.host.Start());
  cinema::Document* doc = f.host.NewDocument("d");
  cinema::View* top = doc->GetView(1);  // screen (8 + x, 5 - z)
  // The size puts the world origin at pixel (8, 5), half of 16 and half of 10, which the
  // world-space quad below relies on.
  ASSERT_TRUE(f.host.SetViewSize(top, 16, 10));
  f.host.DrawViews();  // a new, empty pass

  top->SetPen({1.0, 0.0, 0.0}, 0);
  top->DrawLine2D({-1.0e6, 9.0, 0.0}, {1.0e6, 9.0, 0.0});      // far ends: the whole row
  // Seven columns over three rows: columns 1 and 2 on row 1, 3 to 5 on row 2, 6 and 7 on row 3.
  top->DrawLine2D({1.4, 1.0, 0.0}, {6.6, 3.0, 0.0});           // ends (1, 1) and (7, 3)
  top->DrawLine2D({14.0, -3.0, 0.0}, {14.0, 4.0, 0.0});        // leaves the frame at the top
  // A coordinate that is not a number must drop the line, not draw to some arbitrary pixel.
  top->DrawLine2D({std::nan(""), 1.0, 0.0}, {3.0, 3.0, 0.0});  // nothing
  top->SetPen({0.0, 0.5, 0.0}, 0);                             // 127.5 rounds to 128
  // 10.4 rounds to 10 and 2.6 to 3; size 1 adds one pixel on each side, so columns 9 to 11 and
  // rows 2 to 4.
  top->DrawMarker2D({10.4, 2.6, 0.0}, 1);                      // 3 x 3 at (10, 3)
  // Covers columns 14 to 16 and rows -1 to 1, of which the frame keeps 14, 15 and 0, 1. Drawn
  // after the red line, it hides that line's first two visible pixels.
  top->DrawMarker2D({15.0, 0.0, 0.0}, 1);                      // over the red line's end
  // Size 0 is a single pixel, and the half in 5.5 rounds up to row 6.
  top->DrawMarker2D({0.2, 5.5, 0.0}, 0);                       // (0, 6)

  // A 2 x 2 label into the box (2, 5)-(5, 8): columns and rows 0, 1, 1.
  cinema::HostBitmap* label = cinema::AllocBitmap(2, 2, 32, 1);
  ASSERT_NE(label, nullptr);
  label->SetPixel(0, 0, 255, 255, 0);
  label->SetAlpha(0, 0, 255);
  label->SetPixel(1, 0, 0, 0, 255);
  label->SetAlpha(1, 0, 255);
  label->SetPixel(0, 1, 200, 100, 0);
  // Partly transparent, so that the blend with the background is tested and not just copying or
  // skipping.
  label->SetAlpha(0, 1, 128);
  // White with alpha 0: the background must stay, and any white in the result would show that
  // alpha was ignored.
  label->SetPixel(1, 1, 255, 255, 255);
  label->SetAlpha(1, 1, 0);
  // The corners round to whole pixels and the far edges are left out, so the box fills columns 2
  // to 4 and rows 5 to 7.
  const maxon::HVec3 box[4] = {{1.6, 4.6, 0.0}, {5.4, 4.6, 0.0}, {5.4, 8.4, 0.0}, {1.6, 8.4, 0.0}};
  // Same corner order as the box, which puts the bitmap's first pixel at the top left.
  const maxon::HVec3 uv[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  top->DrawTexture(label, box, nullptr, nullptr, uv, 4, cinema::kAlphaModeBlend,
                   cinema::kTextureScreen);
  // Freed right after the call, as plug-ins do: the record holds the pixels.
  cinema::FreeBitmap(label);

  // A world-space quad: its outline in the pen's colour, (8, 6)-(12, 8).
  top->SetPen({0.2, 0.4, 0.6}, 0);
  // Its pixels play no part in this pass, where just the outline shows; it is kept for the second
  // pass below.
  cinema::HostBitmap* tint = cinema::AllocBitmap(4, 4, 32, 1);
  ASSERT_NE(tint, nullptr);
  // By (8 + x, 5 - z) the corner (0, 0, -1) lands on (8, 6) and (4, 0, -3) on (12, 8). The outline
  // includes both ends, so it is 5 wide and 3 high.
  const maxon::HVec3 world[4] = {{0, 0, -1}, {4, 0, -1}, {4, 0, -3}, {0, 0, -3}};
  top->SetWorldSpace();
  top->DrawTexture(tint, world, nullptr, nullptr, uv, 4, cinema::kAlphaModeBlend,
                   cinema::kTextureWorld);
  // Back to pixels, because the draws of the next pass give their corners in screen coordinates.
  top->SetScreenSpace();

  // 200 * 128 + 48 * 127 over 255, and so on, rounded: (124, 74, 24).
  const std::map<char, Rgba> colours = {{'.', kBackground},        {'R', {255, 0, 0, 255}},
                                        {'G', {0, 128, 0, 255}},   {'Y', {255, 255, 0, 255}},
                                        {'B', {0, 0, 255, 255}},   {'o', {124, 74, 24, 255}},
                                        {'W', {51, 102, 153, 255}}};
  // Later draws cover earlier ones. W is the last pen colour: 0.2, 0.4 and 0.6 times 255 are 51,
  // 102 and 153.
  const std::vector<std::string> expected = {
      "..............GG",  //
      ".RR...........GG",  //
      "...RRR...GGG..R.",  //
      "......RR.GGG..R.",  //
      ".........GGG..R.",  //
      "..YBB...........",  //
      "G.o.....WWWWW...",  //
      "..o.....W...W...",  //
      "........WWWWW...",  //
      "RRRRRRRRRRRRRRRR",
  };
  headless::Picture picture;
  std::string error;
  ASSERT_TRUE(f.host.RenderView(top, &picture, &error)) << error;
  // The letters come first because a failure then shows which pixels are wrong; the bytes below
  // also check the length of the buffer.
  EXPECT_EQ(Letters(picture, colours), expected);
  EXPECT_EQ(picture.rgba, Typed(expected, colours).rgba);

  // The next pass keeps the bitmap's pixels afresh: a changed bitmap under
  // the same serial shows its new colour.
  f.host.DrawViews();
  // One opaque pixel. The others are expected to show the background, so the alpha of a new bitmap
  // has to count as 0.
  tint->SetPixel(0, 0, 0, 0, 255);
  tint->SetAlpha(0, 0, 255);
  // A 4 x 4 box for a 4 x 4 bitmap: one screen pixel for each bitmap pixel, so exactly (0, 0)
  // turns blue.
  const maxon::HVec3 corner[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  top->DrawTexture(tint, corner, nullptr, nullptr, uv, 4, cinema::kAlphaModeBlend,
                   cinema::kTextureScreen);
  cinema::FreeBitmap(tint);
  ASSERT_TRUE(f.host.RenderView(top, &picture, &error)) << error;
  std::vector<std::string> blank(10, std::string(16, '.'));
  blank[0][0] = 'B';
  EXPECT_EQ(Letters(picture, colours), blank);

  // A bitmap drawn four times in a pass is kept once; under "all" not at all.
  struct Keep {
    headless::DrawLogMode mode;
    std::size_t least;
    std::size_t most;
  };
  // 64 * 64 pixels of 4 bytes are 16384 bytes, far more than the records of four draws should
  // need.
  const std::size_t bitmapBytes = 64 * 64 * 4;
  // Growth from 16384 up to just under 32768 has room for one copy but not two; growth under 16384
  // has no room for even one.
  for (const Keep& k : {Keep{headless::DrawLogMode::kLast, bitmapBytes, 2 * bitmapBytes},
                        Keep{headless::DrawLogMode::kAll, 0, bitmapBytes}}) {
    f.host.SetDrawLogMode(k.mode);
    f.host.DrawViews();
    f.host.TakeDrawLog("");
    // Measured after the new pass has begun, so that only the four draws count towards the growth.
    const std::size_t before = f.host.DrawLogBytes();
    cinema::HostBitmap* big = cinema::AllocBitmap(64, 64, 32, 1);
    ASSERT_NE(big, nullptr);
    for (int i = 0; i < 4; ++i) {
      top->DrawTexture(big, corner, nullptr, nullptr, uv, 4, cinema::kAlphaModeBlend,
                       cinema::kTextureScreen);
    }
    cinema::FreeBitmap(big);
    const std::size_t grown = f.host.DrawLogBytes() - before;
    EXPECT_GE(grown, k.least);
    EXPECT_LT(grown, k.most);
  }

  // Other modes keep no single pass to show.
  for (headless::DrawLogMode mode : {headless::DrawLogMode::kAll, headless::DrawLogMode::kOff}) {
    f.host.SetDrawLogMode(mode);
    // The mode "all" is refused as well, although it does record the draws.
    EXPECT_FALSE(f.host.RenderView(top, &picture, &error));
    EXPECT_EQ(error, "pictures need log draw last");
  }
}

TEST(PngFile, RoundTripsRgbaAndRefusesDamagedFiles) {
  headless::Picture p;
  p.width = 3;
  p.height = 2;
  // Six pixels with different alphas. The second has alpha 0 but a colour, which must come back
  // unchanged, so the colours may not be multiplied by alpha on the way.
  p.rgba = {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 128, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(headless::EncodePng(p, &png, &error)) << error;
  // The signature, then the header chunk: 3 x 2, 8 bits, colour type 6 (RGBA).
  // clang-format off
  const std::vector<std::uint8_t> head = {
      0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,  // signature
      0, 0, 0, 13, 'I', 'H', 'D', 'R',              // chunk length and type
      0, 0, 0, 3,                                   // width
      0, 0, 0, 2,                                   // height
      8, 6};                                        // bit depth, colour type
  // clang-format on
  ASSERT_GT(png.size(), head.size());
  // The size check above comes first because begin() + head.size() must not pass the end of the
  // data.
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + head.size()), head);
  headless::Picture back;
  ASSERT_TRUE(headless::DecodePng(png.data(), png.size(), &back, &error)) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgba, p.rgba);
  // Cuts at nothing, at the bare signature, inside the header chunk, which ends at byte 8 + 4 + 4
  // + 13 + 4 = 33, and in the middle of the file.
  for (std::size_t size : {std::size_t{0}, std::size_t{8}, std::size_t{30}, png.size() / 2}) {
    EXPECT_FALSE(headless::DecodePng(png.data(), size, &back, &error)) << size;
  }
}

constexpr std::int32_t kPictureDrawer = 2000201;

// A red row along the top and a green dot.
class PictureDrawer final : public cinema::ObjectData {
 public:
  std::int32_t Draw(cinema::HostObject* object, std::int32_t pass, cinema::View* view,
                    cinema::DrawInfo* info) override {
    // Draws in a single pass, so that the record has one line and one marker; other passes go
    // straight to the base class.
    if (pass == cinema::kDrawPassObject) {
      view->SetPen({1.0, 0.0, 0.0}, 0);
      // Ends at column 3, so the row fills a view 4 wide but leaves the rest of a wider one free.
      view->DrawLine2D({0.0, 0.0, 0.0}, {3.0, 0.0, 0.0});
      view->SetPen({0.0, 1.0, 0.0}, 0);
      view->DrawMarker2D({1.0, 2.0, 0.0}, 0);
    }
    return ObjectData::Draw(object, pass, view, info);
  }
};

cinema::NodeData* AllocPictureDrawer() {
  return cinema::HostNew<PictureDrawer>();
}

void SetVariable(const char* name, const char* value) {
#if defined(_WIN32)
  // On Windows an empty value removes the variable, so a null value means "unset" on both
  // branches.
  _putenv_s(name, value ? value : "");
#else
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
#endif
}

// Runs scripts in a folder of their own, which is also the working folder.
class PictureScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock value gives each test a folder name of its own, so files of an earlier run cannot
    // be taken for results.
    folder = std::filesystem::temp_directory_path() /
             ("host_picture_" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    // Must be read before the switch, since TearDown goes back to it.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // Both variables change what check png does, so values from the surrounding shell or build
    // server are put aside for the test.
    for (const char* name : {"HEADLESS_UPDATE_PICTURES", "CI"}) {
      const char* v = std::getenv(name);
      // Copied at once, because the pointer from getenv may not survive the change below. An empty
      // optional means the variable was not set, which differs from set but empty.
      saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
      SetVariable(name, nullptr);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      SetVariable(name.c_str(), value ? value->c_str() : nullptr);
    }
    // Leaves the folder before deleting it, as Windows does not remove a folder that is some
    // process's current one.
    std::filesystem::current_path(previous);
    std::error_code ec;
    // With the error code a failed removal does not throw, so it cannot fail a test that has
    // passed.
    std::filesystem::remove_all(folder, ec);
  }

  // The script after a view P (4 x 3) showing the drawer.
  int Run(const std::string& script) {
    // A new host for each run: documents and views do not carry over to the next run, but files in
    // the folder do. The fixture resets the plug-in, so start is set after it.
    HostFixture f;
    Plugin().start = [] {
      return cinema::RegisterObjectPlugin(kPictureDrawer, "Picture Drawer", 0, &AllocPictureDrawer,
                                          "", nullptr, 0);
    };
    // Emptied so that the checks after a run see the output of that run alone.
    out.str("");
    err.str("");
    headless::ScenarioRunner runner(f.host, out, err);
    return runner.RunText("new d\nview P top size 4 3\nadd \"Picture Drawer\" as o\n" + script,
                          "s.scn", headless::PathToUtf8(folder));
  }

  void WritePng(const std::string& name, const headless::Picture& p) {
    std::vector<std::uint8_t> png;
    std::string error;
    ASSERT_TRUE(headless::EncodePng(p, &png, &error)) << error;
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // script reads it.
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }

  headless::Picture ReadPng(const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    headless::Picture p;
    std::string error;
    // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. After a
    // failure the comparison in the caller still runs.
    EXPECT_TRUE(headless::DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    bytes.size(), &p, &error))
        << name << ": " << error;
    return p;
  }

  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      names.push_back(headless::PathToUtf8(e.path().filename()));
    }
    // The directory iterator has no fixed order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Must stay above drawn: members are initialised in the order of declaration, and drawn reads
  // this table.
  const std::map<char, Rgba> colours = {
      {'.', kBackground}, {'R', {255, 0, 0, 255}}, {'G', {0, 255, 0, 255}}, {'x', {1, 2, 3, 255}}};
  // What the drawer leaves in the 4 x 3 view P: the red row on row 0 and the green dot at (1, 2).
  const headless::Picture drawn = Typed({"RRRR", "....", ".G.."}, colours);

  std::filesystem::path folder;
  std::filesystem::path previous;
  std::map<std::string, std::optional<std::string>> saved;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(PictureScenario, DumpWritesTheViewAndCheckComparesIt) {
  ASSERT_EQ(Run("dump png P p.png\ncheck png P p.png\n"), 0) << err.str();
  EXPECT_EQ(ReadPng("p.png").rgba, drawn.rgba);
  EXPECT_EQ(out.str(), "png P: same\n");
  // A check that matches leaves no .actual file behind.
  EXPECT_EQ(Files(), std::vector<std::string>{"p.png"});
}

TEST_F(PictureScenario, AChangedBaselineGivesTheCountAndTheActualFile) {
  // Differs from the drawn picture at (2, 0) and (1, 2), hence the count of 2.
  WritePng("two.png", Typed({"RRxR", "....", ".x.."}, colours));
  // Two rows instead of three, so there is no pixel count to give and the size is reported.
  WritePng("small.png", Typed({"RRRR", "...."}, colours));
  // The result is 0 although both pictures differ: a difference is output of the script, not an
  // error in it.
  ASSERT_EQ(Run("check png P two.png\ncheck png P small.png\n"), 0) << err.str();
  EXPECT_EQ(out.str(),
            "png P: 2 pixels differ, actual in two.actual.png\n"
            "png P: size differs, actual in small.actual.png\n");
  // The actual file holds what the view showed, not a picture of the differences.
  EXPECT_EQ(ReadPng("two.actual.png").rgba, drawn.rgba);
  EXPECT_EQ(ReadPng("small.actual.png").rgba, drawn.rgba);
  // Updating rewrites the baseline; CI ignores the request and compares.
  SetVariable("HEADLESS_UPDATE_PICTURES", "1");
  ASSERT_EQ(Run("check png P two.png\n"), 0) << err.str();
  EXPECT_EQ(out.str(), "png P: written\n");
  EXPECT_EQ(ReadPng("two.png").rgba, drawn.rgba);
  // The update has just made the baseline match, so a wrong pixel is put back to give the
  // comparison something to find.
  WritePng("two.png", Typed({"RRxR", "....", ".G.."}, colours));
  // The update request is still set at this point, so the test shows which of the two variables
  // wins.
  SetVariable("CI", "true");
  ASSERT_EQ(Run("check png P two.png\n"), 0) << err.str();
  EXPECT_EQ(out.str(), "png P: 1 pixels differ, actual in two.actual.png\n");
}

// The host's own objects under the record: a cube of side 200 at z 100 in a
// top view of 10 x 8 at zoom 0.02 is the square (3, 0)-(7, 4), the drawer's
// red row is drawn over its corner.
TEST_F(PictureScenario, GeometryDrawsTheVisibleObjectsUnderTheRecord) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> rows;
  };
  // Replaces the 4 x 3 view P. The middle is (5, 4); the side is 200 * 0.02 = 4 pixels and the
  // cube sits 100 * 0.02 = 2 pixels above the middle, so it spans rows 0 to 4.
  const std::string cube = "view P top size 10 8 zoom 0.02\nadd cube as c at 0 0 100\n";
  const std::vector<std::string> record = {
      "RRRR......", "..........", ".G........", "..........",
      "..........", "..........", "..........", "..........",
  };
  // Only the outline is drawn, in grey. At (3, 0) the red row covers the cube's corner.
  const std::vector<std::string> underCube = {
      "RRRR####..", "...#...#..", ".G.#...#..", "...#...#..",
      "...#####..", "..........", "..........", "..........",
  };
  // An open spline at z -150 from x -150 to 150 is row 7, columns 2 to 8.
  std::vector<std::string> spline = record;
  // -150 * 0.02 = -3 puts the line three rows below the middle, 4 + 3 = 7, and x reaches from 5 -
  // 3 = 2 to 5 + 3 = 8.
  spline[7] = "..#######.";
  // The last case hides cube c itself but cube k only through its parent n, so the spline alone
  // may appear under the record.
  const std::vector<Case> cases = {
      {"cube", cube + "dump png P p.png geometry\n", underCube},
      {"without the word", cube + "dump png P p.png\n", record},
      {"hidden", cube + "hide c\ndump png P p.png geometry\n", record},
      {"spline under a hidden null",
       cube + "hide c\nadd null as n\nadd spline as s\nspline s 0 -150 0 -150 150 0 -150\n"
              "add cube as k under n\nhide n\ndump png P p.png geometry\n",
       spline},
  };
  const std::map<char, Rgba> grey = {{'.', kBackground},
                                     {'R', {255, 0, 0, 255}},
                                     {'G', {0, 255, 0, 255}},
                                     {'#', {128, 128, 128, 255}}};
  for (const Case& c : cases) {
    // Each case writes the same p.png, so a run that failed must stop the test before the picture
    // of the case before it is read.
    ASSERT_EQ(Run(c.script), 0) << c.what << ": " << err.str();
    EXPECT_EQ(Letters(ReadPng("p.png"), grey), c.rows) << c.what;
  }
  // check png draws the same picture: the geometry one matches, the record alone not.
  ASSERT_EQ(Run(cube + "dump png P g.png geometry\ncheck png P g.png geometry\n"
                       "check png P g.png\n"),
            0)
      << err.str();
  // The outline of a 5 x 5 square has 16 pixels; one lies under the red row in both pictures,
  // which leaves 15.
  EXPECT_EQ(out.str(), "png P: same\npng P: 15 pixels differ, actual in g.actual.png\n");
}

TEST_F(PictureScenario, UnreadableBaselinesOtherModesAndUnwritableFilesFailTheLine) {
  // A matching baseline, so that the cases using it fail for the reason in their message and not
  // for the picture.
  WritePng("good.png", drawn);
  std::string bytes;
  {
    std::ifstream in(folder / "good.png", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Half of a real PNG: the file exists and starts correctly, but cannot be decoded.
  std::ofstream(folder / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::filesystem::create_directory(folder / "taken.png");  // a folder in the way
  struct Case {
    std::string script;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"check png P cut.png\n", "s.scn:4: error: cannot read picture \"cut.png\""},
      {"check png P none.png\n", "s.scn:4: error: cannot read picture \"none.png\""},
      {"log draw all\nredraw\ncheck png P good.png\n",
       "s.scn:6: error: png P: pictures need log draw last"},
      {"log draw off\ndump png P x.png\n", "s.scn:5: error: png P: pictures need log draw last"},
      {"dump png P no/such/x.png\n", "s.scn:4: error: cannot write \"no/such/x.png\""},
      {"dump png P taken.png\n", "s.scn:4: error: cannot write \"taken.png\""},
      {"check png Q good.png\n", "s.scn:4: error: unknown view \"Q\""},
      {"check gif P good.png\n", "s.scn:4: error: unknown check \"gif\""},
      {"dump png Q x.png geometry\n", "s.scn:4: error: unknown view \"Q\""},
      {"check png P good.png geom\n", "s.scn:4: error: unexpected \"geom\" in check png"},
      {"dump png P x.png geometry more\n", "s.scn:4: error: extra argument to dump"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), headless::kExitScript) << c.script;
    // The whole error stream is compared, so a second message after the first would fail the case
    // as well.
    EXPECT_EQ(err.str(), c.error + "\n") << c.script;
  }
  // Nothing partial is left behind, and the baselines are untouched.
  EXPECT_EQ(Files(), (std::vector<std::string>{"cut.png", "good.png", "taken.png"}));
  // The failed dump must not have replaced the folder by a file of the same name.
  EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.png"));
}

}  // namespace
