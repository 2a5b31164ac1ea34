// The timed kernel tests of the debug displays through DrawNurbsDebug: their
// counts against the kernel queries asked directly, the report lines and
// their places, the markers, the copies of the intersection tests against
// the test's own copy of the random rule, the running averages, and the
// stored counts and degenerate copies that must draw safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "c4d/NurbsDebug.h"
#include "c4d/NurbsDebugTests.h"
#include "element/CSur2dCache.h"
#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "element/NurbsCurve.h"
#include "element/QuadFixture.h"
#include "element/SurFootPnt.h"
#include "geom/Approx.h"
#include "geom/Box2.h"
#include "geom/ClosestOnCurve2D.h"
#include "geom/GeomConst.h"
#include "geom/IterDebugCtx.h"
#include "geom/LSeg3.h"
#include "geom/Seg2.h"
#include "geom/SegCutEdg.h"
#include "geom/SegQuery.h"
#include "ops/ModelFixtures.h"
#include "options/AproxOpt.h"
#include "options/DebugNurbsOpt.h"
#include "support/NurbsDebugRig.h"
#include "surface/GSur.h"

namespace {

using curvefix::V3;
using debugrig::RefRandom;
using debugrig::Rig;
using V2 = Vec2<double>;
using Calls = std::vector<std::string>;

const double kTol = static_cast<double>(1e-5f);

// A rig with the iteration tests on and the labels off.
struct TestRig : Rig {
  explicit TestRig(std::unique_ptr<Nurbs> m, std::int32_t type) : Rig(std::move(m)) {
    SetDebug(DebugNurbsOpt::kSegFlagId, 0);
    SetDebug(DebugNurbsOpt::kShowIterTests, 1);
    SetIter(AproxOpt::kType, type);
  }
  void Draw() {
    vpt.Clear();
    cinema::DrawNurbsDebug(Ctx());
  }
  // The report lines in their order: text, then the screen point and the
  // anchor.
  struct Line {
    std::string text;
    V2 at;
    int anchor;
  };
  std::vector<Line> Report() const {
    std::vector<Line> out;
    for (const std::string& c : vpt.calls) {
      if (c.compare(0, 7, "Text2D ") != 0) continue;
      const std::size_t bar = c.rfind(" |");
      std::size_t cut = c.rfind(' ', bar - 1);
      cut = c.rfind(' ', cut - 1);
      Line l;
      l.text = c.substr(7, cut - 7);
      std::sscanf(c.c_str() + cut, " %lf %lf", &l.at.x, &l.at.y);
      std::sscanf(c.c_str() + bar + 2, " %d", &l.anchor);
      EXPECT_EQ(c.substr(c.size() - 4), " 0 4") << c;
      out.push_back(l);
    }
    return out;
  }
};

// The lines' texts up to ": " and the number after it.
std::string Label(const std::string& line) { return line.substr(0, line.find(": ") + 2); }
std::string Value(const std::string& line) { return line.substr(line.find(": ") + 2); }

std::unique_ptr<Nurbs> WithCurve(std::unique_ptr<Nurbs> m, std::initializer_list<Seg3<double>*> segs) {
  m->elements.Append(curvefix::Curve(*m, segs, false).release());
  return m;
}

// A cubic Bezier in the XZ plane, and its point at t by the Bernstein sum.
const V3 kCubic[4] = {{0, 0, 0}, {1, 0, 3}, {3, 0, -2}, {4, 0, 1}};
V3 CubicAt(double t) {
  const double s = 1 - t;
  return kCubic[0] * (s * s * s) + kCubic[1] * (3 * s * s * t) + kCubic[2] * (3 * s * t * t) +
         kCubic[3] * (t * t * t);
}
std::unique_ptr<Nurbs> CubicCurve() {
  std::unique_ptr<Nurbs> m =
      curvefix::Model({kCubic[0], kCubic[1], kCubic[2], kCubic[3], {6, 0, 0}, {6, 0, 4}});
  Seg3<double>* c = curvefix::Cubic(*m, 0, 1, 2, 3);
  return WithCurve(std::move(m), {c});
}

TEST(NurbsDebugThreshold, SurfacePointTestCountsTheClosestPointsFound) {
  TestRig rig(opsfix::BicubicPatch(), 0);
  rig.SetIter(AproxOpt::kShowFootPnt, 1);
  const auto& s = static_cast<const GSur&>(*rig.model->elements[0]);
  rig.Draw();
  // The defaults: 16 "Seg" sources on the boundary, no noise.
  const VectorArray<Vec3<double>> pts = rig.Sources(cinema::kSourceSeg, 16, true);
  int count = 0;
  std::vector<debugrig::CaptureVpt::Marker> want;
  for (std::int32_t i = 0; i < pts.GetCount(); ++i) {
    SurFootPnt f;
    f.Reset();
    s.ClosestPoint(f, pts[i], kTol);
    count += f.kind == 0 || f.kind == 2 ? 1 : 0;
    const int colour = f.kind == 0 ? 11 : (f.kind == 2 ? 1 : 7);
    want.push_back({f.kind == 0 || f.kind == 2 ? f.pos : pts[i], 3, colour});
  }
  EXPECT_GT(count, 0);
  Box2<double> box;
  box.FromViewport(rig.vpt, s.box);
  const double x = (box.min.x + box.max.x) / 2, y0 = box.max.y;
  const std::vector<TestRig::Line> report = rig.Report();
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[0].text, "low thresh cnt\t: " + std::to_string(count));
  EXPECT_EQ(Label(report[1].text), "iter TIME\t\t: ");
  EXPECT_EQ(Label(report[2].text), "total TIME\t\t: ");
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(report[i].at.x, x, 1e-3);
    EXPECT_NEAR(report[i].at.y, y0 + 10 + 20 * i, 1e-3);
    EXPECT_EQ(report[i].anchor, 4);
  }
  for (int i = 1; i < 3; ++i) EXPECT_EQ(report[i].text.substr(report[i].text.size() - 3), " ms");
  ASSERT_EQ(rig.vpt.markers.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_LT(Length(rig.vpt.markers[i].at - want[i].at), 1e-12) << i;
    EXPECT_EQ(rig.vpt.markers[i].size, 3);
    EXPECT_EQ(rig.vpt.markers[i].colour, want[i].colour) << i;
  }
}

