#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "geom/RecordingVpt.h"
#include "geom/SegCutEdg.h"
#include "geom/SplineFixture.h"

using Edge = SegCutEdg<double>;
using Cut = Edge::Cut;
using SegPtr = std::unique_ptr<Seg3<double>>;
using Foot = Seg3<double>::Foot;

namespace {

// A line whose ends are the model points {kind, index} given (index -1:
// free).
SegPtr Line(const V3& a, const V3& b, int ka = -1, int ia = -1, int kb = -1, int ib = -1) {
  auto l = std::make_unique<LSeg3<double>>(a, b);
  l->start.kind = ka;
  l->start.index = ia;
  l->end.kind = kb;
  l->end.index = ib;
  return l;
}

struct Pair {
  SegPtr a, b;
};

int Cuts(const Edge& e) {
  return e.cuts.GetCount();
}

}  // namespace

TEST(SegCutEdg, StraightSegments) {
  struct Row {
    const char* name;
    Pair pair;
    int count, cutsA, cutsB, counterAdvance;
    std::vector<std::int32_t> numbers;
  };
  std::vector<Row> rows;
  rows.push_back(
      {"crossing", {Line({0, 0, 0}, {2, 2, 0}), Line({0, 2, 0}, {2, 0, 0})}, 1, 1, 1, 1, {4}});
  rows.push_back({"numbered end on the interior",
                  {Line({0, 0, 0}, {2, 0, 0}), Line({1, 0, 0}, {1, 2, 0}, 3, 7)},
                  1,
                  1,
                  1,
                  0,
                  {7}});
  rows.push_back({"free end on the interior",
                  {Line({0, 0, 0}, {2, 0, 0}), Line({1, 1e-9, 0}, {1, 2, 0})},
                  1,
                  1,
                  1,
                  1,
                  {4}});
  rows.push_back({"shared numbered end",
                  {Line({0, 0, 0}, {2, 0, 0}, -1, -1, 3, 9), Line({2, 0, 0}, {2, 2, 0}, 3, 9)},
                  0,
                  0,
                  0,
                  0,
                  {}});
  rows.push_back({"parallel overlap",
                  {Line({0, 0, 0}, {2, 0, 0}), Line({1, 0, 0}, {3, 0, 0})},
                  2,
                  2,
                  2,
                  2,
                  {4, 5}});
  rows.push_back(
      {"parallel apart", {Line({0, 0, 0}, {2, 0, 0}), Line({0, 1, 0}, {2, 1, 0})}, 0, 0, 0, 0, {}});
  rows.push_back(
      {"missing", {Line({0, 0, 0}, {1, 1, 0}), Line({2, 0, 0}, {3, -1, 0})}, 0, 0, 0, 0, {}});
  for (Row& row : rows) {
    Edge a(row.pair.a.get()), b(row.pair.b.get());
    NewPntCnt counter;
    counter.count = 4;
    DynamicArray<std::int32_t> numbers;
    IntSegApprox<double> strategy(1e-6);
    EXPECT_EQ(Edge::IntersectPair(strategy, counter, &numbers, a, b), row.count) << row.name;
    EXPECT_EQ(Cuts(a), row.cutsA) << row.name;
    EXPECT_EQ(Cuts(b), row.cutsB) << row.name;
    EXPECT_EQ(counter.count, 4 + row.counterAdvance) << row.name;
    EXPECT_EQ(std::vector<std::int32_t>(numbers.begin(), numbers.end()), row.numbers) << row.name;
    // The cuts of one meeting point share their vertex.
    for (const Cut& ca : a.cuts) {
      EXPECT_EQ(ca.vertex.kind, 3) << row.name;
      EXPECT_EQ(ca.flag0, -1);
      EXPECT_EQ(ca.flag1, 1);
      bool shared = false;
      for (const Cut& cb : b.cuts)
        shared = shared || (Length(cb.point - ca.point) <= 1e-6 &&
                            cb.vertex.index == ca.vertex.index && cb.vertex.kind == 3);
      EXPECT_TRUE(shared) << row.name;
    }
  }
  // The crossing's cuts lie at the crossing, on both lines.
  SegPtr l1 = Line({0, 0, 0}, {2, 2, 0}), l2 = Line({0, 2, 0}, {2, 0, 0});
  Edge a(l1.get()), b(l2.get());
  NewPntCnt counter;
  EXPECT_EQ(a.Intersect(counter, b, 1e-6), 1);
  EXPECT_EQ(a.cuts[0].point, (V3{1, 1, 0}));
  EXPECT_EQ(a.cuts[0].param, 0.5);
  EXPECT_EQ(a.cuts[0].vertex.index, 0);
  // Again: the cuts are there already; no new number.
  EXPECT_EQ(a.Intersect(counter, b, 1e-6), 1);
  EXPECT_EQ(Cuts(a), 1);
  EXPECT_EQ(counter.count, 1);
  // Boxes apart refuse the pair; an invalid box refuses nothing.
  SegPtr far = Line({5, 5, 0}, {6, 4, 0});
  Edge c(far.get());
  EXPECT_EQ(a.Intersect(counter, c, 1e-6), 0);
  // A T-junction counts once.
  SegPtr top = Line({0, 0, 0}, {2, 0, 0}), stem = Line({1, 0, 0}, {1, 2, 0});
  Edge t1(top.get()), t2(stem.get());
  EXPECT_EQ(t1.Intersect(counter, t2, 1e-6), 1);
  EXPECT_EQ(Cuts(t1), 1);
  EXPECT_EQ(t2.cuts[0].param, 0);
}

