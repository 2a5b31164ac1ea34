// The transform results on small models built here: which points a selection
// moves, how far, which elements they touch, and the dragged curve point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArEtpTDCell.h"
#include "cell/DArPntICell.h"
#include "element/PointMoves.h"
#include "element/QuadFixture.h"
#include "geom/NSeg3.h"
#include "ops/ModelFixtures.h"
#include "support/RegistryRows.h"
#include "support/TransformFixtures.h"
#include "tools/ModifyNurbs.h"
#include "tools/MoveNurbs.h"

namespace {

using xformfix::ExpectNear;
using xformfix::ListCell;

using curvefix::PosOf;
using curvefix::V3;

// The three components differ in size or sign, so a mixed-up axis shows, and they are exact in
// binary, which lets the unweighted moves be compared with EXPECT_EQ.
const V3 kMove{0.25, -0.5, 2};

// Two squares sharing points 1 and 2 (elements 0: 0-1-2-3 and 1: 1-4-5-2),
// a free point 6, a bicubic patch over points 7 to 22 (element 2; its grid
// interior is 12, 13, 16, 17) and a line 23-24 (element 3).
std::unique_ptr<Nurbs> Mixed() {
  // The order of the appends fixes the indices used in the cases below: 6 points, 1 free one, 16
  // of the patch and 2 of the line make 25 points, and the elements are numbered 0 to 3. A point
  // or element inserted earlier shifts the expected lists.
  auto m = quadfix::TwoSquares();
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  m->elements.Append(quadfix::MakeQuad(*m, 1, 4, 5, 2).release());
  opsfix::AddPoint(*m, V3{9, 9, 9});
  opsfix::AddPatch(*m, opsfix::PointGrid(*m, 4, 4, 20), 3, 3);
  const std::int32_t a = opsfix::AddPoint(*m, V3{30, 0, 0});
  const std::int32_t b = opsfix::AddPoint(*m, V3{34, 0, 0});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, a, b)}, false).release());
  return m;
}

// Half-open: Range(0, 25, {6}) gives 0 to 24 without 6, already ascending like the lists it is
// compared with.
std::vector<std::int32_t> Range(std::int32_t first, std::int32_t end,
                                std::vector<std::int32_t> without = {}) {
  std::vector<std::int32_t> out;
  for (std::int32_t i = first; i < end; ++i)
    if (std::find(without.begin(), without.end(), i) == without.end()) out.push_back(i);
  return out;
}

// The moved source points, ascending.
std::vector<std::int32_t> Replaced(const PointMoves& m) {
  // Sorting keeps duplicates, so a point that was moved twice would make the list longer than the
  // expected one.
  std::vector<std::int32_t> out(m.replaces.begin(), m.replaces.end());
  std::sort(out.begin(), out.end());
  return out;
}

// Reads the per-element flags in index order, so the result is ascending and needs no sort.
std::vector<std::int32_t> Touched(const PointMoves& m) {
  std::vector<std::int32_t> out;
  for (std::int32_t e = 0; e < m.touched.GetCount(); ++e)
    if (m.touched[e] != 0) out.push_back(e);
  return out;
}