TEST(NurbsDebugThreshold, RayTypeCountsNothingAndCurvesSkipTheSurfaceTypes) {
  TestRig rig(opsfix::BicubicPatch(), 1);
  rig.Draw();
  std::vector<TestRig::Line> report = rig.Report();
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[0].text, "low thresh cnt\t: 0");
  const std::string quotient = Value(report[1].text);
  EXPECT_TRUE(quotient == "inf ms" || quotient == "nan ms" || quotient == "-nan ms") << quotient;

  for (const std::int32_t type : {0, 1}) {
    TestRig curve(CubicCurve(), type);
    curve.Draw();
    EXPECT_TRUE(curve.vpt.calls.empty()) << type;
  }
  for (const std::int32_t type : {2, 3}) {
    TestRig curve(CubicCurve(), type);
    curve.Draw();
    Box2<double> box;
    box.FromViewport(curve.vpt, curve.model->elements[0]->box);
    report = curve.Report();
    ASSERT_EQ(report.size(), 3u) << type;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(report[i].at.y, box.max.y + 30 + 20 * i, 1e-3);
  }
}

TEST(NurbsDebugThreshold, SegmentTestsCountFeetAndCrossings) {
  struct Case {
    const char* what;
    std::int32_t noise;
  };
  for (const Case c : {Case{"on the curve", 0}, Case{"far off", 3}}) {
    // The cubic and two lines in the XZ plane.
    std::unique_ptr<Nurbs> m =
        curvefix::Model({kCubic[0], kCubic[1], kCubic[2], kCubic[3], {6, 0, 0}, {6, 0, 4}});
    Seg3<double>* cubic = curvefix::Cubic(*m, 0, 1, 2, 3);
    Seg3<double>* a = curvefix::Line(*m, 3, 4);
    Seg3<double>* b = curvefix::Line(*m, 4, 5);
    m = WithCurve(std::move(m), {cubic, a, b});
    const Element& curve = *m->elements[0];
    TestRig rig(std::move(m), 2);
    rig.SetIter(AproxOpt::kShowFootPnt, 1);
    rig.SetIter(AproxOpt::kNoisePntDist, c.noise);
    const VectorArray<Vec3<double>> pts = rig.Sources(cinema::kSourceSeg, 16, true);
    // Feet and crossings asked of every segment directly.
    int feet = 0, crossings = 0;
    for (std::int32_t i = 0; i < pts.GetCount(); ++i) {
      bool found = false;
      for (std::int32_t s = 0; s < curve.EdgeCount(0); ++s) {
        const Seg3<double>& seg = *curve.GetEdgeSeg(EdgTopo{-1, 0, s});
        DynamicArray<CurFootPnt<double, V3>> out;
        VecApprox<double, V3> q(pts[i], kTol);
        SegFootPoints(q, out, seg, nullptr);
        for (const auto& f : out) found = found || f.param != kUnset;
        std::unique_ptr<Seg2<double>> flat(seg.New2D(cinema::GroundPlane(), 0));
        DynamicArray<CurFootPnt<double, V2>> hits;
        RayXApprox<double> ray({pts[i].x, pts[i].z}, kTol);
        ClosestOnCurve2D(ray, hits, *flat, nullptr);
        crossings += hits.GetCount();
      }
      feet += found ? 1 : 0;
    }
    rig.Draw();
    std::vector<TestRig::Line> report = rig.Report();
    ASSERT_EQ(report.size(), 3u) << c.what;
    EXPECT_EQ(report[0].text, "low thresh cnt\t: " + std::to_string(feet)) << c.what;
    EXPECT_EQ(feet, c.noise == 0 ? 16 : 0) << c.what;
    int red = 0;
    for (const auto& mk : rig.vpt.markers) red += mk.colour == 7 ? 1 : 0;
    EXPECT_EQ(red, 16 - feet) << c.what;

    rig.SetIter(AproxOpt::kType, 3);
    rig.Draw();
    report = rig.Report();
    ASSERT_EQ(report.size(), 3u) << c.what;
    EXPECT_EQ(report[0].text, "low thresh cnt\t: " + std::to_string(crossings)) << c.what;
    EXPECT_GT(crossings, 0) << c.what;
  }
}

