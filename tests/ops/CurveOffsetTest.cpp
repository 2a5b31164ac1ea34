// The curve offset as the Offset tool runs it: selection, source and
// options bound, one rebuild, then the result, the replaced list, the
// drawing and the snapshot; and the offset's geometric properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/TestCrc.h"
#include "geom/RecordingVpt.h"
#include "model/VaultObj.h"
#include "ops/ModelFixtures.h"
#include "ops/OffsetCurNurbs.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

std::unique_ptr<OffsetCurNurbs> NewOp() {
  Cell* made = ClassRegistry::Create(OffsetCurNurbs::kClassId);
  EXPECT_NE(made, nullptr);
  return std::unique_ptr<OffsetCurNurbs>(static_cast<OffsetCurNurbs*>(made));
}

const BaseCurve& CurveAt(const Nurbs& m, std::int32_t i) {
  return static_cast<const BaseCurve&>(*m.elements[i]);
}

// Samples of every segment of the curve, ends included.
std::vector<V3> Samples(const BaseCurve& c, int perSeg = 16) {
  std::vector<V3> out;
  for (const Seg* s : c.GetSegments()) {
    for (int k = 0; k <= perSeg; ++k) {
      V3 p{0, 0, 0};
      s->PointAt(p, s->StartParam() + (s->EndParam() - s->StartParam()) * k / perSeg);
      out.push_back(p);
    }
  }
  return out;
}

// The start point of every segment.
std::vector<V3> Corners(const BaseCurve& c) {
  std::vector<V3> out;
  for (const Seg* s : c.GetSegments()) {
    V3 p{0, 0, 0};
    s->PointAt(p, s->StartParam());
    out.push_back(p);
  }
  return out;
}

double SegmentDistance(const V3& p, const V3& a, const V3& b) {
  const V3 ab = b - a;
  const double l2 = Dot(ab, ab);
  double t = l2 > 0 ? Dot(p - a, ab) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return Length(p - (a + ab * t));
}

// Distance from p to the closed or open polyline.
double PolylineDistance(const V3& p, const std::vector<V3>& poly, bool closed) {
  double best = 1e300;
  const std::size_t n = poly.size();
  for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i)
    best = std::min(best, SegmentDistance(p, poly[i], poly[(i + 1) % n]));
  return best;
}

TEST(CurveOffset, ClassAndRegistration) {
  auto op = NewOp();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(OffsetCurNurbs::kClassId, TestCrc64We("OCURNURBD"));
  EXPECT_EQ(op->ParentClassId(), TestCrc64We("ETPNURBD"));
  EXPECT_STREQ(op->ClassName(), "OCURNURBD");
  EXPECT_EQ(op->SinceVersion(), 2020.0);
}

