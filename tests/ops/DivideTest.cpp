// The divide operation: piece counts, the pieces of curve edges, faces and
// their shared edges, connecting lines, drawing and snapshots.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cell/TestCrc.h"
#include "element/PolygonIsland.h"
#include "element/TriangleFixture.h"
#include "geom/GeomConst.h"
#include "geom/RecordingVpt.h"
#include "model/VaultObj.h"
#include "ops/DivEdgNurbs.h"
#include "ops/ModelFixtures.h"
#include "options/DivEdgOpt.h"
#include "options/OptionEnums.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

// The selection flag handed to the operation by the tests whose sources are polylines, curves or
// circles; kSurfaces takes its place where the sources are faces.
constexpr std::int32_t kCurves = 2;
constexpr std::int32_t kSurfaces = 252;

// The tests fill this by position, so the order of the fields is part of every case table. {1, 0,
// 4, 2.0} means mode 1, no joins, count 4, distance 2.0, with the label switches left at their
// defaults; inserting or moving a field would silently change the cases.
struct Opts {
  // Mode 0 divides by count and mode 1 by distance; the cases below expect mode 2 to divide
  // nothing. In mode 1 the count is still set but has no effect on the expected pieces.
  int mode = 0;
  int con = 0;
  int count = 4;
  double dist = 0;
  int showCount = 1;
  int showDist = 0;
};

// The caller has to keep the returned options alive as long as the operation is to use them: the
// operation does not keep a copy, and once they are destroyed it draws nothing and rebuilds to an
// empty result.
std::unique_ptr<DivEdgOpt> MakeOpt(const Opts& o) {
  auto opt = std::make_unique<DivEdgOpt>();
  *opt->MemberValue<ec_DivEdgMode>(DivEdgOpt::kMode)->ValuePtr() = o.mode;
  opt->MemberValue<IntCell>(DivEdgOpt::kConMode)->Set(o.con);
  opt->MemberValue<IntCell>(DivEdgOpt::kCount)->Set(o.count);
  opt->MemberValue<DblCell>(DivEdgOpt::kDistance)->Set(o.dist);
  opt->MemberValue<IntCell>(DivEdgOpt::kShowCount)->Set(o.showCount);
  opt->MemberValue<IntCell>(DivEdgOpt::kShowDist)->Set(o.showDist);
  return opt;
}

// An open polyline along x whose segments have the given lengths.
std::unique_ptr<Nurbs> Chain(const std::vector<double>& lengths) {
  // Running sums of the lengths give the points, so n lengths make n + 1 points and n edges of one
  // element. {5, 4.8, 0.8} puts points at x = 0, 5, 9.8 and 10.6.
  auto m = std::make_unique<Nurbs>();
  std::vector<V3> pts{{0, 0, 0}};
  for (double l : lengths) pts.push_back(pts.back() + V3{l, 0, 0});
  opsfix::Polyline(*m, pts, false);
  return m;
}

// Addresses edge k in loop 0 of element e. The result is not checked here, and the callers
// dereference it at once, so e and k must be in range.
const Seg* EdgeSeg(const Nurbs& m, std::int32_t e, std::int32_t k) {
  return m.elements[e]->GetEdgeSeg(EdgTopo{e, 0, k});
}

V3 FirstPos(const Seg& s) {
  return s.GetPoint(0)->Pos();
}
V3 LastPos(const Seg& s) {
  return s.GetPoint(s.GetPointCount() - 1)->Pos();
}

// The tolerance is an absolute distance and includes its limit. A NaN coordinate makes the
// comparison false, so a broken position fails a test that expects a match.
bool Near(const V3& a, const V3& b, double tol = 1e-9) {
  return Length(a - b) <= tol;
}

// The straight joins the operation appended after element `first`, as
// (start, end) pairs.
std::vector<std::pair<V3, V3>> Joins(const Nurbs& r, std::int32_t first) {
  // Relies on joins being appended behind the replaced curves, and reads just edge 0 of each
  // element, which is enough for a join that is one straight segment.
  std::vector<std::pair<V3, V3>> out;
  for (std::int32_t i = first; i < r.elements.GetCount(); ++i) {
    const Seg* s = EdgeSeg(r, i, 0);
    out.emplace_back(FirstPos(*s), LastPos(*s));
  }
  return out;
}