// The fixed points of a one-segment type 4 run on the cubic, as the rule
// gives them: count x k draws on the fixed segment from the seed.
std::vector<V3> FixedPoints(int count, int k) {
  RefRandom r;
  std::vector<V3> out;
  for (int i = 0; i < count * k; ++i) out.push_back(CubicAt(r.Uniform()));
  return out;
}

// A face bounded by a cubic arch over its chord, in the XZ plane.
std::unique_ptr<Nurbs> ArchFace() {
  std::unique_ptr<Nurbs> m = curvefix::Model({{0, 0, 0}, {0, 0, 3}, {4, 0, 3}, {4, 0, 0}});
  Nurbs& n = *m;
  Seg3<double>* arch = curvefix::Cubic(n, 0, 1, 2, 3);
  Seg3<double>* chord = curvefix::Line(n, 3, 0);
  n.elements.Append(new CurSurface(&n, 5, curvefix::Curve(n, {arch, chord}, true).release(), 0));
  n.elements[0]->Update();
  return m;
}

// "Show Single Iteration" on a curve-bounded face: the closest-point test
// classifies a source on the arch by the ray search on the arch, whose
// watched steps (its ranges' circles) are drawn; off, nothing is.
TEST(NurbsDebugThreshold, SingleIterationDrawsTheStepsOfAFlatFacesSearch) {
  TestRig rig(ArchFace(), 0);
  rig.Draw();
  EXPECT_TRUE(rig.vpt.lines.empty());

  const VectorArray<Vec3<double>> pts = rig.Sources(cinema::kSourceSeg, 16, true);
  std::int32_t onArch = 0;
  while (onArch < pts.GetCount() && !(pts[onArch].z > 1e-3)) ++onArch;
  ASSERT_LT(onArch, pts.GetCount());
  rig.SetIter(AproxOpt::kSingle, 1);
  rig.SetIter(AproxOpt::kSingleSrcId, onArch);
  rig.SetIter(AproxOpt::kSingleBBTreeId, -1);
  rig.Draw();

  // The arch's search asked directly, on the face's own planar copy of it.
  const CSur2dCache& cache = static_cast<const CurSurface&>(*rig.model->elements[0]).Cache();
  debugrig::CaptureVpt direct;
  IterDebugCtx watch;
  watch.vpt = &direct;
  watch.single = 1;
  watch.singleBBTreeId = -1;
  watch.maxIterCnt = std::numeric_limits<std::int32_t>::max();
  RayXApprox<double> ray(cache.To2D(pts[onArch]), kTol);
  DynamicArray<CurFootPnt<double, V2>> crossings;
  ClosestOnCurve2D(ray, crossings, *(*cache.planar[0])[0], &watch);
  ASSERT_FALSE(direct.lines.empty());
  std::vector<debugrig::CaptureVpt::Line> got;
  for (const auto& l : rig.vpt.lines)
    if (l.colour == 3) got.push_back(l);
  ASSERT_EQ(got.size(), direct.lines.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].from, direct.lines[i].from) << i;
    EXPECT_EQ(got[i].to, direct.lines[i].to) << i;
    EXPECT_EQ(direct.lines[i].colour, 3) << i;
  }
}

