// The host viewport over the stand-in's views, read from its drawing record:
// the copied view state, the pen cache and palette, lines, markers, labels
// through the bitmap cache and the working-plane tints.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "c4d/C4dTestHost.h"
#include "c4d/C4dViewport.h"
#include "c4d/ViewportBitmapCache.h"
#include "cell/IntCell.h"
#include "cinema/HostBitmap.h"
#include "cinema/HostIds.h"
#include "cinema/View.h"
#include "support/SnapStore.h"
#include "support/TextLines.h"

namespace {

using cinema::C4dViewport;
using cinema::ViewportBitmapCache;
using V2 = Vec2<double>;
using V3 = Vec3<double>;

// One 800 × 600 view of the test document, its record kept per call.
class HostViewport : public ::testing::Test {
 protected:
  // The record must keep every call before anything is drawn. Update copies the view's state into
  // the viewport, so a test that changes the view calls Update again before it reads that state.
  void SetUp() override {
    ASSERT_TRUE(t.started);
    t.host.SetDrawLogMode(headless::DrawLogMode::kAll);
    view = t.host.AddView(t.doc, "V", cinema::kProjectionFront);
    ASSERT_NE(view, nullptr);
    vp.Update(view, {0, 0, 0});
  }
  // The record since the last call, without the view's name.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    // Three characters cover the one-letter name "V" and what separates it from the call; a longer
    // view name would need another count.
    for (const std::string& l : TextLines(t.host.TakeDrawLog("V"))) out.push_back(l.substr(3));
    return out;
  }
  // The bitmap serials of the record's quads.
  static std::vector<std::string> Serials(const std::vector<std::string>& record) {
    // Records without a bitmap are skipped, so the result can be shorter than the record.
    std::vector<std::string> out;
    for (const std::string& l : record) {
      const auto at = l.find("bitmap ");
      // The serial starts after the 7 characters of "bitmap " and ends at the next space: "bitmap
      // 12 28x22" gives "12".
      if (at != std::string::npos) out.push_back(l.substr(at + 7, l.find(' ', at + 7) - at - 7));
    }
    return out;
  }

  c4dtest::TestHost t;
  cinema::View* view = nullptr;
  C4dViewport vp;
};

TEST_F(HostViewport, ViewTypesOfTheHostProjections) {
  // The index is the host's projection number and the value the viewport's own view type:
  // projection 0 gives 6 and projection 4 gives 5.
  const int expected[] = {6, 7, 3, 0, 5, 2, 1, 4};
  for (std::int32_t p = 0; p < 8; ++p) {
    ASSERT_TRUE(t.host.SetViewProjection(view, p));
    vp.Update(view, {0, 0, 0});
    EXPECT_EQ(vp.GetViewType(), expected[p]) << "projection " << p;
  }
  // Numbers outside 0 to 7, the integer limits included, give -1 and must not index past the
  // mapping.
  for (std::int32_t p : {8, 9, -1, INT32_MAX, INT32_MIN})
    EXPECT_EQ(C4dViewport::ViewTypeOfProjection(p), -1) << p;
}