TEST(TransformResults, SelectionsMoveTheirPointsOnceAndTouchTheElementsUsingThem) {
  struct Case {
    const char* what;
    std::unique_ptr<Cell> cell;
    std::vector<std::int32_t> moved;
    std::vector<std::int32_t> touched;
    double weight;  // of every moved point
  };
  std::vector<Case> cases;
  cases.push_back({"no points: every point",
                   ListCell<DArPntICell, std::int32_t>({}),
                   Range(0, 25),
                   {0, 1, 2, 3},
                   1});
  cases.push_back({"listed points, one twice, a free one",
                   ListCell<DArPntICell, std::int32_t>({6, 1, 1}),
                   {1, 6},
                   {0, 1},
                   1});
  // The model holds points 0 to 24, so 25 is just past the end and -1 just before the start. A
  // list with nothing valid in it moves nothing; it does not count as the empty list, which means
  // every point.
  cases.push_back(
      {"points the model does not hold", ListCell<DArPntICell, std::int32_t>({25, -1}), {}, {}, 1});
  cases.push_back({"no elements: the element points, the free one stays",
                   ListCell<DArElemICell, std::int32_t>({}),
                   Range(0, 25, {6}),
                   {0, 1, 2, 3},
                   1});
  // Element 9 does not exist and is skipped. Points 1 and 2 belong to both squares and still
  // appear once.
  cases.push_back({"two squares sharing an edge",
                   ListCell<DArElemICell, std::int32_t>({0, 1, 9}),
                   Range(0, 6),
                   {0, 1},
                   1});
  // Points 12, 13, 16 and 17 lie on no boundary edge of the patch, and point 6 on no element, so a
  // selection by edges cannot reach them.
  cases.push_back({"no edges: the patch interior stays",
                   ListCell<DArEtpCell, EdgTopo>({}),
                   Range(0, 25, {6, 12, 13, 16, 17}),
                   {0, 1, 2, 3},
                   1});
  // Edge 1 of square 0 runs 1-2 and edge 3 of square 1 runs 2-1, so both name the same two points.
  // A square has no edge 7, and that entry adds nothing.
  cases.push_back({"the shared edge from both sides",
                   ListCell<DArEtpCell, EdgTopo>({{0, 0, 1}, {1, 0, 3}, {0, 0, 7}}),
                   {1, 2},
                   {0, 1},
                   1});
  // At parameter 0.25 the near end 23 has a share of 0.75 in the line's point. Moving it by 1 /
  // 0.75 of the move shifts that point by 0.75 / 0.75, the whole move, while point 24 stays.
  cases.push_back({"an edge parameter pulls the nearer end of the line",
                   ListCell<DArEtpTDCell, EdgTopoT<double>>({{3, 0, 0, 0.25}}),
                   {23},
                   {3},
                   1 / 0.75});
  // The list has an entry, so the rule for empty lists does not apply, and the NaN entry itself
  // selects no point.
  cases.push_back({"an edge parameter that is not finite",
                   ListCell<DArEtpTDCell, EdgTopoT<double>>(
                       {{3, 0, 0, std::numeric_limits<double>::quiet_NaN()}}),
                   {},
                   {},
                   1});
  cases.push_back({"no edge parameters: every point",
                   ListCell<DArEtpTDCell, EdgTopoT<double>>({}),
                   Range(0, 25),
                   {0, 1, 2, 3},
                   1});
  // A selection of an unknown kind moves nothing, unlike a known kind with an empty list.
  cases.push_back({"a cell of another class", std::make_unique<Cell>(), {}, {}, 1});

  for (const Case& c : cases) {
    auto m = Mixed();
    MoveNurbs r(*m, c.cell.get(), kMove);
    r.Rebuild();
    const PointMoves& mv = r.Moves();
    EXPECT_EQ(Replaced(mv), c.moved) << c.what;
    EXPECT_EQ(Touched(mv), c.touched) << c.what;
    std::vector<std::int32_t> listed(mv.touchedElements.begin(), mv.touchedElements.end());
    // The list form of the touched elements may come in another order than the flags; once sorted,
    // it must hold the same indices without repeats.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.touched) << c.what;
    // The maps have one entry per source point and per source element, moved or not. These are
    // fatal checks because the loops below index by these counts.
    ASSERT_EQ(mv.pointMap.GetCount(), 25) << c.what;
    ASSERT_EQ(mv.touched.GetCount(), 4) << c.what;
    ASSERT_EQ(r.points.GetCount(), mv.positions.GetCount()) << c.what;
    EXPECT_EQ(r.elements.GetCount(), 0) << c.what;
    std::set<std::int32_t> mapped;
    for (std::int32_t k = 0; k < mv.positions.GetCount(); ++k) {
      const std::int32_t s = mv.replaces[k];
      // pointMap and replaces are inverse to one another: replaces leads from a move to its source
      // point, pointMap from the source point back to the move.
      EXPECT_EQ(mv.pointMap[s], k) << c.what;
      const V3 want = PosOf(*m, s) + kMove * c.weight;
      EXPECT_EQ(mv.positions[k], want) << c.what << " point " << s;
      // The result's own point records must agree with the move list, in the same order.
      const Pnt<double>& rec = r.points.points[k];
      EXPECT_EQ((V3{rec.x, rec.y, rec.z}), want) << c.what;
      EXPECT_EQ(rec.state, 1) << c.what;
      EXPECT_EQ(rec.origin, m->points.points[s].origin) << c.what;
    }
    // A negative entry marks a point that stays. Collecting the others shows that pointMap names
    // no point beyond the moved ones.
    for (std::int32_t s = 0; s < 25; ++s)
      if (mv.pointMap[s] >= 0) mapped.insert(s);
    EXPECT_EQ(std::vector<std::int32_t>(mapped.begin(), mapped.end()), c.moved) << c.what;
  }
}