// Accepts either direction, because the tests fix which ends are connected and not which end a
// join starts from. It does not notice duplicates; the caller covers those by checking the element
// count first.
bool HasJoin(const std::vector<std::pair<V3, V3>>& joins, const V3& a, const V3& b) {
  for (const auto& j : joins)
    if ((Near(j.first, a) && Near(j.second, b)) || (Near(j.first, b) && Near(j.second, a)))
      return true;
  return false;
}

// Counts point records, not users of a point: 1 proves that neighbours share a single record, 2
// would reveal a duplicate, and 0 shows that nothing was created there.
std::int32_t PointsAt(const Nurbs& m, const V3& p) {
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < m.points.GetCount(); ++i)
    if (Near(curvefix::PosOf(m, i), p)) ++n;
  return n;
}

// In distance mode the piece count is the length over the distance, rounded to nearest with halves
// going up, and at least 1. For distance 4, lengths 10, 9 and 1 give 2.5, 2.25 and 0.25, hence 3,
// 2 and 1 pieces. Useless distances and requests past the budget fall back to one piece per edge
// instead of failing or being clamped to the limit.
TEST(DivEdgNurbs, PieceCountsFollowModeCountDistanceAndBudget) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    Opts opts;
    std::vector<double> lengths;
    // One expected count per entry of lengths; its size also drives the loop over the edges, so a
    // shorter list would leave edges unchecked.
    std::vector<std::uint32_t> counts;
  };
  const Case cases[] = {
      {"count 1 keeps the segments", {0, 0, 1}, {1, 2}, {1, 1}},
      {"count 0 gives one piece", {0, 0, 0}, {1, 2}, {1, 1}},
      {"count -3 gives one piece", {0, 0, -3}, {1, 2}, {1, 1}},
      {"count 3", {0, 0, 3}, {1, 2}, {3, 3}},
      {"distance 2: 2.5, 2.4 and 0.4 times", {1, 0, 4, 2.0}, {5, 4.8, 0.8}, {3, 2, 1}},
      {"distance 4: lengths 10, 9, 1", {1, 0, 4, 4.0}, {10, 9, 1}, {3, 2, 1}},
      {"mode 2 divides nothing", {2, 0, 4, 1.0}, {1, 2}, {1, 1}},
      {"distance 0", {1, 0, 4, 0.0}, {1, 2}, {1, 1}},
      {"distance -1", {1, 0, 4, -1.0}, {1, 2}, {1, 1}},
      {"distance NaN", {1, 0, 4, nan}, {1, 2}, {1, 1}},
      {"count past the budget", {0, 0, 2147483647}, {1, 2}, {1, 1}},
      {"distance 1e-300 past the budget", {1, 0, 4, 1e-300}, {1, 2}, {1, 1}},
  };
  for (const Case& c : cases) {
    auto src = Chain(c.lengths);
    auto opt = MakeOpt(c.opts);
    DivEdgNurbs op(*src, kCurves, *opt, kDefaultTolerance);
    // Two totals are kept because an undivided edge still adds one edge to the result curve but no
    // output edge. Counts {3, 2, 1} make 6 edges in the curve and 5 output edges.
    std::int32_t pieces = 0, outputs = 0;
    for (std::size_t k = 0; k < c.counts.size(); ++k) {
      const EdgTopo e{0, 0, static_cast<std::int32_t>(k)};
      EXPECT_EQ(op.PieceCountOf(e), c.counts[k]) << c.what << " edge " << k;
      pieces += static_cast<std::int32_t>(c.counts[k]);
      if (c.counts[k] >= 2) outputs += static_cast<std::int32_t>(c.counts[k]);
    }
    // Divided or not, the curve is replaced by its result.
    ASSERT_EQ(op.elements.GetCount(), 1) << c.what;
    EXPECT_EQ(op.elements[0]->EdgeCount(0), pieces) << c.what;
    EXPECT_EQ(op.resultEdges.GetCount(), outputs) << c.what;
    ASSERT_EQ(op.GetSourceElements().GetCount(), 1) << c.what;
    EXPECT_EQ(op.GetSourceElements()[0], 0) << c.what;
  }
}

