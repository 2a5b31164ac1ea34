// Views: cameras and projections, conversions, clipping, the drawing log,
// bitmaps, the text canvas and length texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "InProcessPlugin.h"
#include "cinema/Document.h"
#include "cinema/HostBitmap.h"
#include "cinema/HostEvents.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/Registration.h"
#include "cinema/TextCanvas.h"
#include "cinema/View.h"
#include "maxon/NumberFormat.h"

namespace {

using hosttest::HostFixture;
using hosttest::Plugin;

constexpr std::int32_t kDrawer = 2000101;

// Draws one segment inside the frame and one wholly outside it.
class Drawer final : public cinema::ObjectData {
 public:
  // Draws in the object pass alone, but hands each pass on to the base class, whose result is the
  // return value.
  std::int32_t Draw(cinema::HostObject* object, std::int32_t pass, cinema::View* view,
                    cinema::DrawInfo* info) override {
    if (pass == cinema::kDrawPassObject) {
      view->SetPen({0.5, 0.25, 1.0}, 0);
      // Starts 10 pixels left of the frame, so clipping moves this end to x = 0 and the log shows
      // the line from 0 to 50.
      maxon::HVec3 a{-10.0, 50.0, 0.0};
      maxon::HVec3 b{50.0, 50.0, 0.0};
      // ClipLine2D changes both ends in place and returns false when nothing is left, so the line
      // must be drawn from a and b after the call and only on success.
      if (view->ClipLine2D(&a, &b)) view->DrawLine2D(a, b);
      // This segment spans the whole width but stays at y below 0 from end to end, so no part of
      // it reaches the frame and no line is logged.
      maxon::HVec3 c{-10.0, -10.0, 0.0};
      maxon::HVec3 d{900.0, -1.0, 0.0};
      if (view->ClipLine2D(&c, &d)) view->DrawLine2D(c, d);
    }
    return ObjectData::Draw(object, pass, view, info);
  }
};

cinema::NodeData* AllocDrawer() {
  return cinema::HostNew<Drawer>();
}

// Registers the drawer before the host starts and opens one document. Its views are used by index
// in the tests: 0 is the perspective, 1 is "Top", 2 is "Right" and 3 is "Front".
class Views : public ::testing::Test {
 protected:
  void SetUp() override {
    Plugin().start = [] {
      return cinema::RegisterObjectPlugin(kDrawer, "Drawer", 0, &AllocDrawer, "", nullptr, 0);
    };
    ASSERT_TRUE(f.host.Start());
    doc = f.host.NewDocument("d");
    ASSERT_NE(doc, nullptr);
  }