// Applied, the moves carry the elements that use a moved point with them.
TEST(TransformResults, AppliedMovesCarryTheSharedCorner) {
  auto m = Mixed();
  auto cell = ListCell<DArElemICell, std::int32_t>({0});
  MoveNurbs r(*m, cell.get(), kMove);
  r.Rebuild();
  // Square 1 was not selected, but its corner 0 is the shared point 1, so the copy of the position
  // kept in the element has to change as well. Its corner 1 is point 4, which stays at (8, 0, 0).
  ASSERT_TRUE(ApplyPointMoves(r.Moves(), *m));
  const auto& b = static_cast<const Quad&>(*m->elements[1]);
  EXPECT_EQ(b.pnt[0].pos, (V3{4, 0, 0} + kMove));
  EXPECT_EQ(b.pnt[1].pos, (V3{8, 0, 0}));
  EXPECT_EQ(PosOf(*m, 4), (V3{8, 0, 0}));
}

// The plain result adds unmoved copies; a second Rebuild changes nothing,
// since the cell it was built from may be gone by then; a dead source gives
// moves that fit no model.
TEST(TransformResults, ResultsAreBuiltOnceFromALiveSource) {
  auto m = Mixed();
  auto cell = ListCell<DArPntICell, std::int32_t>({2});
  ModifyNurbs plain(*m, cell.get());
  plain.Rebuild();
  EXPECT_EQ(plain.selection, nullptr);
  // With the cell destroyed, a second Rebuild that still read the selection would touch freed
  // memory.
  cell.reset();
  plain.Rebuild();
  ASSERT_EQ(plain.Moves().positions.GetCount(), 1);
  EXPECT_EQ(plain.Moves().positions[0], PosOf(*m, 2));
  EXPECT_EQ(plain.points.points[0].state, m->points.points[2].state);

  // An empty list would select every point of a live model, so the zero counts below come from the
  // lost source and not from the selection.
  auto all = ListCell<DArPntICell, std::int32_t>({});
  MoveNurbs orphan(*m, all.get(), kMove);
  m.reset();
  orphan.Rebuild();
  EXPECT_EQ(orphan.Moves().positions.GetCount(), 0);
  EXPECT_EQ(orphan.Moves().pointMap.GetCount(), 0);
}

// Control points of the test curves: a zig-zag off the plane.
const V3 kControls[] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 1, 0}, {4, 0, 2}};

// For a spline the number of points follows from the knots, and the weights, if given, must have
// that same number.
struct CurveCase {
  const char* what;
  int degree;  // 0: a line segment
  std::vector<double> knots;
  std::vector<double> weights;  // empty: not rational
};

// One open curve over new points 0 .. n - 1.
std::unique_ptr<Nurbs> CurveModel(const CurveCase& c) {
  // Knots less degree less 1: 7 knots of degree 2 give 4 points. The largest case, 9 knots of
  // degree 3, gives 5, which is all that kControls holds.
  const int n = c.degree == 0 ? 2 : static_cast<int>(c.knots.size()) - c.degree - 1;
  auto m = std::make_unique<Nurbs>();
  for (int i = 0; i < n; ++i) opsfix::AddPoint(*m, kControls[i]);
  Seg3<double>* seg = nullptr;
  if (c.degree == 0) {
    seg = curvefix::Line(*m, 0, 1);
  } else if (c.weights.empty()) {
    std::vector<std::int32_t> ids;
    for (int i = 0; i < n; ++i) ids.push_back(i);
    seg = curvefix::Spline(*m, c.degree, ids, c.knots);
  } else {
    // The rational segment is filled by hand, and its bounds are updated once points, weights,
    // knots and degree are in place.
    auto* s = new NSeg3<double>();
    s->points.SetCount(n);
    for (int i = 0; i < n; ++i) {
      s->points[i].SetAt(kControls[i], i);
      s->points[i].SetWeight(c.weights[i]);
    }
    for (double k : c.knots) s->knots.Add(k);
    s->knots.degree = c.degree;
    s->UpdateBounds();
    seg = s;
  }
  m->elements.Append(curvefix::Curve(*m, {seg}, false).release());
  return m;
}