TEST(SegCutEdg, CutListsStayOrdered) {
  SegPtr l = Line({0, 0, 0}, {4, 0, 0}, 3, 1, 3, 2);
  Edge e(l.get());
  Cut out = Cut::Fresh();
  // The start of an open segment takes its point reference.
  EXPECT_EQ(Edge::AddCutAtPoint(e, out, {1e-12, 0, 0}, 1e-9, 0), 0);
  EXPECT_EQ(out.param, 0);
  EXPECT_EQ(out.vertex.index, 1);
  Edge::InsertCut(e, out, 0);
  Cut again = Cut::Fresh();
  EXPECT_EQ(Edge::AddCutAtPoint(e, again, {0, 0, 0}, 0, 0), -1);
  EXPECT_EQ(again.vertex.index, 1);
  // Insertions in any order keep the list ascending; a point within 1e-10
  // of a cut is that cut.
  for (double t : {0.75, 0.25, 0.5, 0.6, 0.1}) {
    Cut c = Cut::Fresh();
    const int at = Edge::AddCutAtPoint(e, c, {4 * t, 0, 0}, t, 0);
    ASSERT_GE(at, 0);
    Edge::InsertCut(e, c, at);
  }
  const int n = Cuts(e);
  Cut dup = Cut::Fresh();
  EXPECT_EQ(Edge::AddCutAtPoint(e, dup, {2 + 5e-11, 0, 0}, 0.5, 0), -1);
  EXPECT_EQ(dup.param, 0.5);
  EXPECT_EQ(Cuts(e), n);
  Cut end = Cut::Fresh();
  EXPECT_EQ(Edge::AddCutAtPoint(e, end, {4, 0, 0}, 1, 0), n);
  Edge::InsertCut(e, end, n);
  for (int i = 1; i < Cuts(e); ++i) EXPECT_LT(e.cuts[i - 1].param, e.cuts[i].param);
  DynamicArray<std::int32_t> list;
  for (int v : {5, 2, 9, 2, 5, 0}) InsertSorted(list, v);
  EXPECT_EQ(std::vector<std::int32_t>(list.begin(), list.end()),
            (std::vector<std::int32_t>{0, 2, 5, 9}));
}