// The table of the tool's cases on the ground polyline and the xy square.
TEST(CurveOffset, ToolCases) {
  const std::vector<V3> poly = {{0, 0, 0}, {5, 0, 0}, {5, 0, 5}, {10, 0, 5}};
  struct Case {
    const char* name;
    bool square;
    std::int32_t side, connect, del, edge;  // edge -1: every edge
    std::int32_t curves;                    // result elements
    std::vector<std::int32_t> remainderSegs;
  };
  const Case cases[] = {
      {"polyline", false, 0, 0, 0, -1, 1, {}},        {"connect", false, 0, 1, 0, -1, 3, {}},
      {"double", false, 1, 0, 0, -1, 2, {}},          {"square edge 0", true, 0, 0, 1, 0, 2, {3}},
      {"square edge 1", true, 0, 0, 1, 1, 3, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Nurbs> src = c.square ? opsfix::TenSquare() : opsfix::GroundPolyline();
    std::vector<EdgTopo> edges = opsfix::ElementEdges(*src, 0);
    if (c.edge >= 0) edges = {EdgTopo{0, 0, c.edge}};
    auto sel = opsfix::EdgeSelection(*src, edges, 1.0);
    OffsetOpt opt;
    opt.SetInt(OffsetOpt::kSide, c.side);
    opt.SetInt(OffsetOpt::kConnect, c.connect);
    opt.SetInt(OffsetOpt::kDelete, c.del);
    if (c.square) opt.SetInt(OffsetOpt::kAxis, 5);
    auto op = opsfix::RunCurveOffset(*src, *sel, opt);
    ASSERT_EQ(op->elements.GetCount(), c.curves);
    EXPECT_EQ(op->DeletesSource(), c.del != 0);
    ASSERT_EQ(op->GetSourceElements().GetCount(), c.del != 0 ? 1 : 0);
    if (c.del != 0) {
      EXPECT_EQ(op->GetSourceElements()[0], 0);
    }
    const std::int32_t offsets = c.curves - static_cast<std::int32_t>(c.remainderSegs.size());
    // The result edge list holds the offset curves' edges only.
    std::int32_t offsetEdges = 0;
    for (std::int32_t i = 0; i < offsets; ++i) offsetEdges += op->elements[i]->EdgeCount(0);
    EXPECT_EQ(op->resultEdges.GetCount(), offsetEdges);

    if (!c.square) {
      // Each offset line runs at 1 beside its source line; the mitred
      // corners keep at least 1 from the polyline. The connecting pieces
      // run from the source's ends.
      bool touchesSource = false;
      for (std::int32_t i = 0; i < offsets; ++i) {
        const std::vector<V3> samples = Samples(CurveAt(*op, i));
        for (const V3& p : samples) {
          const double dist = PolylineDistance(p, poly, false);
          if (dist < 1e-9) touchesSource = true;
          if (c.connect == 0) {
            EXPECT_GE(dist, 1.0 - 1e-9);
          }
        }
      }
      EXPECT_EQ(touchesSource, c.connect != 0);
      if (c.connect == 0) {
        const BaseCurve& first = CurveAt(*op, 0);
        ASSERT_EQ(first.GetSegments().GetCount(), 3);
        for (std::int32_t k = 0; k < 3; ++k) {
          const V3 u = (poly[k + 1] - poly[k]) / 5.0;
          const Seg* seg = first.GetSegments()[k];
          for (int j = 0; j <= 4; ++j) {
            V3 p{0, 0, 0};
            seg->PointAt(p, seg->StartParam() + (seg->EndParam() - seg->StartParam()) * j / 4);
            const V3 w = p - poly[k];
            EXPECT_NEAR(Length(w - u * Dot(w, u)), 1.0, 1e-9) << k;
          }
        }
      }
      continue;
    }
    // The offset of the selected edge: the line at 1 beside it.
    const V3 corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const V3 a = corners[c.edge], b = corners[(c.edge + 1) % 4];
    for (const V3& p : Samples(CurveAt(*op, 0))) EXPECT_NEAR(SegmentDistance(p, a, b), 1.0, 1e-9);
    // The remainders: the unselected runs, open, in segment order.
    for (std::size_t r = 0; r < c.remainderSegs.size(); ++r) {
      const BaseCurve& rest = CurveAt(*op, offsets + static_cast<std::int32_t>(r));
      EXPECT_FALSE(rest.IsClosed());
      EXPECT_EQ(rest.GetSegments().GetCount(), c.remainderSegs[r]);
    }
  }
}

TEST(CurveOffset, SplitAngleFollowsRefineType) {
  // The circle's offset gains knots where its tangent turns by the angle:
  // type 7 refines like type 2 (10 degrees), Refine 0 not at all.
  auto segments = [](std::int32_t refine, std::int32_t type) {
    auto src = opsfix::CircleOfArcs(5);
    auto sel = opsfix::EdgeSelection(*src, opsfix::ElementEdges(*src, 0), 1.0);
    OffsetOpt opt;
    opt.SetInt(OffsetOpt::kAxis, 5);
    opt.SetInt(OffsetOpt::kRefine, refine);
    opt.SetInt(OffsetOpt::kRefineType, type);
    auto op = opsfix::RunCurveOffset(*src, *sel, opt);
    std::int32_t points = 0;
    for (const Element* e : op->elements)
      for (const Seg* s : static_cast<const BaseCurve*>(e)->GetSegments())
        points += s->GetPointCount();
    return points;
  };
  const std::int32_t none = segments(0, 7), ten = segments(1, 2), other = segments(1, 7);
  const std::int32_t coarse = segments(1, 0);
  EXPECT_EQ(other, ten);
  EXPECT_GT(ten, coarse);
  EXPECT_GE(coarse, none);
}

TEST(CurveOffset, IsoOffsetsAreDrawnOnlyWhenShownAndBuilt) {
  auto src = opsfix::GroundPolyline();
  auto sel = opsfix::EdgeSelection(*src, opsfix::ElementEdges(*src, 0), 1.0);
  OffsetOpt opt;
  opt.SetInt(OffsetOpt::kRefine, 0);
  // Before a rebuild there is nothing to draw.
  auto fresh = NewOp();
  fresh->ProcessObj(&opt);
  RecordingVpt before;
  fresh->DrawAnnotations(before);
  EXPECT_TRUE(before.calls.empty());

  auto op = opsfix::RunCurveOffset(*src, *sel, opt);
  RecordingVpt vpt;
  op->DrawAnnotations(vpt);
  // Three lines, two records each: a dashed line to Q and a marker at Q.
  ASSERT_EQ(vpt.calls.size(), 12u);
  for (std::size_t i = 0; i < vpt.calls.size(); i += 2) {
    EXPECT_EQ(vpt.calls[i].rfind("Dashed2D", 0), 0u) << vpt.calls[i];
    EXPECT_NE(vpt.calls[i].find("| 5 5 2"), std::string::npos) << vpt.calls[i];
    EXPECT_EQ(vpt.calls[i + 1].rfind("Point3D", 0), 0u) << vpt.calls[i + 1];
    EXPECT_NE(vpt.calls[i + 1].find("| 2 3"), std::string::npos) << vpt.calls[i + 1];
  }
  // The first record: P = (0, 0, 0) on the source, Q one unit to its side,
  // in the ground plane (the screen drops z: y stays 0).
  const Container<OffsetLoop>& loops = *op->offsetLoops.Get();
  const OSeg* first = loops[0]->head.Get();
  const OIso<double>& v = first->vertices[0];
  const V3 q = loops[0]->frame.ToGlobal(v.point + v.dir * v.dist);
  EXPECT_NEAR(PolylineDistance(q, {{0, 0, 0}, {5, 0, 0}}, false), 1.0, 1e-12);
  const V3 p = loops[0]->frame.ToGlobal(v.point);
  auto g = [](double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x == 0 ? 0.0 : x);
    return std::string(buf);
  };
  EXPECT_EQ(vpt.calls[0], "Dashed2D " + g(p.x * 10) + " " + g(-p.y * 10) + " " + g(q.x * 10) + " " +
                              g(-q.y * 10) + " | 5 5 2");
  EXPECT_EQ(vpt.calls[1], "Point3D " + g(q.x) + " " + g(q.y) + " " + g(q.z) + " | 2 3");

  // An object frame moves what is drawn.
  CSys<double> shifted;
  shifted.origin = {0, 100, 0};
  RecordingVpt moved;
  op->DrawAnnotations(moved, &shifted);
  ASSERT_EQ(moved.calls.size(), 12u);
  EXPECT_NE(moved.calls[0], vpt.calls[0]);

  opt.SetInt(OffsetOpt::kShowIso, 0);
  RecordingVpt hidden;
  op->DrawAnnotations(hidden);
  EXPECT_TRUE(hidden.calls.empty());
}