// Looks the segment up in the model on each call, so after ApplyPointMoves it evaluates the moved
// curve.
V3 CurveAt(const Nurbs& m, double t) {
  V3 p{0, 0, 0};
  m.elements[0]->GetEdgeSeg(EdgTopo{0, 0, 0})->PointAt(p, t);
  return p;
}

// At a clamped end the rule's control point has no pull at all; the end
// point is taken there and follows the pointer exactly.
TEST(TransformResults, TheDraggedCurvePassesThroughTheDraggedPosition) {
  const std::vector<CurveCase> curves = {
      {"line segment", 0, {}, {}},
      {"degree 1", 1, {0, 0, 0.5, 1, 1}, {}},
      {"degree 2", 2, {0, 0, 0, 0.5, 1, 1, 1}, {}},
      {"degree 3", 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, {}},
      {"rational degree 1", 1, {0, 0, 0.5, 1, 1}, {1, 3, 0.5}},
      {"rational degree 2", 2, {0, 0, 0, 0.5, 1, 1, 1}, {1, 0.5, 2, 1.5}},
      {"rational degree 3", 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, {2, 1, 0.25, 3, 1}},
  };
  for (const CurveCase& c : curves) {
    // The values cover both clamped ends, the inner knot at 0.5 and a place inside each of the two
    // spans.
    for (double t : {0.0, 0.3, 0.5, 0.8, 1.0}) {
      // Applying the moves changes the model, so each parameter starts from a new one.
      auto m = CurveModel(c);
      const V3 before = CurveAt(*m, t);
      auto cell = ListCell<DArEtpTDCell, EdgTopoT<double>>({{0, 0, 0, t}});
      MoveNurbs r(*m, cell.get(), kMove);
      r.Rebuild();
      ASSERT_EQ(r.Moves().positions.GetCount(), 1) << c.what << " t " << t;
      const V3 moved = r.Moves().positions[0];
      // The move is divided by the pull of the chosen point, so a pull of zero would show here as
      // an infinite or NaN position.
      EXPECT_TRUE(std::isfinite(moved.x) && std::isfinite(moved.y) && std::isfinite(moved.z))
          << c.what << " t " << t;
      if (t == 0.0 || t == 1.0) {
        const std::int32_t end = t == 0.0 ? 0 : m->points.GetCount() - 1;
        EXPECT_EQ(r.Moves().replaces[0], end) << c.what << " t " << t;
      }
      ASSERT_TRUE(ApplyPointMoves(r.Moves(), *m));
      // One moved control point has to carry the curve point by the full move. On the line segment
      // at 0.3, point 0 has a share of 0.7 and so travels 1 / 0.7 times the move.
      const V3 after = CurveAt(*m, t), want = before + kMove;
      SCOPED_TRACE(t);
      ExpectNear(after, want, 1e-10, c.what);
    }
  }
}

// The first row's id is the parent id of the other three rows, and its own parent is the id
// compared with Nurbs at the end.
TEST(TransformResults, RegistryNamesAndParents) {
  ExpectRegistryRows(
      {
          {"MODIFNURBSD", 0x15D38682A19444BCull, 0xD6DA80DE5521EBB2ull},
          {"MOVENURBSD", 0xE91D7780663B9E15ull, 0x15D38682A19444BCull},
          {"ROTNURBSD", 0xF7E884F703C59DD6ull, 0x15D38682A19444BCull},
          {"SCALENURBSD", 0x9E74CA0F9A4C3154ull, 0x15D38682A19444BCull},
      },
      Cell::kClassId);
  EXPECT_EQ(Nurbs::kClassId, 0xD6DA80DE5521EBB2ull);
}

}  // namespace
