#include "geom/SegDraw.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/LSeg3.h"
#include "geom/ParamRange.h"
#include "geom/RecordingVpt.h"
#include "geom/SplineFixture.h"

namespace {

BKnot<double> Knots(int p, const std::vector<double>& values) {
  BKnot<double> k;
  for (double v : values) k.Add(v);
  k.degree = p;
  return k;
}

std::vector<double> Samples(const BKnot<double>& k, int count, bool periodic, int mode) {
  DynamicArray<double> out;
  out.Add(42);  // emptied first
  k.SpanSamples(out, count, periodic, mode);
  return {out.begin(), out.end()};
}

void ExpectValues(const std::vector<double>& got, const std::vector<double>& want,
                  const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-15) << what << i;
}

int Count(const RecordingVpt& vpt, const std::string& prefix) {
  int n = 0;
  for (const std::string& c : vpt.calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// A decimal comma for every stream made while it is the global locale.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

}  // namespace

TEST(SegDraw, SpanSamples) {
  const BKnot<double> bezier = Knots(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const double s = 1.0 / 6;
  ExpectValues(Samples(bezier, 2, false, 0), {0, s, 2 * s, 3 * s, 4 * s, 5 * s, 1}, "mode 0");
  ExpectValues(Samples(bezier, 2, false, 1), {0, s, 2 * s, 3 * s, 4 * s, 5 * s}, "mode 1");
  ExpectValues(Samples(bezier, 2, false, 2), Samples(bezier, 2, false, 0), "mode 2");
  ExpectValues(Samples(bezier, 0, false, 0), {0, 2 * s, 4 * s, 1}, "count 0");
  ExpectValues(Samples(bezier, -3, false, 0), Samples(bezier, 1, false, 0), "count < 0");

  // Periodic, count 1: the sorted abscissae, then the smallest again (mode
  // 0 only). Point 0's abscissa is its wrapped copy's, at the far end.
  const Spline periodic = PeriodicFixtures()[0];
  const BKnot<double>& pk = periodic.knots;
  std::vector<double> greville;
  for (int i = 1; i <= 5; ++i) greville.push_back(pk.Greville(i, true));
  std::vector<double> closed = greville;
  closed.push_back(greville[0]);
  ExpectValues(Samples(pk, 1, true, 0), closed, "periodic mode 0");
  ExpectValues(Samples(pk, 1, true, 2), greville, "periodic mode 2");
  // Count 2 fills the closing interval across the period's end.
  const std::vector<double> two = Samples(pk, 2, true, 0);
  ASSERT_EQ(two.size(), 11u);
  // Halfway from the last abscissa to the first one a period on.
  EXPECT_NEAR(two[9], ParamInRange((greville[4] + greville[0] + 1) / 2, 0.0, 1.0, true), 1e-15);
  EXPECT_EQ(two[10], two[0]);

  // No distinct point: a periodic vector gives nothing; a clamped one only
  // its range end, in modes 0 and 2.
  const BKnot<double> empty = Knots(3, {-3, -2, -1, 0, 1, 2, 3});
  EXPECT_TRUE(Samples(empty, 2, true, 0).empty());
  const BKnot<double> single = Knots(1, {0, 1, 1});
  ExpectValues(Samples(single, 3, false, 0), {1}, "single mode 0");
  ExpectValues(Samples(single, 3, false, 2), {1}, "single mode 2");
  EXPECT_TRUE(Samples(single, 3, false, 1).empty());
  EXPECT_TRUE(Samples(BKnot<double>(), 2, false, 0).empty());
  // A density whose list would pass the int32 range gives nothing.
  EXPECT_TRUE(Samples(bezier, INT32_MAX / 2, false, 0).empty());
}

TEST(SegDraw, Tessellate) {
  LSeg3<double> line({0, 0, 0}, {1, 2, 3});
  DynamicArray<V3> pts;
  EXPECT_EQ(line.Tessellate(pts, 8, true), 1);
  EXPECT_EQ(line.Tessellate(pts, 8, false), 2);
  ASSERT_EQ(pts.GetCount(), 3);
  EXPECT_EQ(pts[2].z, 3);

  for (const Spline& s : ClampedFixtures()) {
    auto seg = MakeBSeg(s);
    DynamicArray<V3> out;
    out.Add({7, 7, 7});
    const int n = seg->Tessellate(out, 3, false);
    DynamicArray<double> params;
    s.knots.SpanSamples(params, 3, false, 0);
    ASSERT_EQ(n, params.GetCount()) << s.name;
    ASSERT_EQ(out.GetCount(), n + 1);
    for (int i = 0; i < n; ++i) {
      const V3 ref = s.At(params[i]);
      EXPECT_NEAR(Length(out[i + 1] - ref), 0, s.Tol()) << s.name << " " << i;
    }
    EXPECT_EQ(seg->Tessellate(out, 3, true), n - 1) << s.name;
  }
}

TEST(SegDraw, TessellatePeriodicClosesOnItsStart) {
  for (const Spline& s : PeriodicFixtures()) {
    auto seg = MakeBSeg(s);
    DynamicArray<V3> out;
    const int n = seg->Tessellate(out, 4, false);
    const int distinct = seg->GetUniquePointCount();
    ASSERT_EQ(n, 4 * distinct + 1) << s.name;
    DynamicArray<double> params;
    s.knots.SpanSamples(params, 4, true, 0);
    for (int i = 0; i < n; ++i) {
      EXPECT_GE(params[i], s.Start());
      EXPECT_LE(params[i], s.End());
      EXPECT_NEAR(Length(out[i] - s.At(params[i])), 0, s.Tol()) << s.name << " " << i;
    }
    EXPECT_EQ(out[n - 1], out[0]);
    EXPECT_EQ(seg->Tessellate(out, 4, true), n - 1);
  }
}

TEST(SegDraw, TessellateOnThreads) {
  // Each thread has its own scratch: the same answers side by side.
  auto seg = MakeBSeg(ClampedFixtures()[3]);
  DynamicArray<V3> one;
  seg->Tessellate(one, 5, false);
  std::vector<std::thread> threads;
  std::vector<int> same(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      bool ok = true;
      for (int r = 0; r < 50; ++r) {
        DynamicArray<V3> out;
        seg->Tessellate(out, 5, false);
        ok = ok && out.GetCount() == one.GetCount();
        for (int i = 0; ok && i < out.GetCount(); ++i) ok = out[i] == one[i];
      }
      same[t] = ok ? 1 : 0;
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(same, std::vector<int>(4, 1));
}

TEST(SegDraw, DrawLinesAndLabel) {
  RecordingVpt vpt;
  LSeg3<double> line({0, 0, 0}, {2, 0, 0});
  line.Draw(vpt, 3, nullptr, nullptr);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Line3D 0 0 0 2 0 0 | 3"}));

  // Front view, 0.1 per pixel: the label sits 20 pixels across the line's
  // direction from its middle, on the view plane.
  vpt.calls.clear();
  vpt.viewType = 5;
  line.Draw(vpt, 3, "L", nullptr);
  ASSERT_EQ(vpt.calls.size(), 2u);
  // Middle (1, 0), direction (-1, 0): across = z x dir = (0, -1, 0).
  EXPECT_EQ(vpt.calls[1], "Text2D L 10 20 | 8 0 3");

  // A cubic with three Greville intervals draws GetCurveSteps lines in each.
  auto bezier = MakeBSeg(ClampedFixtures()[2]);
  for (int steps : {8, 2}) {
    vpt.calls.clear();
    vpt.curveSteps = steps;
    bezier->Draw(vpt, 1, nullptr, nullptr);
    EXPECT_EQ(Count(vpt, "Line3D"), 3 * steps);
  }
  // Through a frame: the first line starts at the frame's image of the
  // first point; the label beside the frame-mapped middle.
  vpt.calls.clear();
  vpt.viewType = 6;
  const CSys<double> frame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 0});
  bezier->Draw(vpt, 1, "B", &frame);
  ASSERT_EQ(vpt.calls.size(), 7u);
  EXPECT_EQ(vpt.calls[0].rfind("Line3D 1 2 0 ", 0), 0u) << vpt.calls[0];
  const V3 mid = frame.ToGlobal(At(*bezier, 0.5));
  const Vec2<double> screen = vpt.WorldToScreen(mid);
  char want[64];
  std::snprintf(want, sizeof want, "Text2D B %g %g | 8 0 1", screen.x, screen.y);
  EXPECT_EQ(vpt.calls[6], want);
}

TEST(SegDraw, ProjectToViewPlane) {
  RecordingVpt vpt;
  const PntVec<double> at{{1, 2, 3}, {2, 0, 7}};
  V3 out;
  vpt.viewType = 6;
  ProjectToViewPlane(vpt, out, at, 20);
  EXPECT_EQ(out, at.p);
  vpt.viewType = 7;
  ProjectToViewPlane(vpt, out, at, 20);
  EXPECT_EQ(out, at.p);
  // Front view: z dropped, direction (1, 0, 0); across is (0, 1, 0).
  vpt.viewType = 5;
  ProjectToViewPlane(vpt, out, at, 20);
  EXPECT_EQ(out, (V3{1, 4, 0}));
  // A direction along the view axis has no projection: the point alone.
  ProjectToViewPlane(vpt, out, {{1, 2, 3}, {0, 0, 1}}, 20);
  EXPECT_EQ(out, (V3{1, 2, 0}));
}

TEST(SegDraw, GrevilleMarkersAndCross) {
  RecordingVpt vpt;
  auto bezier = MakeBSeg(ClampedFixtures()[2]);
  bezier->DrawGrevillePoints(vpt, 3, 4, nullptr);
  ASSERT_EQ(Count(vpt, "Point3D"), 2);
  const V3 g1 = At(*bezier, 1.0 / 3);
  char want[96];
  std::snprintf(want, sizeof want, "Point3D %g %g %g | 3 4", g1.x, g1.y, g1.z);
  EXPECT_EQ(vpt.calls[0], want);

  // Periodic: every distinct point and the closing one again.
  vpt.calls.clear();
  auto periodic = MakeBSeg(PeriodicFixtures()[1]);
  periodic->DrawGrevillePoints(vpt, 3, 4, nullptr);
  EXPECT_EQ(Count(vpt, "Point3D"), 7);

  vpt.calls.clear();
  LSeg3<double> line({0, 0, 0}, {1, 0, 0});
  line.DrawGrevillePoints(vpt, 3, 4, nullptr);
  DrawPointCross<double>(line, vpt, 5, 2, nullptr, 0.5);
  EXPECT_TRUE(vpt.calls.empty());

  // Half-length = pixel size x size = 0.5, about the frame-mapped point.
  const CSys<double> shift({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0});
  DrawPointCross<double>(*bezier, vpt, 5, 2, &shift, 0);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Line3D 9.5 0 0 10.5 0 0 | 2",
                                                 "Line3D 10 -0.5 0 10 0.5 0 | 2",
                                                 "Line3D 10 0 -0.5 10 0 0.5 | 2"}));
}