TEST(CurveOffset, AxisOutsideTheTableGivesTheZeroFrame) {
  for (std::int32_t axis : {6, 7}) {
    auto src = opsfix::GroundPolyline();
    auto sel = opsfix::EdgeSelection(*src, opsfix::ElementEdges(*src, 0), 1.0);
    OffsetOpt opt;
    opt.SetInt(OffsetOpt::kAxis, axis);
    auto op = opsfix::RunCurveOffset(*src, *sel, opt);
    ASSERT_NE(op->offsetLoops.Get(), nullptr);
    for (const OffsetLoop* loop : *op->offsetLoops.Get()) {
      EXPECT_EQ(loop->frame.xAxis, (V3{0, 0, 0}));
      EXPECT_EQ(loop->frame.zAxis, (V3{0, 0, 0}));
    }
  }
}

TEST(CurveOffset, MissingInputsLeaveTheResultEmpty) {
  auto src = opsfix::GroundPolyline();
  auto sel = opsfix::EdgeSelection(*src, opsfix::ElementEdges(*src, 0), 1.0);
  OffsetOpt opt;
  opt.SetInt(OffsetOpt::kDelete, 1);
  {
    auto op = NewOp();
    op->ProcessObj(sel.get());
    op->ProcessObj(src.get());
    op->Rebuild();
    EXPECT_EQ(op->elements.GetCount(), 0);
    EXPECT_EQ(op->GetSourceElements().GetCount(), 0);
    EXPECT_FALSE(op->DeletesSource());
    RecordingVpt vpt;
    op->DrawAnnotations(vpt);
    EXPECT_TRUE(vpt.calls.empty());
  }
  {
    auto op = NewOp();
    op->ProcessObj(sel.get());
    op->ProcessObj(&opt);
    op->Rebuild();
    EXPECT_EQ(op->elements.GetCount(), 0);
    EXPECT_EQ(op->GetSourceElements().GetCount(), 0);
  }
  {
    // The block goes away before the rebuild.
    auto op = NewOp();
    auto gone = std::make_unique<OffsetOpt>();
    op->ProcessObj(sel.get());
    op->ProcessObj(src.get());
    op->ProcessObj(gone.get());
    gone.reset();
    op->Rebuild();
    EXPECT_EQ(op->elements.GetCount(), 0);
  }
}