TEST_F(HostViewport, UpdateCopiesTheViewState) {
  // Before its first Update a viewport has no host values, no valid boxes and no view type, and
  // its pen colour of -1 matches no palette entry.
  C4dViewport fresh;
  std::int64_t a = 7, b = 7;
  EXPECT_FALSE(fresh.GetHostViewValues(a, b));
  EXPECT_EQ(fresh.penColour, -1);
  EXPECT_EQ(fresh.GetCurveSteps(), 8);
  EXPECT_FALSE(fresh.GetScreenBox().IsValid());
  EXPECT_FALSE(fresh.GetPlaneBox().IsValid());
  EXPECT_EQ(fresh.GetViewType(), -1);

  // Front view, zoom 2, its camera at (0, 0, −1000); reference 1005 ahead.
  ASSERT_TRUE(t.host.SetViewScale(view, 2, 0));
  vp.Update(view, {3, 4, 5});
  EXPECT_EQ(vp.hostView, view);
  EXPECT_EQ(vp.GetViewType(), 5);
  // At zoom 2 a world unit covers two pixels, so a pixel is half a unit.
  EXPECT_DOUBLE_EQ(vp.GetPixelSize(), 0.5);
  const V3 eye = vp.GetEyePoint();
  EXPECT_EQ(eye.x, 0);
  EXPECT_EQ(eye.z, -1000);
  EXPECT_EQ(vp.GetViewDir().z, 1);
  const CSys<double> f = vp.GetViewPlane();
  // The plane lies at the full distance from the eye to the reference point, not at its depth of
  // 1005. The offsets 3, 4 and 1005 give d of about 1005.012, so the origin's z is about 5.012.
  const double d = std::sqrt(9.0 + 16.0 + 1005.0 * 1005.0);
  EXPECT_DOUBLE_EQ(f.origin.z, -1000 + d);
  EXPECT_EQ(f.xAxis.x, 1);
  EXPECT_EQ(f.yAxis.y, 1);
  // The plane's z axis points back at the viewer, against the view direction of +1, which keeps x
  // to the right, y up and the axes right-handed.
  EXPECT_EQ(f.zAxis.z, -1);
  const Box2<double> s = vp.GetScreenBox();
  ASSERT_TRUE(s.IsValid());
  EXPECT_EQ(s.min.x, 0);
  EXPECT_EQ(s.min.y, 0);
  EXPECT_EQ(s.max.x, 800);
  EXPECT_EQ(s.max.y, 600);
  const Box2<double> p = vp.GetPlaneBox();
  ASSERT_TRUE(p.IsValid());
  // 800 pixels of half a unit span 400 units around the centre, so x runs from -200 to 200; 600
  // pixels give -150 to 150 in y.
  EXPECT_DOUBLE_EQ(p.min.x, -200);
  EXPECT_DOUBLE_EQ(p.max.x, 200);
  EXPECT_DOUBLE_EQ(p.min.y, -150);
  EXPECT_DOUBLE_EQ(p.max.y, 150);
  ASSERT_TRUE(vp.GetHostViewValues(a, b));
  EXPECT_GE(a, 1000);
  EXPECT_EQ(b - a, 1000);
  EXPECT_DOUBLE_EQ(vp.GetPixelScaleAt({0, 0, 0}), 2);
  // From the screen centre (400, 300), 10 units right at zoom 2 give 420 and 5 units up give 290,
  // as screen y grows downwards.
  const V2 w = vp.WorldToScreen({10, 5, 0});
  EXPECT_DOUBLE_EQ(w.x, 420);
  EXPECT_DOUBLE_EQ(w.y, 290);
  double size = 0;
  ASSERT_TRUE(vp.GetPixelSizeAt(size, {0, 0, 0}));
  EXPECT_DOUBLE_EQ(size, 0.5);
  EXPECT_TRUE(vp.IsHostFlagA() && vp.IsHostFlagB());
  EXPECT_EQ(vp.GetValueDigits(), 2);
  EXPECT_EQ(vp.GetWeightDigits(), 2);

  // Perspective at focal 1000: one pixel is a unit at depth 1000, the
  // plane's corners are the screen's corners at that depth.
  ASSERT_TRUE(t.host.SetViewProjection(view, cinema::kProjectionPerspective));
  ASSERT_TRUE(t.host.SetViewScale(view, 0, 1000));
  // The projection and scale changed after the last copy, so the state is copied again, this time
  // with the reference at the origin.
  vp.Update(view, {0, 0, 0});
  EXPECT_EQ(vp.GetViewType(), 6);
  EXPECT_DOUBLE_EQ(vp.GetPixelSize(), 1);
  const Box2<double> q = vp.GetPlaneBox();
  EXPECT_NEAR(q.min.x, -400, 1e-9);
  EXPECT_NEAR(q.max.x, 400, 1e-9);
  EXPECT_NEAR(q.min.y, -300, 1e-9);
  EXPECT_NEAR(q.max.y, 300, 1e-9);
  // The eye is still at z -1000, so this point lies at depth 2000, where a pixel covers two units
  // at focal 1000.
  ASSERT_TRUE(vp.GetPixelSizeAt(size, {0, 0, 1000}));
  EXPECT_NEAR(size, 2, 1e-12);
}

