#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "geom/RecordingVpt.h"
#include "geom/SplineFixture.h"

namespace {

int Count(const RecordingVpt& vpt, const std::string& prefix) {
  int n = 0;
  for (const std::string& c : vpt.calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

std::unique_ptr<BSeg3<double>> Make(const Spline& s) {
  auto b = std::make_unique<BSeg3<double>>();
  b->points.Copy(s.pts);
  b->knots.Assign(s.knots);
  b->UpdateBounds();
  return b;
}

}  // namespace

TEST(DrawStyled, TwoPointSegments) {
  // Screen = world x 10; a line of 0.3 is 3 pixels.
  LSeg3<double> shortLine({0, 0, 0}, {0.3, 0, 0});
  RecordingVpt vpt;
  shortLine.DrawStyled(vpt, 4, 0, 7, nullptr, nullptr);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Line2D 0 0 3 0 | 7"}));
  vpt.calls.clear();
  shortLine.DrawStyled(vpt, 4, 2, 7, nullptr, nullptr);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Point2D 0 0 | 1 7", "Point2D 3 0 | 1 7"}));
  // 40 pixels in dashes of 10: pieces 1 and 3 drawn.
  LSeg3<double> line({0, 0, 0}, {4, 0, 0});
  vpt.calls.clear();
  line.DrawStyled(vpt, 10, 0, 1, nullptr, nullptr);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Line2D 0 0 10 0 | 1", "Line2D 20 0 30 0 | 1"}));
  // Style 6 is marker code 0, like style 1.
  vpt.calls.clear();
  line.DrawStyled(vpt, 10, 6, 1, nullptr, nullptr);
  EXPECT_EQ(Count(vpt, "Point2D"), 5);
  EXPECT_EQ(vpt.calls[0], "Point2D 0 0 | 0 1");
  // Longer than dash x view width (800): nothing.
  LSeg3<double> huge({0, 0, 0}, {700, 0, 0});
  vpt.calls.clear();
  huge.DrawStyled(vpt, 8, 0, 1, nullptr, nullptr);
  EXPECT_TRUE(vpt.calls.empty());
  // A two-point B-spline counts as two points too; with a frame the
  // recorded points are the mapped ones.
  auto b = Make(Spline("l", 1, {0, 0, 1, 1}, {{0, 0, 0}, {0.3, 0, 0}}));
  CSys<double> frame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 0});
  vpt.calls.clear();
  b->DrawStyled(vpt, 4, 0, 2, nullptr, &frame);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Line2D 10 -20 10 -23 | 2"}));
}

TEST(DrawStyled, UndefinedInputDrawsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  RecordingVpt vpt;
  LSeg3<double> line({0, 0, 0}, {4, 0, 0});
  line.DrawStyled(vpt, 0, 0, 1, nullptr, nullptr);
  EXPECT_TRUE(vpt.calls.empty());
  LSeg3<double> far({0, 0, 0}, {1e300, 0, 0});
  LSeg3<double> undefined({0, 0, 0}, {nan, 0, 0});
  for (const LSeg3<double>* l : {&far, &undefined})
    for (int style : {0, 1}) l->DrawStyled(vpt, 4, style, 1, nullptr, nullptr);
  EXPECT_TRUE(vpt.calls.empty());
  auto curve = Make(Spline("c", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1e300, 1, 0}, {2, 0, 0}}));
  curve->DrawStyled(vpt, 4, 0, 1, nullptr, nullptr);
  auto bad = Make(Spline("c", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {nan, 1, 0}, {2, 0, 0}}));
  bad->DrawStyled(vpt, 4, 1, 1, nullptr, nullptr);
  EXPECT_TRUE(vpt.calls.empty());
}