TEST(CurveOffset, SnapshotHoldsInputsAndResult) {
  auto src = opsfix::TenSquare();
  auto sel = opsfix::EdgeSelection(*src, {EdgTopo{0, 0, 1}, EdgTopo{0, 0, 2}}, 0.5);
  OffsetOpt opt;
  opt.SetInt(OffsetOpt::kAxis, 5);
  opt.SetInt(OffsetOpt::kDelete, 1);
  auto op = opsfix::RunCurveOffset(*src, *sel, opt);
  std::unique_ptr<VaultObj> v(op->NewVaultObj());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->tolerance, 1e-5);
  EXPECT_EQ(v->operationClass, TestCrc64We("OCURNURBD"));
  ASSERT_NE(v->holders[0].Get(), nullptr);
  EXPECT_NE(v->holders[0].Get(), &opt);
  EXPECT_EQ(v->optionsClass, TestCrc64We("OffsetOpt"));
  EXPECT_TRUE(v->holders[0].Get()->IsEqual(opt));
  const auto* snap = static_cast<const EtpParamSel*>(v->holders[1].Get());
  ASSERT_NE(snap, nullptr);
  EXPECT_EQ(v->selectionClass, EtpParamSel::kClassId);
  ASSERT_EQ(snap->edges.GetCount(), 2);
  ASSERT_EQ(snap->ranges.GetCount(), 2);
  for (std::int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(snap->edges[i].edgI, i + 1);
    EXPECT_EQ(snap->ranges[i].edge, i);
    EXPECT_EQ(snap->ranges[i].reserved, -1);
    EXPECT_EQ(snap->ranges[i].first, 2 * i);
    EXPECT_EQ(snap->ranges[i].count, 2);
  }
  EXPECT_EQ(snap->values.GetCount(), 4);
  EXPECT_EQ(v->holders[2].Get(), nullptr);
  const auto* source = static_cast<const Nurbs*>(v->holders[3].Get());
  const auto* result = static_cast<const Nurbs*>(v->holders[4].Get());
  ASSERT_NE(source, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(source->elements.GetCount(), src->elements.GetCount());
  EXPECT_EQ(result->elements.GetCount(), op->elements.GetCount());
  EXPECT_EQ(result->points.GetCount(), op->points.GetCount());
  EXPECT_EQ(v->holders[5].Get(), nullptr);
  EXPECT_EQ(v->furtherClass, 0u);
}