TEST_F(HostViewport, ThePenIsSetOnceForDrawsInOneColour) {
  // The first draw sets the pen for colour 3 and the next two reuse it. Only a change of colour
  // index adds another pen record.
  vp.DrawLine2D({10, 10}, {20, 10}, 3);
  vp.DrawLine2D({10, 20}, {20, 20}, 3);
  // The marker is recorded one smaller than the size passed: 2 becomes 1.
  vp.DrawPoint2D({30, 30}, 2, 3);
  vp.DrawLine2D({10, 30}, {20, 30}, 7);
  vp.DrawLine2D({-50, 40}, {-10, 40}, 5);  // clipped away: the pen only
  const std::vector<std::string> expected = {
      "pen (0.000 0.700 0.000) flags 0",  "line 10.000 10.000 20.000 10.000",
      "line 10.000 20.000 20.000 20.000", "marker 30.000 30.000 size 1",
      "pen (1.000 0.000 0.000) flags 0",  "line 10.000 30.000 20.000 30.000",
      "pen (0.000 0.000 0.000) flags 0"};
  EXPECT_EQ(Take(), expected);
}

// A view that keeps the exact pen values; the record prints three decimals.
class PenView : public cinema::View {
 public:
  maxon::HMatrix GetMg() const override { return {}; }
  void SetMg(const maxon::HMatrix&) override {}
  std::int32_t GetProjection() const override { return 4; }
  // The outputs are left untouched, so this view has no frame of its own to offer.
  void GetFrame(std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*) const override {}
  bool GetParameter(const cinema::ElemId&, cinema::ParamValue&) const override { return false; }
  bool GetHostValues(std::int64_t*, std::int64_t*) const override { return false; }
  void SetWorkingPlane(const maxon::HMatrix&) override {}
  maxon::HVec3 ScreenToWorld(const maxon::HVec3& s) const override { return s; }
  maxon::HVec3 WorldToScreen(const maxon::HVec3& w) const override { return w; }
  double PixelSize(double) const override { return 1; }
  double PixelsPerUnit(const maxon::HVec3&) const override { return 1; }
  bool IsVisible(double, double) const override { return true; }
  // The parameter hides the member of the same name, hence the explicit this. Colours and flags
  // are pushed together and stay index for index in step.
  void SetPen(const maxon::HVec3& c, std::int32_t flags) override {
    pens.push_back(c);
    this->flags.push_back(flags);
  }
  bool ClipLine2D(maxon::HVec3*, maxon::HVec3*) const override { return false; }
  void DrawLine2D(const maxon::HVec3&, const maxon::HVec3&) override {}
  void DrawMarker2D(const maxon::HVec3&, std::int32_t) override {}
  void DrawTexture(const cinema::HostBitmap*, const maxon::HVec3*, const maxon::HVec3*,
                   const maxon::HVec3*, const maxon::HVec3*, std::int32_t, std::int32_t,
                   std::int32_t) override {}
  void SetWorldSpace() override {}
  void SetScreenSpace() override {}
  void Prepare() override {}
  bool SendMessage(std::int32_t, void*) override { return true; }

  std::vector<maxon::HVec3> pens;
  std::vector<std::int32_t> flags;
};

TEST(HostViewportPalette, PenColoursAreTheFixedPalette) {
  // The values are compared exactly: the first entry's 0.4609375 would show as 0.461 in the draw
  // record, which could hide a small error.
  const double kExpected[][3] = {{0.4609375, 0.296875, 0.12109375},
                                 {0.921875, 0.59375, 0.2421875},
                                 {0, 0.5, 0},
                                 {0, 0.7, 0},
                                 {1, 1, 1},
                                 {0, 0, 0},
                                 {0.5, 0, 0},
                                 {1, 0, 0},
                                 {0.6, 0.6, 0.6},
                                 {0.3, 0.3, 0.3},
                                 {0.227734375, 0.305078125, 0.476953125},
                                 {0.390625, 0.609375, 0.99609375},
                                 {0.30078125, 0.19921875, 0.5859375},
                                 {0.50390625, 0.33203125, 0.98046875}};
  PenView view;
  C4dViewport vp;
  vp.Update(&view, {0, 0, 0});
  for (int c = 0; c < 14; ++c) vp.SetColour(c);
  // These four indices share one fallback colour but still set the pen each time, because the
  // cache compares the index and not the colour.
  for (int c : {14, -1, -2, 1000}) vp.SetColour(c);
  // 14 palette entries and 4 fallbacks make 18 pen calls.
  ASSERT_EQ(view.pens.size(), 18u);
  for (std::size_t i = 0; i < view.pens.size(); ++i) {
    const double* e = kExpected[i < 14 ? i : 2];  // any other index: dark green
    EXPECT_EQ(view.pens[i].x, e[0]) << i;
    EXPECT_EQ(view.pens[i].y, e[1]) << i;
    EXPECT_EQ(view.pens[i].z, e[2]) << i;
    EXPECT_EQ(view.flags[i], 0) << i;
  }
  // The same index again is already in the pen, so no nineteenth call follows.
  vp.SetColour(1000);
  EXPECT_EQ(view.pens.size(), 18u);
}