// The budget applies to the sum over the edges. 1 001 edges times 1 000 pieces is 1 001 000 and is
// refused, although the second half shows that 1 000 pieces on a single edge are accepted.
TEST(DivEdgNurbs, BudgetCountsAllEdgesOfOneDivision) {
  // 1 001 edges of 1 000 pieces pass the budget: nothing is divided.
  auto many = Chain(std::vector<double>(1001, 1.0));
  auto opt = MakeOpt({0, 0, 1000});
  DivEdgNurbs over(*many, kCurves, *opt, kDefaultTolerance);
  ASSERT_EQ(over.elements.GetCount(), 1);
  EXPECT_EQ(over.elements[0]->EdgeCount(0), 1001);
  EXPECT_EQ(over.resultEdges.GetCount(), 0);
  // An edge from the middle of the chain shows that the whole division is dropped, not just the
  // edges beyond the point where the budget runs out.
  EXPECT_EQ(over.PieceCountOf(EdgTopo{0, 0, 500}), 1u);
  // 1 000 pieces on one edge are within it.
  auto one = Chain({1.0});
  DivEdgNurbs within(*one, kCurves, *opt, kDefaultTolerance);
  ASSERT_EQ(within.elements.GetCount(), 1);
  EXPECT_EQ(within.elements[0]->EdgeCount(0), 1000);
  EXPECT_EQ(within.resultEdges.GetCount(), 1000);
}