namespace {

// A cubic graph y(x) whose control points advance in x, and its mirror
// image in the x axis.
Spline Graph(double sign) {
  return Spline("graph", 3, {0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1},
                {{0, sign * 1, 0},
                 {1, sign * -1, 0},
                 {2, sign * 1, 0},
                 {3, sign * -1.5, 0},
                 {4, sign * 1, 0},
                 {5, sign * -1, 0},
                 {6, sign * 0.5, 0},
                 {7, sign * 0.7, 0}});
}

SegPtr AsKind(const Spline& s, int kind) {
  auto b = std::make_unique<BSeg3<double>>();
  b->points.Copy(s.pts);
  b->knots.Assign(s.knots);
  b->UpdateBounds();
  if (kind == 1) return b;
  SegPtr n(Seg3<double>::CopyAsKind(*b, 2, 0));
  n->UpdateBounds();
  return n;
}

}  // namespace

TEST(SegCutEdg, CurvesMeetOnTheAxis) {
  const double tol = 1e-7;
  for (int kind : {1, 2}) {
    SegPtr up = AsKind(Graph(1), kind), down = AsKind(Graph(-1), kind);
    // The sign changes of y along the curve.
    int changes = 0;
    double last = At(*up, 0).y;
    for (int i = 1; i <= 20000; ++i) {
      const double y = At(*up, i / 20000.0).y;
      if ((y > 0) != (last > 0)) ++changes;
      last = y;
    }
    ASSERT_GT(changes, 3);
    Edge a(up.get()), b(down.get());
    NewPntCnt counter;
    DynamicArray<std::int32_t> numbers;
    IntSegApprox<double> strategy(tol);
    EXPECT_EQ(Edge::IntersectPair(strategy, counter, &numbers, a, b), changes) << kind;
    EXPECT_EQ(counter.count, changes) << kind;
    EXPECT_EQ(numbers.GetCount(), changes);
    ASSERT_EQ(Cuts(a), changes) << kind;
    ASSERT_EQ(Cuts(b), changes) << kind;
    for (int i = 0; i < changes; ++i) {
      EXPECT_LE(std::fabs(a.cuts[i].point.y), tol) << kind;
      EXPECT_LE(Length(At(*up, a.cuts[i].param) - a.cuts[i].point), 1e-12);
      Foot foot = Foot::Fresh();
      ASSERT_TRUE(down->FootPoint(foot, a.cuts[i].point, 1, 1e-12));
      EXPECT_LE(foot.dist, tol);
      EXPECT_EQ(a.cuts[i].vertex.kind, 3);
      EXPECT_EQ(a.cuts[i].vertex.index, b.cuts[i].vertex.index);
      EXPECT_LE(Length(a.cuts[i].point - b.cuts[i].point), tol);
      if (i > 0) {
        EXPECT_LT(a.cuts[i - 1].param, a.cuts[i].param);
      }
    }
    // Running again finds the same points and adds nothing.
    EXPECT_EQ(Edge::IntersectPair(strategy, counter, nullptr, a, b), changes);
    EXPECT_EQ(Cuts(a), changes);
    EXPECT_EQ(counter.count, changes);
  }
}