TEST_F(HostViewport, LinesShadowsAndPoints) {
  // Front view at zoom 1: world (x, y) is screen (400 + x, 300 − y).
  vp.DrawLine3D({-1000, 0, 0}, {10, 0, 0}, 4);
  // The ends 400.7 and 299.8 are cut to whole pixels, 400 and 299. The black shadow goes first,
  // one pixel right and down at (401, 300), and the line itself is then drawn over it.
  vp.DrawShadowLine3D({0.7, 0.2, 0}, {10.9, 0.2, 0}, 4);
  // The shadow line left the pen at colour 4, so this point adds no pen record.
  vp.DrawPoint3D({0, 0, 0}, 4, 4);
  vp.DrawPoint3D({500, 0, 0}, 4, 4);  // off the screen
  // The plain forms neither clip nor set a pen: coordinates off the screen reach the host as they
  // are.
  vp.DrawPoint2DPlain({-5, -5}, 3);
  vp.DrawLine2DPlain({-5, -5}, {900, 700});
  // The first line starts at screen x -600 and is clipped to 0, while its other end stays at 410.
  const std::vector<std::string> expected = {
      "pen (1.000 1.000 1.000) flags 0",   "line 0.000 300.000 410.000 300.000",
      "pen (0.000 0.000 0.000) flags 0",   "line 401.000 300.000 411.000 300.000",
      "pen (1.000 1.000 1.000) flags 0",   "line 400.000 299.000 410.000 299.000",
      "marker 400.000 300.000 size 3",     "marker -5.000 -5.000 size 2",
      "line -5.000 -5.000 900.000 700.000"};
  EXPECT_EQ(Take(), expected);
}

TEST_F(HostViewport, DottedAndDashedLines) {
  struct Case {
    const char* what;
    bool dashed;
    int a, b;  // spacing and size code, or gap and dash
    V2 s, t;
    std::vector<std::string> drawn;
  };
  // The dotted rows set the number of dots by length over spacing, then spread them evenly from
  // end to end. At spacing 10, 24 pixels give 2 dots, 30 give 3 set 15 apart, and 4 give none. The
  // length is taken after clipping: a 100 pixel line with 24 visible gets 2 dots.
  const Case cases[] = {
      {"24 pixels: both ends",
       false,
       10,
       3,
       {100, 50},
       {124, 50},
       {"marker 100.000 50.000 size 2", "marker 124.000 50.000 size 2"}},
      {"30 pixels: three",
       false,
       10,
       0,
       {100, 50},
       {100, 80},
       {"marker 100.000 50.000 size 0", "marker 100.000 65.000 size 0",
        "marker 100.000 80.000 size 0"}},
      {"4 pixels: none", false, 10, 3, {100, 50}, {104, 50}, {}},
      {"clipped to 24 pixels",
       false,
       10,
       3,
       {-76, 50},
       {24, 50},
       {"marker 0.000 50.000 size 2", "marker 24.000 50.000 size 2"}},
      {"spacing 0", false, 0, 3, {100, 50}, {124, 50}, {}},
      {"20 pixels",
       true,
       6,
       2,
       {100, 50},
       {120, 50},
       {"line 100.000 50.000 102.000 50.000", "line 108.000 50.000 110.000 50.000",
        "line 116.000 50.000 118.000 50.000"}},
      {"the last dash cut",
       true,
       6,
       4,
       {100, 50},
       {122, 50},
       {"line 100.000 50.000 104.000 50.000", "line 110.000 50.000 114.000 50.000",
        "line 120.000 50.000 122.000 50.000"}},
      {"no length", true, 6, 2, {100, 50}, {100, 50}, {}},
      {"off the screen", true, 6, 2, {-100, 50}, {-80, 50}, {}},
      {"dash 0", true, 6, 0, {100, 50}, {120, 50}, {}},
  };
  for (const Case& c : cases) {
    vp.penColour = 4;  // the pen is set: only the drawing shows
    // Dashes repeat every gap plus dash. With gap 6 and dash 2 they start at 100, 108 and 116, and
    // the next at 124 would pass the end at 120. With gap 6 and dash 4 the third starts at 120 and
    // is cut at 122.
    if (c.dashed)
      vp.DrawDashedLine2D(c.a, c.b, 4, c.s, c.t);
    else
      vp.DrawDottedLine2D(c.a, c.b, 4, c.s, c.t);
    // Taking the record also empties it, so each case is compared with its own drawing only.
    EXPECT_EQ(Take(), c.drawn) << c.what;
  }
}