TEST(SegDraw, CountLabels) {
  RecordingVpt vpt;
  struct Case {
    const char* text;
    int count;
    double value;
    int digits;
    std::string want;
  };
  for (const Case& c : {Case{nullptr, 3, -0.25, 2, "3 x 0.25"}, Case{nullptr, 1, 0.25, 2, "0.25"},
                        Case{"k ", 2, 0.5, 2, "k 2 x 0.50"}, Case{"w=", 0, 1.23456, 3, "w=1.235"},
                        Case{nullptr, 1, 2.4, 0, "2"}}) {
    vpt.calls.clear();
    vpt.valueDigits = c.digits;
    DrawCountLabel<double>(vpt, {1, 2, 0}, c.text, c.count, 6, c.value);
    ASSERT_EQ(vpt.calls.size(), 1u);
    EXPECT_EQ(vpt.calls[0], "Text2D " + c.want + " 10 -20 | 8 0 6");
  }
}

TEST(SegDraw, LabelsKeepTheDecimalPointInAnyLocale) {
  // The C locale of the string tests and a C++ global locale with a
  // decimal comma, both in force while the viewport is made and used.
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252", "German"})
    if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
  const std::locale before =
      std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  {
    std::ostringstream plain;
    plain << 0.25;
    EXPECT_EQ(plain.str(), "0,25");  // the locale is in force
    RecordingVpt vpt;
    DrawCountLabel<double>(vpt, {0, 0, 0}, nullptr, 3, 1, -0.25);
    ASSERT_EQ(vpt.calls.size(), 1u);
    EXPECT_EQ(vpt.calls[0], "Text2D 3 x 0.25 0 0 | 8 0 1");
  }
  std::locale::global(before);
  std::setlocale(LC_NUMERIC, saved.c_str());
}