  HostFixture f;
  cinema::Document* doc = nullptr;
};

double Distance(const maxon::HVec3& a, const maxon::HVec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}

TEST_F(Views, NewDocumentsHaveFourViewsAndAxisCamerasAreExact) {
  ASSERT_EQ(doc->GetViewCount(), 4);
  EXPECT_EQ(doc->GetActiveView(), doc->GetView(0));
  EXPECT_EQ(doc->GetView(4), nullptr);
  EXPECT_EQ(doc->GetView(-1), nullptr);
  const std::int32_t projections[4] = {0, 6, 3, 4};
  for (std::int32_t i = 0; i < 4; ++i) {
    cinema::View* v = doc->GetView(i);
    EXPECT_EQ(v->GetProjection(), projections[i]);
    // Starts at -1, a value no edge is expected to have, so an edge that GetFrame leaves unwritten
    // fails the checks.
    std::int32_t l = -1, t = -1, r = -1, b = -1;
    v->GetFrame(&l, &t, &r, &b);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(r, 800);
    EXPECT_EQ(b, 600);
    cinema::ParamValue p;
    ASSERT_TRUE(v->GetParameter(cinema::ElemId(cinema::kViewParamHostDraw), p));
    EXPECT_EQ(p.GetInt32(), 0);
    std::int64_t a = 0, c = 0;
    EXPECT_TRUE(v->GetHostValues(&a, &c));
  }
  EXPECT_EQ(f.host.FindView(doc, "Perspective"), doc->GetView(0));
  // Camera axes of the axis views, exactly.
  struct Axes {
    std::int32_t projection;
    // In each row a3 is the cross product of a1 and a2, for example (0,0,1) x (0,1,0) = (-1,0,0)
    // for the right view. A new row has to keep this, or the view would be mirrored.
    maxon::HVec3 a1, a2, a3;
  } axes[] = {
      {cinema::kProjectionRight, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
      {cinema::kProjectionTop, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {cinema::kProjectionBack, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {cinema::kProjectionLeft, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
      {cinema::kProjectionBottom, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {cinema::kProjectionFront, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Axes& e : axes) {
    // The projection number makes the names distinct, and one of them, "v3", serves as the taken
    // name further down.
    cinema::View* v = f.host.AddView(doc, "v" + std::to_string(e.projection), e.projection);
    ASSERT_NE(v, nullptr);
    const maxon::HMatrix m = v->GetMg();
    // Compared without tolerance on purpose of exactness: axes computed from sines and cosines
    // could be off in the last digits and would fail.
    EXPECT_EQ(m.v1, e.a1) << e.projection;
    EXPECT_EQ(m.v2, e.a2) << e.projection;
    EXPECT_EQ(m.v3, e.a3) << e.projection;
  }
  // The plug-in's alignment sets a working plane per view, never the camera.
  maxon::HMatrix plane;
  plane.off = {1, 2, 3};
  const maxon::HMatrix camera = doc->GetView(2)->GetMg();
  doc->GetView(2)->SetWorkingPlane(plane);
  EXPECT_EQ(doc->GetView(2)->GetMg(), camera);
  // The camera is printed as position, then its three axes, here the same ones as in the
  // right-view row above. The plane's offset stands apart at the end, which shows that setting it
  // left the camera alone.
  EXPECT_NE(f.host.ViewsText(doc).find("\"Right\" projection 3 size 800 600 camera (1000.000 "
                                       "0.000 0.000) (0.000 0.000 1.000) (0.000 1.000 0.000) "
                                       "(-1.000 0.000 0.000) zoom 1 plane (1.000 2.000 3.000)"),
            std::string::npos);
  EXPECT_EQ(f.host.AddView(doc, "v3", 0), nullptr);  // taken name
  EXPECT_EQ(f.host.AddView(doc, "bad", 8), nullptr);  // no such projection
}

TEST_F(Views, ConversionsRoundTripAndPixelSizesAgree) {
  // A turned camera: the conversions must use every axis.
  const double c = std::cos(0.3);
  const double s = std::sin(0.3);
  maxon::HMatrix turned;
  turned.off = {120.0, -40.0, -900.0};
  // A turn by 0.3 radians about the y axis. v1 and v3 stay at right angles, since c*s - s*c = 0,
  // and have length 1, as SetViewCamera demands.
  turned.v1 = {c, 0.0, -s};
  turned.v2 = {0.0, 1.0, 0.0};
  turned.v3 = {s, 0.0, c};
  // The points lie in front of the turned camera: the origin, for one, has a depth of about -120 *
  // 0.296 + 900 * 0.955 = 824. Behind it a perspective view has 0 pixels per unit, and the product
  // checked below could not be 1.
  const maxon::HVec3 points[] = {{0, 0, 0}, {150.5, -20.25, 30}, {-1e3, 2e3, 400}, {1e-3, 0, 5}};
  for (std::int32_t projection = 0; projection <= 7; ++projection) {
    for (bool turn : {false, true}) {
      // Names must be unique in a document, so each combination gets its own, such as "p3" and
      // "p3t".
      cinema::View* v =
          f.host.AddView(doc, "p" + std::to_string(projection) + (turn ? "t" : ""), projection);
      ASSERT_NE(v, nullptr);
      ASSERT_TRUE(f.host.SetViewSize(v, 640, 480));
      ASSERT_TRUE(f.host.SetViewScale(v, 2.5, 700.0));
      if (turn) {
        ASSERT_TRUE(f.host.SetViewCamera(v, turned));
      }
      for (const maxon::HVec3& p : points) {
        const maxon::HVec3 screen = v->WorldToScreen(p);
        // The way back needs the z that WorldToScreen stored in screen, since x and y alone fix
        // just a ray in a perspective view.
        const maxon::HVec3 back = v->ScreenToWorld(screen);
        // The tolerance grows with the distance from the origin but does not drop below 1e-9: the
        // point (-1000, 2000, 400) is about 2272 away and may be off by about 2.3e-6.
        const double size = std::max(1.0, Distance(p, {0, 0, 0}));
        EXPECT_LE(Distance(back, p), 1e-9 * size) << projection << " " << p.x;
        // One pixel at the point's depth, measured in pixels there, is one.
        EXPECT_NEAR(v->PixelSize(screen.z) * v->PixelsPerUnit(p), 1.0, 1e-12) << projection;
      }
    }
  }
  // A camera whose axes are not unit or not at right angles is refused.
  maxon::HMatrix skew;
  // The length of this axis is the square root of 1.01, about 1.005, which is enough to be
  // refused.
  skew.v1 = {1.0, 0.1, 0.0};
  EXPECT_FALSE(f.host.SetViewCamera(doc->GetView(0), skew));
  EXPECT_FALSE(f.host.SetViewSize(doc->GetView(0), 0, 10));
  EXPECT_FALSE(f.host.SetViewScale(doc->GetView(0), -1.0, 0.0));
  // Perspective: behind the camera there are no pixels per unit.
  EXPECT_EQ(doc->GetView(0)->PixelsPerUnit({0, 0, -2000}), 0.0);
}

TEST_F(Views, ClippingKeepsWhatLiesInTheFrame) {
  cinema::View* top = doc->GetView(1);
  cinema::View* persp = doc->GetView(0);
  struct Case {
    cinema::View* view;
    maxon::HVec3 a, b;
    bool kept;
    // Where an end is cut, its depth is interpolated too: from (400,-300,5) to (400,300,15) the
    // frame edge y = 0 is reached halfway, so z becomes 10. A segment touching the corner
    // (800,600) is kept as a single point, because the edges belong to the frame.
    maxon::HVec3 ca, cb;
  } cases[] = {
      {top, {10, 10, 0}, {20, 30, 0}, true, {10, 10, 0}, {20, 30, 0}},
      {top, {-100, 300, 0}, {900, 300, 0}, true, {0, 300, 0}, {800, 300, 0}},
      {top, {400, -300, 5}, {400, 300, 15}, true, {400, 0, 10}, {400, 300, 15}},
      {top, {-10, -10, 0}, {900, -1, 0}, false, {}, {}},
      {top, {-5, 0, 0}, {-5, 600, 0}, false, {}, {}},
      {top, {800, 600, 0}, {900, 700, 0}, true, {800, 600, 0}, {800, 600, 0}},
      // Perspective: a segment with an end behind the camera is dropped;
      // depth 0 is the screen of 2D drawing.
      {persp, {10, 10, 5}, {20, 20, -1}, false, {}, {}},
      {persp, {10, 10, 0}, {20, 20, 0}, true, {10, 10, 0}, {20, 20, 0}},
  };
  for (const Case& c : cases) {
    // Copies, because ClipLine2D writes its result into the ends while the message still prints
    // the original ones.
    maxon::HVec3 a = c.a;
    maxon::HVec3 b = c.b;
    ASSERT_EQ(c.view->ClipLine2D(&a, &b), c.kept) << c.a.x << " " << c.a.y;
    // After a refusal the ends are not compared; the table leaves them empty.
    if (!c.kept) continue;
    EXPECT_LE(Distance(a, c.ca), 1e-12);
    EXPECT_LE(Distance(b, c.cb), 1e-12);
  }
  EXPECT_TRUE(top->IsVisible(0, 600));
  EXPECT_FALSE(top->IsVisible(-0.5, 10));
  EXPECT_FALSE(top->IsVisible(10, 600.5));
}

TEST_F(Views, DrawingLogShowsEachCallAndNothingForAClippedAwaySegment) {
  cinema::HostObject* o = cinema::AllocObject(kDrawer);
  ASSERT_TRUE(doc->InsertObject(o, nullptr, nullptr, false));
  // Drops whatever was logged before, so the text compared below comes from this drawing alone.
  f.host.TakeDrawLog("");
  cinema::DrawViews(cinema::kRedrawDefault);
  f.host.Evaluate();
  EXPECT_EQ(f.host.TakeDrawLog("Top"),
            "Top: pen (0.500 0.250 1.000) flags 0\n"
            "Top: line 0.000 50.000 50.000 50.000\n"
            "Top: draw \"Drawer\" pass 0: 2\n"
            "Top: draw \"Drawer\" pass 2: 1\n");
  // Switched off, the log takes nothing.
  f.host.TakeDrawLog("");
  f.host.SetDrawLogMode(headless::DrawLogMode::kOff);
  f.host.DrawViews();
  EXPECT_EQ(f.host.TakeDrawLog(""), "");
}

TEST_F(Views, DrawingLogKeepsTheCallOrderAcrossViewsAndModes) {
  cinema::View* top = doc->GetView(1);
  cinema::View* front = doc->GetView(3);
  // A second document's view of the same name writes the same record.
  cinema::View* otherTop = f.host.NewDocument("e")->GetView(1);
  f.host.SetDrawLogMode(headless::DrawLogMode::kAll);
  f.host.TakeDrawLog("");
  // The calls switch between views on purpose of order: a log kept per view and joined afterwards
  // would give the lines in another sequence.
  top->DrawMarker2D({1, 2, 0}, 1);
  top->SendMessage(5, nullptr);
  front->DrawMarker2D({3, 4, 0}, 2);
  otherTop->Prepare();
  front->SetWorldSpace();
  EXPECT_EQ(f.host.TakeDrawLog(""),
            "Top: marker 1.000 2.000 size 1\n"
            "Top: message 5\n"
            "Front: marker 3.000 4.000 size 2\n"
            "Top: prepare\n"
            "Front: world-space\n");
  // One view's dump takes its own lines; the others keep their places.
  top->Prepare();
  front->Prepare();
  top->SendMessage(6, nullptr);
  EXPECT_EQ(f.host.TakeDrawLog("Top"), "Top: prepare\nTop: message 6\n");
  top->SendMessage(7, nullptr);
  EXPECT_EQ(f.host.TakeDrawLog(""), "Front: prepare\nTop: message 7\n");
  // Off drops what is kept; switched on again, every view records as before.
  front->Prepare();
  f.host.SetDrawLogMode(headless::DrawLogMode::kOff);
  top->Prepare();
  // The line recorded before switching off and the call made while off are both gone, so the next
  // dump is empty.
  f.host.SetDrawLogMode(headless::DrawLogMode::kLast);
  EXPECT_EQ(f.host.TakeDrawLog(""), "");
  front->DrawMarker2D({5, 6, 0}, 0);
  EXPECT_EQ(f.host.TakeDrawLog(""), "Front: marker 5.000 6.000 size 0\n");
  // Under "last" a dump leaves the lines until the view's next pass.
  EXPECT_EQ(f.host.TakeDrawLog("Front"), "Front: marker 5.000 6.000 size 0\n");
  // Starts a new pass for the views, which clears the kept marker; the document has no objects, so
  // nothing takes its place.
  f.host.DrawViews();
  EXPECT_EQ(f.host.TakeDrawLog("Front"), "");
}

TEST_F(Views, BitmapsCheckEveryPixelIndex) {
  cinema::HostBitmap* b = cinema::AllocBitmap(3, 2, 32, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->SetPixel(2, 1, 1, 2, 3));
  EXPECT_TRUE(b->SetAlpha(2, 1, 9));
  std::uint8_t r = 0, g = 0, bl = 0, a = 0;
  ASSERT_TRUE(b->GetPixel(2, 1, &r, &g, &bl));
  ASSERT_TRUE(b->GetAlpha(2, 1, &a));
  // Packs the four channels into separate decimal places, 9321 in total, so two swapped channels
  // change the sum.
  EXPECT_EQ(r + g * 10 + bl * 100 + a * 1000, 1 + 20 + 300 + 9000);
  for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
    EXPECT_FALSE(b->SetPixel(x, y, 0, 0, 0)) << x << " " << y;
    EXPECT_FALSE(b->GetPixel(x, y, &r, &g, &bl)) << x << " " << y;
    EXPECT_FALSE(b->SetAlpha(x, y, 0));
  }
  cinema::FreeBitmap(b);
  // FreeBitmap sets the caller's pointer to null, so the variable cannot be used by mistake
  // afterwards.
  EXPECT_EQ(b, nullptr);
  cinema::HostBitmap* opaque = cinema::AllocBitmap(1, 1, 24, 0);
  ASSERT_NE(opaque, nullptr);
  EXPECT_FALSE(opaque->SetAlpha(0, 0, 1));
  cinema::FreeBitmap(opaque);
  // One bad argument per row: zero width, negative height, an unsupported depth, an alpha flag of
  // 2, and a size whose 10^10 pixels no longer fit in 32 bits.
  for (auto [w, h, bits, alpha] : {std::tuple{0, 1, 24, 0},
                                   {1, -1, 24, 0},
                                   {1, 1, 16, 0},
                                   {1, 1, 32, 2},
                                   {100000, 100000, 32, 1}}) {
    EXPECT_EQ(cinema::AllocBitmap(w, h, bits, alpha), nullptr) << w << " " << bits;
  }
  // The same arguments succeeded above, so the null result comes from the failed allocation alone.
  f.host.FailNext(headless::FailKind::kAlloc);
  EXPECT_EQ(cinema::AllocBitmap(1, 1, 24, 0), nullptr);
}

TEST_F(Views, TextCanvasMeasuresCellsAndTheFontCanBeMissing) {
  cinema::TextCanvas* canvas = cinema::AllocTextCanvas();
  ASSERT_NE(canvas, nullptr);
  cinema::ParamSet font;
  ASSERT_TRUE(cinema::GetDefaultFont(cinema::kFontDefault, &font));
  EXPECT_EQ(font.GetInt32(cinema::kFontSize), 11);
  font.SetInt32(cinema::kFontSize, 22);
  ASSERT_TRUE(canvas->SetFont(font));
  EXPECT_EQ(canvas->GetTextWidth("abc"), 3 * 14);  // ceil(0.6 x 22) per character
  EXPECT_EQ(canvas->GetTextHeight(), 22);
  font.SetInt32(cinema::kFontSize, 0);
  EXPECT_FALSE(canvas->SetFont(font));
  // Drawn pixels take the colour; the pattern stays inside the bitmap.
  font.SetInt32(cinema::kFontSize, 10);
  canvas->SetFont(font);
  // At size 10 a character cell is 6 pixels wide, so two characters starting at x = 2 reach to x =
  // 14 in a bitmap 8 wide. The drawing has to be cut at the edge.
  cinema::HostBitmap* b = cinema::AllocBitmap(8, 10, 32, 1);
  ASSERT_TRUE(canvas->InitOnBitmap(b));
  canvas->SetColor(200, 100, 50, 255);
  canvas->DrawText("AB", 2, 0);
  int lit = 0;
  for (std::int32_t y = 0; y < 10; ++y) {
    for (std::int32_t x = 0; x < 8; ++x) {
      std::uint8_t r = 0, a = 0;
      // Null is accepted for channels the caller does not want.
      b->GetPixel(x, y, &r, nullptr, nullptr);
      b->GetAlpha(x, y, &a);
      if (r == 200 && a == 255) ++lit;
    }
  }
  EXPECT_GT(lit, 0);
  cinema::FreeBitmap(b);
  cinema::FreeTextCanvas(canvas);
  f.host.SetFontAvailable(false);
  EXPECT_FALSE(cinema::GetDefaultFont(cinema::kFontDefault, &font));
  // Switched on again first, so the refusal that follows is due to the font id 1 and not to the
  // missing font.
  f.host.SetFontAvailable(true);
  EXPECT_FALSE(cinema::GetDefaultFont(1, &font));
}

TEST(LengthText, ValueTimesScaleWithTheUnitSymbol) {
  struct Case {
    std::int32_t unit;
    double scale;
    double value;
    // The number is value times scale with two decimals, so 1.25 at scale 2 gives "2.50 m". A
    // small negative such as -0.004 loses its sign when it rounds to zero.
    const char* text;
  } cases[] = {
      {cinema::kUnitKilometre, 1, 1.5, "1.50 km"},  {cinema::kUnitMetre, 2, 1.25, "2.50 m"},
      {cinema::kUnitCentimetre, 1, 50, "50.00 cm"}, {cinema::kUnitMillimetre, 1, -0.004, "0.00 mm"},
      {cinema::kUnitMicrometre, 1, 3, "3.00 um"},   {cinema::kUnitNanometre, 1, 3, "3.00 nm"},
      {cinema::kUnitMile, 1, 0.126, "0.13 mi"},     {cinema::kUnitYard, 1, 7, "7.00 yd"},
      {cinema::kUnitFoot, 0.5, 3, "1.50 ft"},       {cinema::kUnitInch, 1, 1e6, "1000000.00 in"},
  };
  for (const Case& c : cases) {
    // A new host per case, because the unit is set before Start; it is destroyed at the end of the
    // round, before the next one is made.
    HostFixture f;
    ASSERT_TRUE(f.host.SetUnit(c.unit, c.scale));
    ASSERT_TRUE(f.host.Start());
    ASSERT_NE(f.host.NewDocument("d"), nullptr);
    maxon::HString text = maxon::FormatNumber(c.value, cinema::kFormatMeters, 0, true);
    char out[64];
    ASSERT_GE(text.ToUtf8(out, sizeof out), 0);
    EXPECT_STREQ(out, c.text);
    text = maxon::FormatNumber(c.value, cinema::kFormatMeters, 0, false);
    // Without the symbol the space goes as well: for "2.50 m" the space is at index 4, and the
    // expected length is 4.
    EXPECT_EQ(text.ToUtf8(out, sizeof out),
              static_cast<std::int64_t>(std::strchr(c.text, ' ') - c.text));
  }
  HostFixture f;
  // Both numbers lie outside the accepted units, and a scale of 0 is refused even for a valid
  // unit.
  EXPECT_FALSE(f.host.SetUnit(0, 1.0));
  EXPECT_FALSE(f.host.SetUnit(11, 1.0));
  EXPECT_FALSE(f.host.SetUnit(cinema::kUnitMetre, 0.0));
}

}  // namespace