TEST(HostViewportText, PlacementByAnchor) {
  // A 40 × 20 bitmap is shown 20 × 10 at (100.6, 50.9): x0 101, y0 50.
  struct Case {
    int anchor;
    double x, y;
  };
  // Anchors 0 to 3 put a corner of the text on the point, 4 to 7 the middle of an edge and 8 the
  // centre. Anchor 1 shifts by the full size, 101 - 20 = 81 and 50 - 10 = 40; anchor 8 by half,
  // giving 91 and 45. Other values behave like anchor 3, which does not shift.
  const Case cases[] = {{0, 101, 40}, {1, 81, 40},  {2, 81, 50},  {3, 101, 50},
                        {4, 91, 40},  {5, 81, 45},  {6, 91, 50},  {7, 101, 45},
                        {8, 91, 45},  {9, 101, 50}, {-1, 101, 50}};
  for (const Case& c : cases) {
    const C4dViewport::TextQuad q = C4dViewport::PlaceText({100.6, 50.9}, c.anchor, 40, 20);
    EXPECT_EQ(q.x, c.x) << c.anchor;
    EXPECT_EQ(q.y, c.y) << c.anchor;
    EXPECT_EQ(q.w, 20) << c.anchor;
    EXPECT_EQ(q.h, 10) << c.anchor;
  }
  // Odd sizes: half a pixel of width, truncated shifts.
  const C4dViewport::TextQuad q = C4dViewport::PlaceText({10, 10}, 8, 27, 13);
  // The shown width keeps its half pixel; only the shift of the corner is cut to a whole number.
  EXPECT_EQ(q.w, 13.5);
  EXPECT_EQ(q.x, 4);  // 10 − trunc(6.75)
  EXPECT_EQ(q.y, 7);  // 10 − trunc(3.25)
}

TEST_F(HostViewport, OneBitmapPerLabelColourAndSize) {
  // The cache is shared by the process and may already hold bitmaps, so the counts below are
  // relative to this one.
  const std::size_t before = ViewportBitmapCache::BitmapCount();
  vp.DrawText2D({100.6, 50.9}, 8, "ab", 0, 4);
  vp.DrawText2D({200, 50}, 3, "ab", 0, 4);
  // The stand-in's cells: 2 × 11 points, 14 pixels wide each: 28 × 22.
  const std::vector<std::string> first = Take();
  ASSERT_EQ(first.size(), 2u);
  // The text up to and including the serial is cut off, as that number depends on earlier bitmaps.
  // The 28 × 22 bitmap is shown 14 × 11 and centred on (101, 50): the corner is 101 - 7 = 94 and
  // 50 - 5 = 45, the opposite one (108, 56).
  EXPECT_EQ(first[0].substr(first[0].find(' ', first[0].find("bitmap ") + 7)),
            " 28x22 alpha 12 flags 0x500020 (94.000 45.000 0.000) (108.000 45.000 0.000) "
            "(108.000 56.000 0.000) (94.000 56.000 0.000) uv 0.000 0.000 1.000 0.000 "
            "1.000 1.000 0.000 1.000");
  EXPECT_EQ(first[1].find("quad bitmap"), 0u);
  EXPECT_NE(first[1].find("(200.000 50.000 0.000)"), std::string::npos);
  EXPECT_EQ(ViewportBitmapCache::BitmapCount(), before + 1);
  // Position and anchor are not part of what identifies a bitmap, so both draws show the same one.
  EXPECT_EQ(Serials(first)[0], Serials(first)[1]);

  vp.DrawText2D({100, 50}, 8, "ab", 0, 7);  // another colour
  vp.DrawText2D({100, 50}, 8, "ab", 6, 4);  // another size: 12 points, 8 wide
  vp.DrawText2D({100, 50}, 8, "ab", 6, 4);
  const std::vector<std::string> second = Take();
  const std::vector<std::string> serials = Serials(second);
  ASSERT_EQ(serials.size(), 3u);
  EXPECT_NE(serials[0], Serials(first)[0]);
  EXPECT_NE(serials[1], serials[0]);
  EXPECT_EQ(serials[2], serials[1]);
  // The bitmap is twice the text size high: size 6 gives 12 rows, while size 0 fell back to 11
  // points and gave 22.
  EXPECT_NE(second[1].find(" 16x12 "), std::string::npos);
  // Three bitmaps so far: colour 4 and colour 7 at the default size, and colour 4 at size 6.
  EXPECT_EQ(ViewportBitmapCache::BitmapCount(), before + 3);

  // No corner visible: nothing drawn, the bitmap still cached.
  vp.DrawText2D({-100, -100}, 8, "cd", 0, 4);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(ViewportBitmapCache::BitmapCount(), before + 4);
}