TEST(ParamSelection, SetFromOpCopiesEdgesRangesAndValues) {
  DynamicArray<EdgTopo> edges;
  edges.Add(EdgTopo{3, 0, 1});
  edges.Add(EdgTopo{0, 1, 2});
  DynamicArray<Interval> ranges;
  ranges.Add(Interval{0, 2});
  ranges.Add(Interval{2, 1});
  DynamicArray<double> values;
  for (double d : {1.5, -2.0, 0.25}) values.Add(d);
  EtpParamSel sel;
  sel.values.Add(9.0);
  sel.SetFromOp(edges, ranges, values);
  ASSERT_EQ(sel.edges.GetCount(), 2);
  EXPECT_EQ(sel.edges[1].edgI, 2);
  ASSERT_EQ(sel.ranges.GetCount(), 2);
  EXPECT_EQ(sel.ranges[1].edge, 1);
  EXPECT_EQ(sel.ranges[1].reserved, -1);
  EXPECT_EQ(sel.ranges[1].first, 2);
  EXPECT_EQ(sel.ranges[1].count, 1);
  ASSERT_EQ(sel.values.GetCount(), 3);
  EXPECT_EQ(sel.values[2], 0.25);
}

// ---- properties, with SelfIntersect on (the default)

// The offset of every edge of element i of src by d, in the xy plane.
std::unique_ptr<OffsetCurNurbs> OffsetAll(Nurbs& src, std::int32_t i, double d,
                                          std::int32_t refine = 0, std::int32_t type = 2) {
  auto sel = opsfix::EdgeSelection(src, opsfix::ElementEdges(src, i), d);
  OffsetOpt opt;
  opt.SetInt(OffsetOpt::kAxis, 5);
  opt.SetInt(OffsetOpt::kRefine, refine);
  opt.SetInt(OffsetOpt::kRefineType, type);
  return opsfix::RunCurveOffset(src, *sel, opt);
}

TEST(CurveOffsetProperties, StarPolygonsOutAndBackIn) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<V3> star =
        opsfix::StarCorners(7 + static_cast<std::int32_t>(seed % 5), 8, 10, seed);
    for (double d : {0.3, -0.3}) {
      Nurbs src;
      opsfix::AddPolygon(src, star);
      auto out = OffsetAll(src, 0, d);
      ASSERT_EQ(out->elements.GetCount(), 1);
      // Every sample keeps its distance from the source.
      for (const V3& p : Samples(CurveAt(*out, 0)))
        EXPECT_GE(PolylineDistance(p, star, true), std::fabs(d) - 1e-5);
      auto back = OffsetAll(*out, 0, -d);
      ASSERT_EQ(back->elements.GetCount(), 1);
      std::vector<V3> corners = Corners(CurveAt(*back, 0));
      ASSERT_EQ(corners.size(), star.size());
      // The same corners, from whichever start.
      for (const V3& c : corners) {
        double best = 1e300;
        for (const V3& s : star) best = std::min(best, Length(c - s));
        EXPECT_LT(best, 1e-9);
      }
    }
  }
}

TEST(CurveOffsetProperties, CubicLoopOffsetTightensWithRefinement) {
  // How far the fitted pieces of a chain of cubics' offset stray from the
  // offset distance, by refinement type; the corner extensions (lines) are
  // mitres and not measured.
  auto error = [](std::int32_t type) {
    Nurbs src;
    opsfix::BumpyCubicLoop(src, 6, 10, 0.5);
    auto out = OffsetAll(src, 0, 0.4, 1, type);
    if (out->elements.GetCount() != 1) return 1e300;
    // Distances of the offset's samples from a dense polyline of the
    // source.
    std::vector<V3> dense = Samples(CurveAt(src, 0), 256);
    double worst = 0;
    for (const Seg* s : CurveAt(*out, 0).GetSegments()) {
      if (s->GetPointCount() <= 2) continue;
      for (int k = 0; k <= 32; ++k) {
        V3 p{0, 0, 0};
        s->PointAt(p, s->StartParam() + (s->EndParam() - s->StartParam()) * k / 32);
        worst = std::max(worst, std::fabs(PolylineDistance(p, dense, true) - 0.4));
      }
    }
    return worst;
  };
  // Within 1 % of the bump unrefined, near the reference's own chords for
  // Ultra, and at least three times tighter.
  const double minimal = error(0), ultra = error(4);
  EXPECT_LT(minimal, 5e-3);
  EXPECT_LT(ultra, 1e-4);
  EXPECT_LT(3 * ultra, minimal);
}