// A screen wider than an int counts: a line of more pieces than that draws
// nothing (their number would not convert), one of fewer draws as usual.
TEST(DrawStyled, ScreensWiderThanAnIntCounts) {
  class WideVpt : public RecordingVpt {
   public:
    Box2<double> GetScreenBox() const override {
      Box2<double> b;
      b.SetPoint({0, 0});
      b.Add({1e15, 600});
      return b;
    }
  };
  WideVpt vpt;
  for (double x : {3e9, 1e13}) {
    LSeg3<double> line({0, 0, 0}, {x, 0, 0});
    for (int style : {0, 1}) line.DrawStyled(vpt, 4, style, 1, nullptr, nullptr);
    EXPECT_TRUE(vpt.calls.empty()) << x;
  }
  LSeg3<double> line({0, 0, 0}, {4, 0, 0});
  line.DrawStyled(vpt, 10, 0, 1, nullptr, nullptr);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Line2D 0 0 10 0 | 1", "Line2D 20 0 30 0 | 1"}));
}

TEST(DrawStyled, CurvesFollowTheScreenLength) {
  // A small quadratic: each Greville interval is shorter than two dashes
  // and is sampled at 3 points.
  auto small = Make(Spline("q", 2, {0, 0, 0, 0.5, 1, 1, 1},
                           {{0, 0, 0}, {0.1, 0.1, 0}, {0.2, 0, 0}, {0.3, 0.1, 0}}));
  RecordingVpt vpt;
  small->DrawStyled(vpt, 10, 1, 3, nullptr, nullptr);
  // Four Greville abscissae, three intervals.
  EXPECT_EQ(Count(vpt, "Point2D"), 9);
  // A long one: about one sample per dash.
  auto big = Make(Spline("b", 1, {0, 0, 1, 1}, {{0, 0, 0}, {10, 0, 0}}));
  big->points.SetCount(3);
  big->points[1].SetFree({5, 0, 0});
  big->points[2].SetFree({10, 0, 0});
  big->knots.Init(1, false, 3);
  vpt.calls.clear();
  big->DrawStyled(vpt, 10, 1, 3, nullptr, nullptr);
  // Two intervals of 50 pixels: 6 samples each.
  EXPECT_EQ(Count(vpt, "Point2D"), 12);
  // Dashes: within an interval every other step is drawn, and the toggle
  // flips at the end of each interval, so the pattern runs on across the
  // shared sample (whose dash the next interval draws once more).
  vpt.calls.clear();
  big->DrawStyled(vpt, 10, 0, 3, nullptr, nullptr);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{
                           "Line2D 0 0 10 0 | 3",
                           "Line2D 20 0 30 0 | 3",
                           "Line2D 40 0 50 0 | 3",
                           "Line2D 40 0 50 0 | 3",
                           "Line2D 60 0 70 0 | 3",
                           "Line2D 80 0 90 0 | 3",
                       }));
}

TEST(DrawStyled, PeriodicSegmentsCloseAcrossTheSeam) {
  const Spline ring = PeriodicSpline("ring", 3, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  for (int kind : {1, 2}) {
    std::unique_ptr<Seg3<double>> seg;
    if (kind == 1) {
      seg = Make(ring);
    } else {
      auto n = std::make_unique<NSeg3<double>>();
      n->Assign(*Make(ring), false);
      seg = std::move(n);
    }
    ASSERT_TRUE(seg->IsPeriodic());
    RecordingVpt vpt;
    seg->DrawStyled(vpt, 4, 1, 5, nullptr, nullptr);
    // Four unique points: four Greville intervals, the first across the
    // seam; the seam point itself is among the samples.
    V3 seam;
    seg->PointAt(seam, seg->StartParam());
    char buf[64];
    std::snprintf(buf, sizeof buf, "Point2D %g %g | 0 5", seam.x * 10, -seam.y * 10);
    bool found = false;
    for (const std::string& c : vpt.calls) found = found || c == buf;
    EXPECT_TRUE(found) << kind;
    // Dashes run on across the seam: the drawn pieces and gaps alternate.
    RecordingVpt dashes;
    seg->DrawStyled(dashes, 4, 0, 5, nullptr, nullptr);
    const int lines = Count(dashes, "Line2D");
    const int samples = Count(vpt, "Point2D");
    EXPECT_GE(lines, samples / 2 - 4) << kind;
    EXPECT_LE(lines, samples / 2 + 4) << kind;
  }
}