TEST(NurbsDebugIter, CurveCopiesMeetTheFixedSegmentAtTheirMappedPoints) {
  for (const std::int32_t k : {1, 2}) {
    TestRig rig(CubicCurve(), 4);
    rig.SetIter(AproxOpt::kSrcPntTransfType, k);
    rig.SetIter(AproxOpt::kNoisePntCount, 5);
    rig.SetIter(AproxOpt::kShowFootPnt, 1);
    rig.Draw();
    const std::vector<V3> fixed = FixedPoints(5, k);
    for (std::size_t i = 0; i < fixed.size(); ++i) {
      bool met = false;
      for (const auto& mk : rig.vpt.markers)
        met = met || (mk.size == 4 && mk.colour == 11 && Length(mk.at - fixed[i]) < 1e-6);
      double nearest = 1e300;
      for (const auto& mk : rig.vpt.markers)
        if (mk.size == 4) nearest = std::min(nearest, Length(mk.at - fixed[i]));
      EXPECT_TRUE(met) << "k " << k << " point " << i << " nearest " << nearest;
    }
    // The report at its four places, in its order.
    const std::vector<TestRig::Line> report = rig.Report();
    const char* labels[] = {"new pnt count\t: ", "ini TIME\t\t: ", "iter TIME\t\t: ",
                            "iter TIME (avg)\t: "};
    ASSERT_EQ(report.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Label(report[i].text), labels[i]);
      EXPECT_EQ(report[i].at.x, 500);
      EXPECT_EQ(report[i].at.y, 50 + 20 * i);
      EXPECT_EQ(report[i].anchor, 3);
    }
  }
}

TEST(NurbsDebugIter, ThreeSegmentsTestEveryPairWithoutCopies) {
  std::unique_ptr<Nurbs> m = curvefix::Model({{0, 0, 0}, {4, 0, 4}, {0, 0, 4}, {4, 0, 0}, {2, 0, -1}});
  Seg3<double>* a = curvefix::Line(*m, 0, 1);
  Seg3<double>* b = curvefix::Line(*m, 2, 3);
  Seg3<double>* c = curvefix::Cubic(*m, 0, 2, 1, 4);
  std::unique_ptr<Nurbs> model = WithCurve(std::move(m), {a, b, c});
  const Element& curve = *model->elements[0];
  // The pairs a <= b of the same 2D copies, asked directly.
  std::vector<std::unique_ptr<Seg2<double>>> flat;
  for (std::int32_t s = 0; s < 3; ++s)
    flat.emplace_back(curve.GetEdgeSeg(EdgTopo{-1, 0, s})->New2D(cinema::GroundPlane(), 1));
  std::vector<std::unique_ptr<SegCutEdg<double, V2>>> cuts;
  for (auto& f : flat) cuts.push_back(std::make_unique<SegCutEdg<double, V2>>(f.get()));
  IntSegApprox<double, V2> q(kTol);
  NewPntCnt counter;
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = i; j < 3; ++j)
      SegCutEdg<double, V2>::IntersectPair(q, counter, nullptr, *cuts[i], *cuts[j], nullptr);
  EXPECT_GT(counter.count, 0);

  TestRig rig(std::move(model), 4);
  rig.SetIter(AproxOpt::kShowSrcPnt, 1);
  rig.Draw();
  EXPECT_TRUE(rig.vpt.lines.empty());
  const std::vector<TestRig::Line> report = rig.Report();
  ASSERT_EQ(report.size(), 4u);
  EXPECT_EQ(report[0].text, "new pnt count\t: " + std::to_string(counter.count));
}

// A unit quad in the XY plane and one vertical line beside it.
std::unique_ptr<Nurbs> QuadAndLine() {
  std::unique_ptr<Nurbs> m = curvefix::Model(
      {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {5, 5, -1}, {5, 5, 1}});
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  m->elements[0]->Update();
  Seg3<double>* line = curvefix::Line(*m, 4, 5);
  return WithCurve(std::move(m), {line});
}