TEST(SegCutEdg, SharedEndsTouchesAndArcs) {
  // Two curves that only share their numbered first point.
  SegPtr a = AsKind(Spline("a", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 3, 0}}), 1);
  SegPtr b = AsKind(Spline("b", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {2, 1, 0}, {3, -1, 0}}), 2);
  for (Seg3<double>* s : {a.get(), b.get()}) {
    s->GetPointRef(0)->kind = 3;
    s->GetPointRef(0)->index = 12;
  }
  Edge ea(a.get()), eb(b.get());
  NewPntCnt counter;
  EXPECT_EQ(ea.Intersect(counter, eb, 1e-6), 0);
  EXPECT_EQ(Cuts(ea), 0);
  EXPECT_EQ(counter.count, 0);

  // A parabola touching a line at its lowest point.
  SegPtr cup = AsKind(Spline("cup", 2, {0, 0, 0, 1, 1, 1}, {{-1, 1, 0}, {0, -1, 0}, {1, 1, 0}}), 1);
  SegPtr floor = Line({-2, 0, 0}, {2, 0, 0});
  Edge ec(cup.get()), ef(floor.get());
  // The curve stays within tol of the line over a stretch around the
  // touch; each range pair settles somewhere on it, and it is one touch.
  const int touches = ec.Intersect(counter, ef, 1e-6);
  EXPECT_EQ(touches, 1);
  ASSERT_EQ(Cuts(ec), touches);
  ASSERT_EQ(Cuts(ef), touches);
  for (const Cut& c : ec.cuts) {
    EXPECT_NEAR(c.point.x, 0, 1e-3);
    EXPECT_LE(std::fabs(c.point.y), 1e-6);
  }

  // A quarter arc against a line through its centre.
  NSeg3<double> arc;
  arc.InitArc({1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  SegPtr diagonal = Line({0, 0, 0}, {2, 2, 0});
  Edge earc(&arc), ed(diagonal.get());
  EXPECT_EQ(ed.Intersect(counter, earc, 1e-9), 1);
  ASSERT_EQ(Cuts(earc), 1);
  EXPECT_NEAR(Length(earc.cuts[0].point), 1, 1e-9);
  EXPECT_NEAR(earc.cuts[0].point.x, std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(ed.cuts[0].param, std::sqrt(0.5) / 2, 1e-9);
}

TEST(SegCutEdg, RangeDebugDrawing) {
  SegRange<double> r;
  r.startRay = {{0, 0, 0}, {1, 1, 0}};
  r.endRay = {{2, 0, 0}, {1, -1, 0}};
  RecordingVpt vpt;
  SegRange<double>::DrawDebug(r, vpt, 7, 1);
  ASSERT_EQ(vpt.calls.size(), 1u);
  EXPECT_EQ(vpt.calls[0], "Dotted2D 0 0 20 0 | 4 0 7");
  r.obb.Set(r.startRay, r.endRay);
  ASSERT_TRUE(r.obb.valid);
  vpt.calls.clear();
  SegRange<double>::DrawDebug(r, vpt, 7, 2);
  ASSERT_EQ(vpt.calls.size(), 5u);
  EXPECT_EQ(vpt.calls[1], "Dotted2D 40 0 20 -20 | 4 0 7");
  // Overlap of two oriented boxes, each in the other's frame.
  SegObb3<double> o, p, q;
  o.Set(r.startRay, r.endRay);
  p.Set({{1, 0.5, 0}, {1, -1, 0}}, {{3, 0.5, 0}, {1, 1, 0}});
  q.Set({{0, 5, 0}, {1, 1, 0}}, {{2, 5, 0}, {1, -1, 0}});
  EXPECT_TRUE(SegObb3<double>::Overlaps(o, p, 1e-9));
  EXPECT_FALSE(SegObb3<double>::Overlaps(o, q, 1e-9));
}

namespace {

// A planar cubic zigzag (z = 0) through n control points, shifted in x.
void Zigzag(BSeg3<double>& s, int n, double shift, double h) {
  s.SetPointCount(n);
  for (int i = 0; i < n; ++i) s.points[i].SetFree({i + shift, i % 2 == 0 ? -h : h, 0});
  s.knots.Init(3, false, n);
  s.UpdateBounds();
}

// The plain reference: both curves by de Boor as polylines of 400 chords per
// knot span, and the crossings of those polylines in the xy plane (the
// zigzags run in increasing x).
std::vector<V3> SampledCrossings(const BSeg3<double>& a, const BSeg3<double>& b) {
  auto polyline = [](const BSeg3<double>& s) {
    std::vector<double> knots;
    for (int i = 0; i < s.knots.GetCount(); ++i) knots.push_back(s.knots[i]);
    std::vector<deboor::Pt> pts;
    for (int i = 0; i < s.GetPointCount(); ++i) {
      V3 p;
      s.GetControlPoint(p, i);
      pts.push_back({p.x, p.y, p.z});
    }
    const int steps = 400 * (s.GetPointCount() - 3);
    std::vector<V3> out;
    for (int k = 0; k <= steps; ++k) {
      const double t = knots.front() + (knots.back() - knots.front()) * k / steps;
      const deboor::Pt q = deboor::Point(knots, pts, 3, t);
      out.push_back({q[0], q[1], q[2]});
    }
    return out;
  };
  const std::vector<V3> pa = polyline(a), pb = polyline(b);
  std::vector<V3> found;
  // Both polylines run in increasing x: only chords that share x can cross.
  std::size_t from = 0;
  for (std::size_t i = 0; i + 1 < pa.size(); ++i) {
    const double lo = std::min(pa[i].x, pa[i + 1].x), hi = std::max(pa[i].x, pa[i + 1].x);
    while (from + 1 < pb.size() && std::max(pb[from].x, pb[from + 1].x) < lo) ++from;
    for (std::size_t j = from; j + 1 < pb.size() && std::min(pb[j].x, pb[j + 1].x) <= hi; ++j) {
      const V3 u = pa[i + 1] - pa[i], v = pb[j + 1] - pb[j], w = pb[j] - pa[i];
      const double det = u.x * v.y - u.y * v.x;
      if (det == 0) continue;
      const double s = (w.x * v.y - w.y * v.x) / det, t = (w.x * u.y - w.y * u.x) / det;
      if (s >= 0 && s < 1 && t >= 0 && t < 1) found.push_back(pa[i] + s * u);
    }
  }
  return found;
}

}  // namespace

// Zigzags half a step apart cross once per span: the cuts lie where the
// sampled reference crosses, and a tree rebuilt in kept storage (after the
// segment changed and changed back) cuts them at exactly the same points.
TEST(SegCutEdg, ZigzagCrossingsMatchTheSampledReferenceAfterRebuilds) {
  for (int n : {5, 16, 40}) {
    SCOPED_TRACE(n);
    BSeg3<double> a, b;
    Zigzag(a, n, 0, 1);
    Zigzag(b, n, 0.5, 1);
    const std::vector<V3> expected = SampledCrossings(a, b);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(n - 2));  // one per inner span
    std::vector<std::vector<Cut>> runs;
    for (int run = 0; run < 3; ++run) {
      if (run == 1) {
        a.UpdateBounds();  // the same trees again, in the storage they leave
        b.UpdateBounds();
      } else if (run == 2) {
        Zigzag(a, n + 7, 0.25, 3);  // other trees in the kept storage first
        Zigzag(b, n / 2 + 4, 0, 0.5);
        NewPntCnt scratch;
        SegCutEdg<double> oa(&a), ob(&b);
        oa.IntersectNoBox(scratch, ob, 1e-7);
        Zigzag(a, n, 0, 1);
        Zigzag(b, n, 0.5, 1);
      }
      SegCutEdg<double> ea(&a), eb(&b);
      NewPntCnt counter;
      EXPECT_EQ(ea.IntersectNoBox(counter, eb, 1e-7), static_cast<int>(expected.size()));
      ASSERT_EQ(ea.cuts.GetCount(), static_cast<int>(expected.size()));
      std::vector<Cut> cuts;
      for (const Cut& c : ea.cuts) {
        double best = 1e9;
        for (const V3& e : expected) best = std::min(best, Length(e - c.point));
        EXPECT_LT(best, 1e-4) << c.param;
        cuts.push_back(c);
      }
      runs.push_back(cuts);
    }
    for (int run = 1; run < 3; ++run) {
      for (std::size_t k = 0; k < runs[0].size(); ++k) {
        EXPECT_EQ(runs[run][k].param, runs[0][k].param) << run;
        EXPECT_EQ(runs[run][k].point, runs[0][k].point) << run;
      }
    }
  }
}