TEST_F(HostViewport, WithoutAFontNothingIsDrawnOrCached) {
  const std::size_t before = ViewportBitmapCache::BitmapCount();
  t.host.SetFontAvailable(false);
  // The label is used by no other test here, so a bitmap cached earlier cannot hide the missing
  // font.
  vp.DrawText2D({100, 50}, 8, "nofont", 0, 4);
  EXPECT_TRUE(Take().empty());
  // A failed bitmap must not be stored, or the label would stay blank once the font is back.
  EXPECT_EQ(ViewportBitmapCache::BitmapCount(), before);
  // The next call tries again.
  t.host.SetFontAvailable(true);
  vp.DrawText2D({100, 50}, 8, "nofont", 0, 4);
  EXPECT_EQ(Serials(Take()).size(), 1u);
  EXPECT_EQ(ViewportBitmapCache::BitmapCount(), before + 1);
}

TEST(HostViewportText, TextBitmapKeepsTheTextOpaque) {
  // The host is not read below, but it has to exist while the bitmap is made, read and freed.
  c4dtest::TestHost t;
  const std::uint8_t white[4] = {255, 255, 255, 255};
  cinema::HostBitmap* b = C4dViewport::MakeTextBitmap("W", white, 22);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetBits(), 32);
  EXPECT_TRUE(b->HasAlpha());
  int opaque = 0, translucent = 0;
  for (std::int32_t y = 0; y < b->GetHeight(); ++y) {
    for (std::int32_t x = 0; x < b->GetWidth(); ++x) {
      std::uint8_t r = 0, g = 0, bl = 0, a = 0;
      ASSERT_TRUE(b->GetPixel(x, y, &r, &g, &bl));
      ASSERT_TRUE(b->GetAlpha(x, y, &a));
      // Text pixels carry the given colour at full alpha.
      if (r == 255 && g == 255 && bl == 255 && a == 255) ++opaque;
      // The background is black at alpha 100, so the view shows through behind the label.
      if (r == 0 && g == 0 && bl == 0 && a == 100) ++translucent;
    }
  }
  EXPECT_GT(opaque, 0);
  EXPECT_GT(translucent, 0);
  // The two kinds together cover the whole bitmap, so no pixel has a blended colour or a third
  // alpha.
  EXPECT_EQ(opaque + translucent, b->GetWidth() * b->GetHeight());
  // MakeTextBitmap hands the bitmap to its caller; this one never entered the cache, so the test
  // frees it.
  cinema::FreeBitmap(b);
  // Empty text has no bitmap.
  EXPECT_EQ(C4dViewport::MakeTextBitmap("", white, 22), nullptr);
}