TEST(NurbsDebugIter, SurfaceCopiesMeetTheSurfaceAtItsSources) {
  TestRig rig(QuadAndLine(), 5);
  rig.SetIter(AproxOpt::kNoisePntCount, 6);
  rig.SetIter(AproxOpt::kShowFootPnt, 1);
  const VectorArray<Vec3<double>> sources = rig.Sources(cinema::kSourceSeg, 6, true);
  rig.Draw();
  const auto metAt = [&](const V3& p) {
    for (const auto& mk : rig.vpt.markers)
      if (mk.size == 4 && Length(mk.at - p) < 1e-6) return true;
    return false;
  };
  for (std::int32_t i = 0; i < 6; ++i) EXPECT_TRUE(metAt(sources[i])) << i;
  ASSERT_EQ(rig.Report().size(), 4u);

  // A single index past the pairs: the last pair only.
  rig.SetIter(AproxOpt::kSingle, 1);
  rig.SetIter(AproxOpt::kSingleSrcId, 40);
  rig.Draw();
  EXPECT_TRUE(metAt(sources[5]));
  for (const auto& mk : rig.vpt.markers) {
    if (mk.size != 4) continue;
    EXPECT_LT(Length(mk.at - sources[5]), 1e-6);
  }
}

// The iteration tests run once before the elements; a flat face gets the
// threshold tests only, a curve its labels after them.
TEST(NurbsDebugIter, TestsRunOnceBeforeTheElementsAndFacesGetNoCombs) {
  std::unique_ptr<Nurbs> m = QuadAndLine();
  Seg3<double>& line = *static_cast<NurbsCurve*>(m->elements[1])->GetSegments()[0];
  line.Id = 9;
  line.tag0 = 0x1;
  TestRig rig(std::move(m), 4);
  rig.SetDebug(DebugNurbsOpt::kSegFlagId, 1);
  rig.SetDebug(DebugNurbsOpt::kShowCurvAnglDer, 1);
  rig.SetDebug(DebugNurbsOpt::kCurvType, 4);
  rig.Draw();
  std::vector<TestRig::Line> lines = rig.Report();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(Label(lines[0].text), "new pnt count\t: ");
  EXPECT_EQ(lines[4].text, "9 gsur_edg");
  EXPECT_TRUE(rig.vpt.lines.empty());

  rig.SetIter(AproxOpt::kType, 0);
  rig.Draw();
  lines = rig.Report();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Label(lines[0].text), "low thresh cnt\t: ");
  EXPECT_EQ(lines[3].text, "9 gsur_edg");
  EXPECT_TRUE(rig.vpt.lines.empty());
}

TEST(NurbsDebugIter, EachRunningAverageMovesOnlyWithItsType) {
  const auto runs = [] {
    return std::vector<std::int64_t>{cinema::IterAverage(4)->runs, cinema::IterAverage(5)->runs,
                                     cinema::IterAverage(6)->runs};
  };
  EXPECT_EQ(cinema::IterAverage(3), nullptr);
  EXPECT_EQ(cinema::IterAverage(7), nullptr);
  for (const std::int32_t type : {4, 5, 6}) {
    TestRig rig(QuadAndLine(), type);
    const std::vector<std::int64_t> before = runs();
    const double sum = cinema::IterAverage(type)->sum;
    rig.Draw();
    const std::vector<std::int64_t> after = runs();
    for (int t = 4; t <= 6; ++t)
      EXPECT_EQ(after[t - 4], before[t - 4] + (t == type ? 1 : 0)) << type << " " << t;
    EXPECT_GE(cinema::IterAverage(type)->sum, sum);
  }
}

// Two crossing faces: the surface pair meets and its new points are counted.
TEST(NurbsDebugIter, SurfacePairsCountTheirNewPoints) {
  std::unique_ptr<Nurbs> m = curvefix::Model({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                              {1, -1, -1}, {1, 3, -1}, {1, 3, 1}, {1, -1, 1}});
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  m->elements.Append(quadfix::MakeQuad(*m, 4, 5, 6, 7).release());
  for (Element* e : m->elements) e->Update();
  TestRig rig(std::move(m), 6);
  rig.SetIter(AproxOpt::kShowBBTree, 1);
  rig.Draw();
  const std::vector<TestRig::Line> report = rig.Report();
  ASSERT_EQ(report.size(), 4u);
  EXPECT_NE(report[0].text, "new pnt count\t: 0");
}