TEST(CurveOffsetProperties, CircleKeepsItsCentre) {
  const double r = 5;
  struct Case {
    double d;
    bool some;
  };
  for (const Case c : {Case{1.5, true}, Case{-1.5, true}, Case{-6, false}}) {
    SCOPED_TRACE(c.d);
    auto src = opsfix::CircleOfArcs(r);
    auto out = OffsetAll(*src, 0, c.d);
    if (!c.some) {
      EXPECT_EQ(out->elements.GetCount(), 0);
      continue;
    }
    ASSERT_EQ(out->elements.GetCount(), 1);
    EXPECT_TRUE(out->elements[0]->IsClosed());
    for (const V3& p : Samples(CurveAt(*out, 0), 64)) EXPECT_NEAR(Length(p), r + c.d, 1e-9);
  }
}

TEST(CurveOffsetProperties, DegenerateEdgeBeforeARealOneShiftsNoDistances) {
  // Element 0 is a line from a point to itself; element 1 a real line. The
  // degenerate edge is listed first with another distance.
  Nurbs src;
  const std::int32_t p = opsfix::AddPoint(src, {3, 3, 0});
  Container<Seg> dot;
  dot.Append(curvefix::Line(src, p, p));
  src.elements.Append(new NurbsCurve(&src, dot, false));
  opsfix::Polyline(src, {{0, 0, 0}, {10, 0, 0}}, false);
  auto sel = std::make_unique<EtpParamSel>();
  sel->edges.Add(EdgTopo{0, 0, 0});
  sel->edges.Add(EdgTopo{1, 0, 0});
  sel->ranges.Add(IntrEtpI{0, -1, 0, 2});
  sel->ranges.Add(IntrEtpI{1, -1, 2, 2});
  for (double d : {4.0, 4.0, 1.0, 1.0}) sel->values.Add(d);
  OffsetOpt opt;
  opt.SetInt(OffsetOpt::kAxis, 5);
  auto op = opsfix::RunCurveOffset(src, *sel, opt);
  ASSERT_EQ(op->elements.GetCount(), 1);
  for (const V3& p : Samples(CurveAt(*op, 0))) EXPECT_NEAR(std::fabs(p.y), 1.0, 1e-12);
}

// Whether two segments ab and cd cross properly.
bool Cross2(const V3& a, const V3& b, const V3& c, const V3& d) {
  auto orient = [](const V3& p, const V3& q, const V3& r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  const double o1 = orient(a, b, c), o2 = orient(a, b, d);
  const double o3 = orient(c, d, a), o4 = orient(c, d, b);
  return o1 * o2 < -1e-12 && o3 * o4 < -1e-12;
}

TEST(CurveOffsetProperties, OutputHasNoSelfIntersections) {
  // Star polygons both ways, and a notch narrower than 2d.
  std::vector<std::vector<V3>> shapes;
  for (std::uint32_t seed = 20; seed < 26; ++seed)
    shapes.push_back(opsfix::StarCorners(9, 6, 10, seed));
  shapes.push_back({{0, 0, 0},
                    {10, 0, 0},
                    {10, 10, 0},
                    {5.5, 10, 0},
                    {5.5, 3, 0},
                    {4.5, 3, 0},
                    {4.5, 10, 0},
                    {0, 10, 0}});
  for (std::size_t k = 0; k < shapes.size(); ++k) {
    for (double d : {1.0, -0.8}) {
      SCOPED_TRACE(testing::Message() << k << " " << d);
      Nurbs src;
      opsfix::AddPolygon(src, shapes[k]);
      auto out = OffsetAll(src, 0, d);
      std::vector<std::vector<V3>> curves;
      for (std::int32_t i = 0; i < out->elements.GetCount(); ++i) {
        // Joints repeat a sample: one of each.
        std::vector<V3> samples;
        for (const V3& p : Samples(CurveAt(*out, i), 8))
          if (samples.empty() || Length(p - samples.back()) > 1e-12) samples.push_back(p);
        curves.push_back(samples);
      }
      for (std::size_t a = 0; a < curves.size(); ++a) {
        const std::vector<V3>& ca = curves[a];
        for (const V3& p : ca) EXPECT_GE(PolylineDistance(p, shapes[k], true), std::fabs(d) - 1e-5);
        for (std::size_t b = a; b < curves.size(); ++b) {
          const std::vector<V3>& cb = curves[b];
          for (std::size_t i = 0; i + 1 < ca.size(); ++i)
            for (std::size_t j = (a == b ? i + 2 : 0); j + 1 < cb.size(); ++j) {
              // A closed curve's last piece meets its first.
              if (a == b && i == 0 && j + 2 == cb.size()) continue;
              EXPECT_FALSE(Cross2(ca[i], ca[i + 1], cb[j], cb[j + 1])) << i << " " << j;
            }
        }
      }
    }
  }
  // Outwards, the notch narrower than 2d closes: one loop, all of it on
  // the square grown by d.
  for (double d : {0.6, 1.0}) {
    SCOPED_TRACE(d);
    Nurbs src;
    opsfix::AddPolygon(src, shapes.back());
    auto out = OffsetAll(src, 0, d);
    ASSERT_EQ(out->elements.GetCount(), 1);
    EXPECT_TRUE(out->elements[0]->IsClosed());
    for (const V3& p : Samples(CurveAt(*out, 0)))
      EXPECT_NEAR(std::max(std::fabs(p.x - 5), std::fabs(p.y - 5)), 5 + d, 1e-9)
          << p.x << " " << p.y;
  }
}

}  // namespace