TEST_F(HostViewport, TintsDrawBetweenTheSpaceSwitches) {
  const std::size_t before = ViewportBitmapCache::BitmapCount();
  // Only tints 0 to 5 exist. Any of these draws nothing at all, not even the switch to world
  // space.
  for (int tint : {6, -1, 100}) vp.DrawUcsQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, tint);
  EXPECT_TRUE(Take().empty());
  for (int tint = 0; tint < 6; ++tint)
    vp.DrawUcsQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, tint);
  // Tint 0 again with other corners: the quad changes, the bitmap must not.
  vp.DrawUcsQuad({0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, 0);
  const std::vector<std::string> r = Take();
  // Seven quads with three records each.
  ASSERT_EQ(r.size(), 21u);
  for (std::size_t i = 0; i < r.size(); i += 3) {
    EXPECT_EQ(r[i], "world-space");
    EXPECT_EQ(r[i + 1].find("world-quad bitmap "), 0u);
    EXPECT_NE(r[i + 1].find(" 10x10 alpha 12 flags 0x400020 "), std::string::npos);
    // Each quad must switch back, or later lines and labels would have their pixel coordinates
    // taken as world coordinates.
    EXPECT_EQ(r[i + 2], "screen-space");
  }
  // Record 19 is the quad of the seventh group, which fills 18 to 20.
  EXPECT_NE(r[19].find("(2.000 2.000 0.000)"), std::string::npos);
  const std::vector<std::string> s = Serials(r);
  EXPECT_EQ(s[6], s[0]);
  // Seven quads add only six bitmaps, one for each tint.
  EXPECT_EQ(ViewportBitmapCache::BitmapCount(), before + 6);
}

TEST(HostViewportTint, TintBitmapsHoldTheirColourAndAlpha) {
  // Each row is red, green, blue and alpha. The tints come in pairs of one colour, the light one
  // at alpha 3 and the dark one at 6.
  const std::uint8_t kExpected[6][4] = {{0, 255, 150, 3}, {0, 255, 150, 6}, {80, 80, 255, 3},
                                        {80, 80, 255, 6}, {255, 0, 255, 3}, {255, 0, 255, 6}};
  const char* const kKeys[6] = {"ucs_auto_light", "ucs_auto_dark", "ucs_obj_light",
                                "ucs_obj_dark",   "ucs_red_light", "ucs_red_dark"};
  c4dtest::TestHost t;
  cinema::View* view = t.host.AddView(t.doc, "T", cinema::kProjectionTop);
  C4dViewport vp;
  vp.Update(view, {0, 0, 0});
  for (int i = 0; i < 6; ++i) {
    // The bitmap is made when its tint is first drawn, so the draw has to come before the lookup.
    vp.DrawUcsQuad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, i);
    const cinema::HostBitmap* b = ViewportBitmapCache::Find(kKeys[i]);
    ASSERT_NE(b, nullptr) << kKeys[i];
    for (std::int32_t p = 0; p < 100; ++p) {
      std::uint8_t r = 0, g = 0, bl = 0, a = 0;
      // The running number is split into column and row of the 10 × 10 bitmap: 37 is x 7, y 3.
      ASSERT_TRUE(b->GetPixel(p % 10, p / 10, &r, &g, &bl));
      ASSERT_TRUE(b->GetAlpha(p % 10, p / 10, &a));
      EXPECT_EQ(
          (std::vector<int>{r, g, bl, a}),
          (std::vector<int>{kExpected[i][0], kExpected[i][1], kExpected[i][2], kExpected[i][3]}))
          << kKeys[i] << " pixel " << p;
    }
  }
}