// Counts, copies and surfaces that the stored options can make degenerate:
// nothing is sized from them unchecked and the reports still print.
TEST(NurbsDebugMends, StoredCountsAndDegenerateGeometryDrawSafely) {
  struct Case {
    const char* what;
    std::int32_t type;
    std::int32_t count;
    std::size_t reportLines;
  };
  const Case cases[] = {
      {"threshold, count 0", 2, 0, 3},   {"threshold, count -5", 2, -5, 3},
      {"curve pairs, count 0", 4, 0, 4}, {"curve pairs, count -5", 4, -5, 4},
      {"surface pairs, count 0", 5, 0, 4}, {"surface pairs, count -5", 5, -5, 4},
  };
  for (const Case& c : cases) {
    TestRig rig(c.type == 5 ? QuadAndLine() : CubicCurve(), c.type);
    rig.SetIter(AproxOpt::kNoisePntCount, c.count);
    rig.SetIter(AproxOpt::kShowSrcPnt, 1);
    rig.Draw();
    EXPECT_EQ(rig.Report().size(), c.reportLines) << c.what;
    EXPECT_TRUE(rig.vpt.markers.empty()) << c.what;
  }
  EXPECT_EQ(cinema::SourceCount(nullptr), 16);

  // Above the maximum: a million sources (counted on a type that runs no
  // query).
  {
    struct CountingVpt : RecordingVpt {
      void DrawPoint3D(const V3&, int, int) override { ++points; }
      std::int64_t points = 0;
    };
    TestRig rig(QuadAndLine(), 1);
    rig.SetIter(AproxOpt::kNoisePntCount, 2000000);
    rig.SetIter(AproxOpt::kShowSrcPnt, 1);
    CountingVpt counting;
    cinema::DrawNurbsDebug(cinema::NurbsDebugCtx{counting, *rig.model, rig.options, rig.frame});
    EXPECT_EQ(counting.points, 1000000);
  }

  // Sources on elements without edges or without segments: none.
  for (const std::int32_t type : {std::int32_t{cinema::kSourceSeg}, std::int32_t{cinema::kSourcePnt}}) {
    auto m = std::make_unique<Nurbs>();
    Container<Seg3<double>> none;
    m->elements.Append(new NurbsCurve(m.get(), none, false));
    Rig rig(std::move(m));
    EXPECT_EQ(rig.Sources(type, 8, true).GetCount(), 0) << type;
  }

  // Type 5 on a surface without edges and "Seg" sources: no copies, the
  // segment stays as it is, and the report prints.
  {
    std::unique_ptr<Nurbs> m = curvefix::Model({{5, 5, -1}, {5, 5, 1}});
    m->elements.Append(new CurSurface(m.get()));
    Seg3<double>* line = curvefix::Line(*m, 0, 1);
    TestRig rig(WithCurve(std::move(m), {line}), 5);
    rig.SetIter(AproxOpt::kShowSrcPnt, 1);
    rig.Draw();
    EXPECT_TRUE(rig.vpt.lines.empty());
    EXPECT_TRUE(rig.vpt.markers.empty());
    EXPECT_EQ(rig.Report().size(), 4u);
  }
}

// Type 4 with k = 2 where a copy's two drawn points coincide: that copy is
// left out; the others are still mapped and cut.
TEST(NurbsDebugMends, ACopyWithCoincidentPointsIsLeftOut) {
  // A segment whose range is one point: every draw gives the same point,
  // so each copy's pair coincides.
  std::unique_ptr<Nurbs> m = curvefix::Model({{1, 0, 1}, {1, 0, 1}});
  Seg3<double>* dot = curvefix::Line(*m, 0, 1);
  TestRig rig(WithCurve(std::move(m), {dot}), 4);
  rig.SetIter(AproxOpt::kSrcPntTransfType, 2);
  rig.SetIter(AproxOpt::kNoisePntCount, 3);
  rig.SetIter(AproxOpt::kShowSrcPnt, 1);
  rig.SetIter(AproxOpt::kShowFootPnt, 1);
  rig.Draw();
  for (const auto& l : rig.vpt.lines)
    for (const double v : {l.from.x, l.from.y, l.from.z, l.to.x, l.to.y, l.to.z})
      EXPECT_TRUE(std::isfinite(v));
  for (const auto& mk : rig.vpt.markers)
    EXPECT_TRUE(std::isfinite(mk.at.x) && std::isfinite(mk.at.y) && std::isfinite(mk.at.z));
  // No copy is drawn: all three were refused.
  EXPECT_TRUE(rig.vpt.lines.empty());
  ASSERT_EQ(rig.Report().size(), 4u);
}

}  // namespace