// Curves whose edges are divided into n pieces: a line, a cubic, a rational
// quarter arc and a closed circle of four arcs.
std::unique_ptr<Nurbs> CurveModel(int kind) {
  // The circle fixture fills the model by itself, so this kind returns before the shared step that
  // wraps a single segment into a curve.
  if (kind == 3) {
    auto m = std::make_unique<Nurbs>();
    opsfix::Circle(*m, 1, 2, 3);
    return m;
  }
  auto m = curvefix::Model({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}});
  // Kinds 0 to 2 each set this; any other value that gets here would leave it null and pass it on
  // to the curve.
  Seg* s = nullptr;
  if (kind == 0) s = curvefix::Line(*m, 0, 3);
  if (kind == 1) s = curvefix::Cubic(*m, 0, 1, 2, 3);
  if (kind == 2) {
    auto arc = curvefix::Model({{2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    // The arc has its own three points, so the model must be replaced before the segment is built:
    // Quarter takes its point indices 0, 1 and 2 from the model it is given.
    m = std::move(arc);
    s = opsfix::Quarter(*m, 0, 1, 2);
  }
  m->elements.Append(curvefix::Curve(*m, {s}, false).release());
  return m;
}

// Checks each division by arc length, so the same assertions hold for straight, polynomial and
// rational segments. The index in names has to match the kind that CurveModel expects.
TEST(DivEdgNurbs, CurvePiecesAreEqualAndCoverTheSourceInOrder) {
  const char* names[] = {"line", "cubic", "rational arc", "circle"};
  for (int kind = 0; kind < 4; ++kind) {
    for (int n : {1, 2, 3, 7}) {
      const std::string what = std::string(names[kind]) + " n " + std::to_string(n);
      auto src = CurveModel(kind);
      auto opt = MakeOpt({0, 0, n});
      DivEdgNurbs op(*src, kCurves, *opt, kDefaultTolerance);
      ASSERT_EQ(op.elements.GetCount(), 1) << what;
      const Element& res = *op.elements[0];
      const std::int32_t segs = src->elements[0]->EdgeCount(0);
      ASSERT_EQ(res.EdgeCount(0), segs * n) << what;
      for (std::int32_t k = 0; k < segs; ++k) {
        // The interval locates the output edges of one source edge. When every edge is divided
        // into n they are numbered consecutively, so for n = 3 source edge 2 starts at 6 and has
        // 3. An undivided edge has no output edges and reports first -1 and count 0.
        const Interval iv = op.IntervalOf(EdgTopo{0, 0, k});
        EXPECT_EQ(iv.first, n >= 2 ? k * n : -1) << what;
        EXPECT_EQ(iv.count, n >= 2 ? n : 0) << what;
        const Seg& s = *EdgeSeg(*src, 0, k);
        const double total = s.Length();
        double sum = 0;
        for (int i = 0; i < n; ++i) {
          // Pieces follow the source order in the result curve, so piece i of source segment k is
          // edge k * n + i, also when n is 1.
          const Seg& p = *EdgeSeg(op, 0, k * n + i);
          const double len = p.Length();
          sum += len;
          EXPECT_NEAR(len, total / n, 1e-6 * total) << what << " piece " << i;
          // Samples of the piece lie where the source is at the same arc
          // length: on the source, in order, without gap or overlap.
          for (double f : {0.0, 0.3, 0.7, 1.0}) {
            V3 a{0, 0, 0}, b{0, 0, 0};
            // Both points are looked up by length because a piece need not run through its
            // parameter at the same pace as the source. With n = 2, i = 1 and f = 0.3 the source
            // is sampled at 0.5 + 0.15 = 0.65 of its length.
            p.PointAt(a, p.ParamAtLength(f * len));
            s.PointAt(b, s.ParamAtLength(i * total / n + f * len));
            EXPECT_LE(Length(a - b), kDefaultTolerance) << what << " piece " << i << " at " << f;
          }
        }
        // Lengths are quadrature estimates: the whole curve's carries more
        // error than its pieces'.
        EXPECT_NEAR(sum, total, 1e-8 * total) << what;
      }
      // Consecutive pieces share one result point; a closed curve closes.
      const std::int32_t m = res.EdgeCount(0);
      // An open curve of m pieces has m - 1 joints, while a closed one has m, the last leading
      // back to edge 0. The circle cut with n = 3 has 12 pieces, and joint 11 compares piece 11
      // with piece 0.
      for (std::int32_t i = 0; i + 1 < m || (res.IsClosed() && i < m); ++i) {
        const Seg& a = *EdgeSeg(op, 0, i);
        const Seg& b = *EdgeSeg(op, 0, (i + 1) % m);
        const std::int32_t ia = a.GetPoint(a.GetPointCount() - 1)->index;
        // Without this check two ends that both lack a point, with equal negative indices, would
        // pass as shared.
        EXPECT_GE(ia, 0) << what;
        EXPECT_EQ(ia, b.GetPoint(0)->index) << what << " joint " << i;
      }
    }
  }
}

// Two quads with a common edge have seven distinct edges, so halving them gives 6 + 7 = 13 points.
// Dividing the common edge once per face would leave two records at its middle and 14 points.
TEST(DivEdgNurbs, SharedEdgeOfTwoFacesIsDividedOnce) {
  auto src = opsfix::TwoQuads();
  auto opt = MakeOpt({0, 0, 2});
  DivEdgNurbs op(*src, kSurfaces, *opt, kDefaultTolerance);
  ASSERT_EQ(op.elements.GetCount(), 2);
  // Six corners and one new point on each of the seven distinct edges.
  EXPECT_EQ(op.points.GetCount(), 13);
  EXPECT_EQ(PointsAt(op, {1, 0.5, 0}), 1);
  std::int32_t users = 0;
  for (const Element* e : op.elements) {
    EXPECT_EQ(e->GetTypeId(), kTypePolygonIsland);
    // Walks the corners of each result loop, to prove that the one midpoint is used by both faces
    // and not just present in the point table.
    for (std::int32_t j = 0; j < e->EdgeCount(0); ++j) {
      PntTopo at;
      at.edgI = j;
      V3 p{0, 0, 0};
      e->GetPointPos(p, at);
      if (Near(p, {1, 0.5, 0})) ++users;
    }
  }
  EXPECT_EQ(users, 2);
  // Every result edge that ends on a new point is an output edge: 4 + 4.
  EXPECT_EQ(op.resultEdges.GetCount(), 16);
}

// Division points become corners of the outline, and a triangle has no room for more than three,
// so the result is a polygon island with 3 * 3 = 9 corners in one loop.
TEST(DivEdgNurbs, TriangleBecomesIslandWithEqualSteps) {
  auto src = trifix::FourPoints();
  src->elements.Append(trifix::Tri(*src, 0, 1, 2).release());
  auto opt = MakeOpt({0, 0, 3});
  DivEdgNurbs op(*src, kSurfaces, *opt, kDefaultTolerance);
  ASSERT_EQ(op.elements.GetCount(), 1);
  const Element& isl = *op.elements[0];
  ASSERT_EQ(isl.GetTypeId(), kTypePolygonIsland);
  ASSERT_EQ(isl.LoopCount(), 1);
  ASSERT_EQ(isl.EdgeCount(0), 9);
  const V3 c[3] = {curvefix::PosOf(*src, 0), curvefix::PosOf(*src, 1), curvefix::PosOf(*src, 2)};
  for (std::int32_t j = 0; j < 9; ++j) {
    // j / 3 picks the source edge and j % 3 the step along it; the modulo closes the triangle.
    // Corner 7 lies on the edge from corner 2 back to corner 0, one third of the way.
    const V3 a = c[j / 3], b = c[(j / 3 + 1) % 3];
    PntTopo at;
    at.edgI = j;
    V3 p{0, 0, 0};
    isl.GetPointPos(p, at);
    EXPECT_TRUE(Near(p, a + (b - a) * ((j % 3) / 3.0))) << "corner " << j;
  }
}

// A freeform face is copied without division, and that also blocks the edge it shares with the
// quad: dividing it on one side only would give the neighbours different points along their common
// border.
TEST(DivEdgNurbs, FreeformSurfaceStaysWholeAndItsSharedEdgeUndivided) {
  auto src = opsfix::PatchBesideQuad();
  auto opt = MakeOpt({0, 0, 3});
  DivEdgNurbs op(*src, kSurfaces, *opt, kDefaultTolerance);
  ASSERT_EQ(op.elements.GetCount(), 2);
  // The patch counts as a replaced source too, although its copy has the same grid and knots.
  EXPECT_EQ(op.GetSourceElements().GetCount(), 2);
  const auto& before = static_cast<const BezierSurface&>(*src->elements[0]);
  ASSERT_EQ(op.elements[0]->GetTypeId(), kTypeBezierSurface);
  const auto& after = static_cast<const BezierSurface&>(*op.elements[0]);
  // Sizes are asserted before the loops so that a wrong grid or knot count ends the test instead
  // of indexing past the end of the result.
  ASSERT_EQ(after.GetPointCountU(), before.GetPointCountU());
  ASSERT_EQ(after.GetPointCountV(), before.GetPointCountV());
  for (std::int32_t i = 0; i < before.GetPointCountU(); ++i)
    for (std::int32_t j = 0; j < before.GetPointCountV(); ++j)
      EXPECT_TRUE(Near(after.grid(i, j).Pos(), before.grid(i, j).Pos()));
  ASSERT_EQ(after.knotU.GetCount(), before.knotU.GetCount());
  ASSERT_EQ(after.knotV.GetCount(), before.knotV.GetCount());
  for (std::int32_t i = 0; i < before.knotU.GetCount(); ++i)
    EXPECT_EQ(after.knotU[i], before.knotU[i]);
  for (std::int32_t i = 0; i < before.knotV.GetCount(); ++i)
    EXPECT_EQ(after.knotV[i], before.knotV[i]);
  // Edge 3 of the quad is the one it shares with the patch and stays whole; edge 1 is free and
  // takes the requested three pieces. The outline therefore has 3 * 3 + 1 = 10 edges.
  EXPECT_EQ(op.PieceCountOf(EdgTopo{1, 0, 3}), 1u);
  EXPECT_EQ(op.PieceCountOf(EdgTopo{1, 0, 1}), 3u);
  // The quad's other three edges get two points each; the shared one none.
  ASSERT_EQ(op.elements[1]->EdgeCount(0), 10);
  EXPECT_EQ(PointsAt(op, {1, 1.0 / 3, 0}), 0);
  EXPECT_EQ(PointsAt(op, {1, 2.0 / 3, 0}), 0);
}

// Joins link the ends of consecutive listed edges and, when the piece counts agree, also their
// matching division points. The second edge may be paired in reverse, as the right-angle case
// shows, where the start of the first goes to the end of the second.
TEST(DivEdgNurbs, ConnectJoinsConsecutiveCurveEdges) {
  struct Case {
    const char* what;
    std::vector<std::vector<V3>> polylines;
    std::vector<EdgTopo> edges;
    Opts opts;
    // Divide again, connecting, after a division without (distance mode).
    bool again;
    // The complete set of expected joins, each in either direction; an empty list demands that
    // none is made.
    std::vector<std::pair<V3, V3>> joins;
  };
  // In the case of unequal counts, lengths 3 and 4 at distance 1 give 3 and 4 pieces, so the inner
  // points have no one-to-one partners and only the two end joins remain. It is built without
  // connecting and then divided again with joins, which covers the explicit request as well as the
  // option.
  const Case cases[] = {
      {"a right angle runs opposite ways",
       {{{0, 0, 0}, {2, 0, 0}}, {{3, 0, 0}, {3, 2, 0}}},
       {{0, 0, 0}, {1, 0, 0}},
       {0, 1, 2},
       false,
       {{{0, 0, 0}, {3, 2, 0}}, {{2, 0, 0}, {3, 0, 0}}, {{1, 0, 0}, {3, 1, 0}}}},
      {"the same way",
       {{{0, 0, 0}, {2, 0, 0}}, {{0, 1, 0}, {2, 1.5, 0}}},
       {{0, 0, 0}, {1, 0, 0}},
       {0, 1, 2},
       false,
       {{{0, 0, 0}, {0, 1, 0}}, {{2, 0, 0}, {2, 1.5, 0}}, {{1, 0, 0}, {1, 1.25, 0}}}},
      {"counts 3 and 4 give the end joins only",
       {{{0, 0, 0}, {3, 0, 0}}, {{0, 1, 0}, {4, 1, 0}}},
       {{0, 0, 0}, {1, 0, 0}},
       {1, 0, 4, 1.0},
       true,
       {{{0, 0, 0}, {0, 1, 0}}, {{3, 0, 0}, {4, 1, 0}}}},
      {"ends on a common edge are not joined",
       {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
       {{0, 0, 0}, {0, 0, 1}},
       {0, 1, 2},
       false,
       {{{0.5, 0, 0}, {1.5, 0, 0}}}},
      {"a single edge", {{{0, 0, 0}, {2, 0, 0}}}, {{0, 0, 0}}, {0, 1, 3}, false, {}},
  };
  for (const Case& c : cases) {
    auto src = std::make_unique<Nurbs>();
    for (const auto& pl : c.polylines) opsfix::Polyline(*src, pl, false);
    DynamicArray<EdgTopo> list;
    for (const EdgTopo& e : c.edges) list.Add(e);
    auto opt = MakeOpt(c.opts);
    DivEdgNurbs op(*src, kCurves, list, *opt, kDefaultTolerance);
    if (c.again) op.Divide(true);
    // Each polyline is one element of the result, so this is both the number of replaced curves
    // and the index of the first join.
    const auto curves = static_cast<std::int32_t>(c.polylines.size());
    ASSERT_EQ(op.elements.GetCount(), curves + static_cast<std::int32_t>(c.joins.size())) << c.what;
    const auto joins = Joins(op, curves);
    for (const auto& j : c.joins) EXPECT_TRUE(HasJoin(joins, j.first, j.second)) << c.what;
    // Joins are not output edges; a rebuild never joins.
    const std::int32_t outputs = op.resultEdges.GetCount();
    // The count of output edges is taken while the joins are present and must be the same after
    // they are gone, which shows that they were not counted among the output edges.
    op.Rebuild();
    EXPECT_EQ(op.elements.GetCount(), curves) << c.what;
    EXPECT_EQ(op.resultEdges.GetCount(), outputs) << c.what;
  }
}

// Rebuilding twice would expose leftovers: a result that was not cleared first would grow from 13
// points to 26 and then 39.
TEST(DivEdgNurbs, RebuildStartsFromAnEmptyResult) {
  auto src = opsfix::TwoQuads();
  auto opt = MakeOpt({0, 0, 2});
  DivEdgNurbs op(*src, kSurfaces, *opt, kDefaultTolerance);
  const std::int32_t points = op.points.GetCount(), outputs = op.resultEdges.GetCount();
  for (int i = 0; i < 2; ++i) {
    op.Rebuild();
    EXPECT_EQ(op.elements.GetCount(), 2);
    EXPECT_EQ(op.points.GetCount(), points);
    EXPECT_EQ(op.resultEdges.GetCount(), outputs);
    EXPECT_EQ(op.GetSourceElements().GetCount(), 2);
  }
}

// The label shows the count really used, not the one requested: count 0 is drawn as 1, and length
// 8 at distance 3 gives 2.67, drawn as 3. Comparing the whole recorded list also catches extra
// calls and a changed order.
TEST(DivEdgNurbs, DrawsLabelsWithTheCountUsedAndMarkersAtOutputEdgeEnds) {
  struct Case {
    const char* what;
    Opts opts;
    std::string label;
    int pieces;
  };
  const Case cases[] = {
      {"count and length", {0, 0, 4, 0, 1, 1}, "4 x 2", 4},
      {"count only", {0, 0, 4, 0, 1, 0}, "4 x ", 4},
      {"count 0 labels the one piece", {0, 0, 0, 0, 1, 1}, "1 x 8", 1},
      {"distance mode", {1, 0, 4, 3.0, 1, 0}, "3 x ", 3},
  };
  for (const Case& c : cases) {
    auto src = Chain({8});
    auto opt = MakeOpt(c.opts);
    DivEdgNurbs op(*src, kCurves, *opt, kDefaultTolerance);
    RecordingVpt vpt;
    op.DrawAnnotations(vpt);
    // The same calls made by hand: the length text of the piece length,
    // the label centred at the edge's middle, then two markers per output
    // edge.
    RecordingVpt want;
    if (c.opts.showDist != 0) want.FormatDistance(8.0 / c.pieces);
    want.DrawText2D(want.WorldToScreen({4, 0, 0}), 8, c.label.c_str(), 0, 3);
    const double step = 8.0 / c.pieces;
    // An edge left in one piece is not an output edge and gets no markers. Inner division points
    // are drawn twice, once by each adjoining piece, so 4 pieces make 8 marker calls.
    if (c.pieces >= 2)
      for (int i = 0; i < c.pieces; ++i) {
        want.DrawPoint3D({i * step, 0, 0}, 4, 3);
        want.DrawPoint3D({(i + 1) * step, 0, 0}, 4, 3);
      }
    EXPECT_EQ(vpt.calls, want.calls) << c.what;
  }
}

// The kind of selection passed in decides what kind the operation hands back: elements for
// elements, points for points, edges for edges, and none for the whole model.
TEST(DivEdgNurbs, SelectionConstructorsLeaveTheirSelection) {
  // Elements: quad 0 and the shared edge of quad 1 are divided; only the
  // first result face has every edge an output edge.
  auto quads = opsfix::TwoQuads();
  auto opt = MakeOpt({0, 0, 2});
  DynamicArray<std::int32_t> picked;
  picked.Add(0);
  DivEdgNurbs byElem(*quads, kSurfaces, DivEdgNurbs::IndexKind::kElements, picked, *opt,
                     kDefaultTolerance);
  // Four edges of quad 0 plus the same common edge seen from quad 1, which is why edge 3 of quad 1
  // is divided while its edge 1 is not.
  EXPECT_EQ(byElem.edges.GetCount(), 5);
  EXPECT_EQ(byElem.PieceCountOf(EdgTopo{1, 0, 3}), 2u);
  EXPECT_EQ(byElem.PieceCountOf(EdgTopo{1, 0, 1}), 1u);
  ASSERT_NE(byElem.GetOwnedResult(), nullptr);
  // The class is checked before the cast because static_cast itself verifies nothing; a wrong kind
  // of selection stops the test here.
  ASSERT_EQ(byElem.GetOwnedResult()->ClassId(), DArElemICell::kClassId);
  const auto& elems = static_cast<const DArElemICell*>(byElem.GetOwnedResult())->array;
  ASSERT_EQ(elems.GetCount(), 1);
  EXPECT_EQ(elems[0], 0);

  // Points: the edges between listed points; their points come back in
  // order of first appearance, division points included.
  auto chain = Chain({2, 2, 2});
  DynamicArray<std::int32_t> pts;
  // The chain has points 0 to 3, so the listed ones enclose the first two edges and leave out the
  // third. Halving those gives five points at x = 0, 1, 2, 3 and 4.
  for (std::int32_t p : {0, 1, 2}) pts.Add(p);
  DivEdgNurbs byPoint(*chain, kCurves, DivEdgNurbs::IndexKind::kPoints, pts, *opt,
                      kDefaultTolerance);
  ASSERT_EQ(byPoint.edges.GetCount(), 2);
  ASSERT_EQ(byPoint.GetOwnedResult()->ClassId(), DArPntICell::kClassId);
  const auto& ids = static_cast<const DArPntICell*>(byPoint.GetOwnedResult())->array;
  ASSERT_EQ(ids.GetCount(), 5);
  for (std::int32_t i = 0; i < 5; ++i)
    EXPECT_TRUE(Near(curvefix::PosOf(byPoint, ids[i]), {1.0 * i, 0, 0})) << i;

  // Edges: a copy of the output edges.
  DynamicArray<EdgTopo> list;
  list.Add(EdgTopo{0, 0, 1});
  DivEdgNurbs byEdge(*chain, kCurves, list, *opt, kDefaultTolerance);
  ASSERT_EQ(byEdge.GetOwnedResult()->ClassId(), DArEtpCell::kClassId);
  const auto& out = static_cast<const DArEtpCell*>(byEdge.GetOwnedResult())->array;
  ASSERT_EQ(out.GetCount(), 2);
  // Edge 0 stays whole and keeps index 0 in the result, so the halves of source edge 1 are result
  // edges 1 and 2.
  EXPECT_EQ(out[0].edgI, 1);
  EXPECT_EQ(out[1].edgI, 2);
  // Whole model: no selection.
  DivEdgNurbs whole(*chain, kCurves, *opt, kDefaultTolerance);
  EXPECT_EQ(whole.GetOwnedResult(), nullptr);
}

// With both label switches off the markers are still drawn: two pieces with two ends each make
// four calls.
TEST(DivEdgNurbs, DrawsNothingWithoutOptionsOrLabelSwitches) {
  auto src = Chain({8});
  auto opt = MakeOpt({0, 0, 2, 0, 0, 0});
  DivEdgNurbs op(*src, kCurves, *opt, kDefaultTolerance);
  RecordingVpt markersOnly;
  op.DrawAnnotations(markersOnly);
  EXPECT_EQ(markersOnly.calls.size(), 4u);
  // The options are destroyed while the operation still lives; it has to notice that and not reach
  // for them.
  opt.reset();
  RecordingVpt none;
  op.DrawAnnotations(none);
  EXPECT_TRUE(none.calls.empty());
  // Without options a rebuild leaves the result empty.
  op.Rebuild();
  EXPECT_EQ(op.elements.GetCount(), 0);
  // Without the source model nothing is drawn either.
  auto gone = Chain({8});
  // Fresh options with both switches on, so that the empty drawing further down can come only from
  // the missing source.
  auto kept = MakeOpt({0, 0, 2, 0, 1, 1});
  DivEdgNurbs orphan(*gone, kCurves, *kept, kDefaultTolerance);
  gone.reset();
  RecordingVpt noSource;
  orphan.DrawAnnotations(noSource);
  EXPECT_TRUE(noSource.calls.empty());
}

// A class is identified by a checksum of its registered name, so changing the name changes the id
// that the registry looks up. An object created that way must start empty, without a source or
// options.
TEST(DivEdgNurbs, ClassRegistryAndSnapshot) {
  EXPECT_EQ(DivEdgNurbs::kClassId, TestCrc64We("DIVEDGNURBD"));
  EXPECT_EQ(DivEdgNurbs::kParentClassId, TestCrc64We("ETPNURBD"));
  EXPECT_STREQ(DivEdgNurbs::StaticClassName(), "DIVEDGNURBD");
  std::unique_ptr<Cell> made(ClassRegistry::Create(DivEdgNurbs::kClassId));
  ASSERT_NE(made, nullptr);
  auto* empty = static_cast<DivEdgNurbs*>(made.get());
  EXPECT_EQ(empty->SinceVersion(), 2020.0);
  EXPECT_EQ(empty->elements.GetCount(), 0);
  EXPECT_EQ(empty->edges.GetCount(), 0);

  auto src = Chain({2, 2});
  auto opt = MakeOpt({0, 0, 2});
  auto op = std::make_unique<DivEdgNurbs>(*src, kCurves, *opt, kDefaultTolerance);
  // The snapshot belongs to the caller and must own copies of what it holds, so that it can be
  // destroyed independently of the operation and the source.
  std::unique_ptr<VaultObj> v(op->NewVaultObj());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->tolerance, kDefaultTolerance);
  EXPECT_EQ(v->operationClass, DivEdgNurbs::kClassId);
  EXPECT_EQ(v->optionsClass, DivEdgOpt::kClassId);
  ASSERT_NE(v->holders[0].Get(), nullptr);
  EXPECT_NE(v->holders[0].Get(), opt.get());
  // Even though this operation was made for the whole model, the snapshot records its selection as
  // an edge list, here the two edges of the chain.
  EXPECT_EQ(v->selectionClass, DArEtpCell::kClassId);
  ASSERT_NE(v->holders[1].Get(), nullptr);
  EXPECT_EQ(static_cast<const DArEtpCell*>(v->holders[1].Get())->array.GetCount(), 2);
  // Copies of source and result, never the live models.
  for (int h : {3, 4}) {
    ASSERT_NE(v->holders[h].Get(), nullptr) << h;
    EXPECT_NE(v->holders[h].Get(), src.get()) << h;
    EXPECT_NE(v->holders[h].Get(), op.get()) << h;
  }
  EXPECT_EQ(static_cast<const Nurbs*>(v->holders[4].Get())->elements.GetCount(), 1);
  // Destroying the snapshot first means that the reads below would touch freed memory if it had
  // taken over either live model.
  v.reset();
  // Both still live (the sanitizers watch).
  EXPECT_EQ(op->elements.GetCount(), 1);
  EXPECT_EQ(src->elements.GetCount(), 1);
}

}  // namespace