namespace {

// The result of offsetting a refined cubic loop (which) or a star polygon,
// as numbers: the replaced list, the points, every control point.
std::vector<double> OffsetFingerprint(int which) {
  Nurbs src;
  if (which == 0)
    opsfix::BumpyCubicLoop(src, 12, 10, 0.8);
  else
    opsfix::AddPolygon(src, opsfix::StarCorners(40, 6, 10, 7));
  std::vector<double> out;
  for (int round = 0; round < 10; ++round) {
    auto op = OffsetAll(src, 0, which == 0 ? -0.6 : 0.5, 1, 3);
    if (round != 0) continue;
    for (std::int32_t i : op->GetSourceElements()) out.push_back(i);
    for (const Pnt<double>& p : op->points.points) out.insert(out.end(), {p.x, p.y, p.z});
    for (const Element* e : op->elements)
      for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments())
        for (int k = 0; k < s->GetPointCount(); ++k) {
          const Vec3<double> p = s->GetPoint(k)->Pos();
          out.insert(out.end(), {p.x, p.y, double(s->GetPoint(k)->index)});
        }
  }
  return out;
}

TEST(CurveOffsetThreads, TwoThreadsGiveWhatOneGives) {
  const std::vector<double> first = OffsetFingerprint(0), second = OffsetFingerprint(1);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  std::vector<double> a, b;
  std::thread ta([&] { a = OffsetFingerprint(0); });
  std::thread tb([&] { b = OffsetFingerprint(1); });
  ta.join();
  tb.join();
  EXPECT_EQ(a, first);
  EXPECT_EQ(b, second);
}

}  // namespace

namespace {

// A closed polygon offset inwards past its inradius has no answer, said by
// the status with an empty result; a smaller distance is built.
TEST(CurveOffsetProperties, InwardPastTheInradiusHasNoAnswer) {
  const std::vector<V3> dumbbell = {{0, 0, 0},   {10, 0, 0},  {10, 4.5, 0}, {15, 4.5, 0},
                                    {15, 0, 0},  {25, 0, 0},  {25, 10, 0},  {15, 10, 0},
                                    {15, 5.5, 0}, {10, 5.5, 0}, {10, 10, 0},  {0, 10, 0}};
  struct Case {
    double d;
    EditStatus status;
    std::int32_t curves;
  };
  // The source runs counter-clockwise: negative distances move inwards.
  for (const Case c : {Case{-6, EditStatus::kNoAnswer, 0}, Case{-0.51, EditStatus::kBuilt, 2},
                       Case{-0.4, EditStatus::kBuilt, 1}}) {
    SCOPED_TRACE(c.d);
    Nurbs src;
    opsfix::AddPolygon(src, dumbbell);
    auto out = OffsetAll(src, 0, c.d);
    EXPECT_EQ(out->Status(), c.status);
    ASSERT_EQ(out->elements.GetCount(), c.curves);
    for (const Element* e : out->elements) EXPECT_TRUE(e->IsClosed());
  }
}

}  // namespace