// The end frees the bitmaps and keeps their names; a start in the same
// process renders and draws the label and the tint again under those names.
TEST(HostViewportEnd, PluginEndKeepsTheNamesAndAStartDrawsAgain) {
  // The caller passes the host, so the same label and tint are drawn under two hosts one after the
  // other. The lines keep the view's name in front, which the search for the label's quad relies
  // on.
  const auto drawBoth = [](c4dtest::TestHost& t) {
    t.host.SetDrawLogMode(headless::DrawLogMode::kAll);
    cinema::View* view = t.host.AddView(t.doc, "E", cinema::kProjectionFront);
    C4dViewport vp;
    vp.Update(view, {0, 0, 0});
    vp.DrawText2D({10, 10}, 8, "end", 0, 4);
    vp.DrawUcsQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 2);
    return TextLines(t.host.TakeDrawLog("E"));
  };
  // "world-quad bitmap" also contains "quad bitmap", so the label is counted with a leading space
  // that the tint's record does not match.
  const auto quads = [](const std::vector<std::string>& record, const char* kind) {
    int n = 0;
    for (const std::string& l : record) n += l.find(kind) != std::string::npos ? 1 : 0;
    return n;
  };
  std::size_t names = 0;
  {
    // The first host lives only in this block, so it is gone before the second one starts.
    c4dtest::TestHost t;
    ASSERT_TRUE(t.started);
    const std::vector<std::string> record = drawBoth(t);
    EXPECT_EQ(quads(record, " quad bitmap "), 1);
    EXPECT_EQ(quads(record, "world-quad bitmap "), 1);
    // The label "end" in colour 4 is stored under "endcol_4", and tint 2 under its own fixed name.
    ASSERT_NE(ViewportBitmapCache::Find("endcol_4"), nullptr);
    ASSERT_NE(ViewportBitmapCache::Find("ucs_obj_light"), nullptr);
    // Count covers all names, with or without a bitmap, while BitmapCount covers only names that
    // hold one.
    names = ViewportBitmapCache::Count();
    // After the end the names remain but each lookup gives null, so no caller can reach a freed
    // bitmap.
    t.host.End();
    EXPECT_EQ(ViewportBitmapCache::Count(), names);
    EXPECT_EQ(ViewportBitmapCache::BitmapCount(), 0u);
    EXPECT_EQ(ViewportBitmapCache::Find("endcol_4"), nullptr);
    EXPECT_EQ(ViewportBitmapCache::Find("ucs_obj_light"), nullptr);
  }
  c4dtest::TestHost t;
  ASSERT_TRUE(t.started);
  const std::vector<std::string> record = drawBoth(t);
  EXPECT_EQ(quads(record, " quad bitmap "), 1);
  EXPECT_EQ(quads(record, "world-quad bitmap "), 1);
  // The second start fills the existing names again instead of adding new ones.
  EXPECT_EQ(ViewportBitmapCache::Count(), names);
  // Only the label and the tint just drawn hold bitmaps; other names left from before stay empty.
  EXPECT_EQ(ViewportBitmapCache::BitmapCount(), 2u);
  // A name that holds a bitmap still refuses another one.
  cinema::HostBitmap* held = ViewportBitmapCache::Find("endcol_4");
  ASSERT_NE(held, nullptr);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  EXPECT_FALSE(ViewportBitmapCache::Add("endcol_4", C4dViewport::MakeTextBitmap("x", white, 12)));
  // The refused call must leave the first bitmap in place, since later draws look it up by this
  // name.
  EXPECT_EQ(ViewportBitmapCache::Find("endcol_4"), held);
  EXPECT_EQ(ViewportBitmapCache::BitmapCount(), 2u);
  // Emptied whole, as at load.
  ViewportBitmapCache::FreeAll();
  // Unlike the plug-in's end, this drops the names as well.
  EXPECT_EQ(ViewportBitmapCache::Count(), 0u);
  EXPECT_EQ(ViewportBitmapCache::Find("endcol_4"), nullptr);
}

TEST_F(HostViewport, WeightDigitsFromTheSnapBlock) {
  // With no snap store present the number of digits falls back to 2.
  EXPECT_EQ(vp.GetWeightDigits(), 2);
  SnapStore store;
  store.Member<IntCell>(SnapOpt::kDeltaWeightPrec).value = 5;
  // The new value shows without another Update, so it is read at the time of the call and not
  // copied with the view state.
  EXPECT_EQ(vp.GetWeightDigits(), 5);
}

TEST_F(HostViewport, DistancesInTheDocumentUnit) {
  // The stand-in's documents measure in centimetres at scale 1.
  const char* a = vp.FormatDistance(12.5);
  // The text is checked before the next call on the same viewport, so the test does not depend on
  // the earlier pointer staying valid.
  EXPECT_STREQ(a, "12.50 cm");
  // Large values are written out in full, with no exponent and no digit grouping.
  EXPECT_STREQ(vp.FormatDistance(123456789.0), "123456789.00 cm");
  C4dViewport other;
  other.Update(view, {0, 0, 0});
  // A small negative length rounds to zero and must not show as "-0.00".
  EXPECT_STREQ(other.FormatDistance(-0.001), "0.00 cm");
}

}  // namespace
