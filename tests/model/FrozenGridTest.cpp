// Frozen freeform surfaces: samples, grid points, cells, collapsed edges,
// the emitted quads and the points shared with a neighbour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "element/Quad.h"
#include "element/Triangle.h"
#include "geom/DeBoorRef.h"
#include "model/FreezeFixture.h"
#include "model/FrezeGridESur.h"
#include "model/GridFreezeFixture.h"
#include "surface/ClosedSurface.h"

namespace {

using freezefix::Frozen;
using gridfix::V3;

V3 Wave(int i, int j) {
  return surffix::Wave(i, j);
}

struct Frozen1 {
  Container<ShaEdg<double>> shared;
  std::unique_ptr<FrezeGridESur> frozen;
  Frozen1(const GSur& s, std::int32_t div)
      : frozen(std::make_unique<FrezeGridESur>(s, 0, &shared, div)) {}
};

std::int32_t CountType(const Nurbs& m, std::int32_t type) {
  std::int32_t n = 0;
  for (const Element* e : m.elements) n += e->GetTypeId() == type ? 1 : 0;
  return n;
}

TEST(FrozenGrid, SampleCountsPerDirection) {
  struct Case {
    BKnot<double> ku, kv;
    std::int32_t div, rows, columns, cells;
  };
  const std::vector<Case> cases = {
      {surffix::Cubic01(), surffix::Cubic01(), 8, 25, 25, 576},
      // Two control points: the two ends only, whatever the detail.
      {surffix::Cubic01(), gridfix::Knots(1, {0, 0, 1, 1}), 8, 25, 2, 24},
      {gridfix::Knots(1, {0, 0, 1, 1}), gridfix::Knots(1, {0, 0, 1, 1}), 5, 2, 2, 1},
      {gridfix::Knots(2, {0, 0, 0, 1, 2, 2, 2}), surffix::Cubic01(), 1, 4, 4, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows * 100 + c.columns);
    surffix::Fixture f(c.ku, c.kv);
    Frozen1 g(*f.surf, c.div);
    EXPECT_EQ(g.frozen->grid.GetRowCount(), c.rows);
    EXPECT_EQ(g.frozen->grid.GetColumnCount(), c.columns);
    EXPECT_EQ(g.frozen->cells.GetCount(), c.cells);
    EXPECT_EQ(g.frozen->PointCount(), c.rows * c.columns);
  }
}

TEST(FrozenGrid, BicubicAtDivEightGivesItsGridOfQuads) {
  Nurbs m;
  gridfix::Bicubic(m, Wave);
  const auto& s = static_cast<const BezierSurface&>(*m.elements[0]);
  Frozen1 g(s, 8);
  const FrezeGridESur& fz = *g.frozen;
  // Points at the reference evaluator's values; the corners keep the
  // corner control points.
  std::vector<deboor::Pt> net;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const V3 p = Wave(i, j);
      net.push_back({p.x, p.y, p.z});
    }
  const std::vector<double> k01 = {0, 0, 0, 0, 1, 1, 1, 1};
  for (int i = 0; i < 25; ++i) {
    for (int j = 0; j < 25; ++j) {
      const FreezePnt<double>& p = fz.grid(i, j);
      ASSERT_DOUBLE_EQ(p.u, i / 24.0);
      ASSERT_DOUBLE_EQ(p.v, j / 24.0);
      const deboor::Pt r = deboor::SurfacePoint(k01, k01, net, 4, 4, 3, 3, p.u, p.v);
      ASSERT_NEAR(Length(p.ref.Pos() - V3{r[0], r[1], r[2]}), 0, 1e-12) << i << " " << j;
      const bool corner = (i == 0 || i == 24) && (j == 0 || j == 24);
      if (!corner) {
        ASSERT_EQ(p.ref.index, -1);
      }
    }
  }
  EXPECT_EQ(fz.grid(0, 0).ref.index, 0);
  EXPECT_EQ(fz.grid(24, 0).ref.index, 12);
  EXPECT_EQ(fz.grid(24, 24).ref.index, 15);
  EXPECT_EQ(fz.grid(0, 24).ref.index, 3);
  for (const auto at : {Vec2<int>{0, 0}, Vec2<int>{24, 24}})
    EXPECT_EQ(fz.grid(at.x, at.y).ref.kind, 0);
  // Cell (i, j) at i + j x 24, corners counter-clockwise in (u, v).
  const FreezeQuad<double>& c = fz.cells[5 + 7 * 24];
  EXPECT_EQ(c.corner[0].x, 5);
  EXPECT_EQ(c.corner[0].y, 7);
  EXPECT_EQ(c.corner[2].x, 6);
  EXPECT_EQ(c.corner[2].y, 8);

  Frozen f(m, 1, 8);
  EXPECT_EQ(f.freeze.elements.GetCount(), 576);
  EXPECT_EQ(CountType(f.freeze, kTypeQuad), 576);
  EXPECT_EQ(f.freeze.points.GetCount(), 625);
  for (const Element* e : f.freeze.elements) {
    EXPECT_EQ(e->id, m.elements[0]->id);
    EXPECT_EQ(e->attr, -1);
  }
  EXPECT_TRUE(f.freeze.CheckTopology());
}

TEST(FrozenGrid, RationalBicubicFreezesOnItsOwnPoints) {
  Nurbs m;
  auto weight = [](int i, int j) { return 1 + 0.25 * ((i + 2 * j) % 3); };
  const NurbsSurface& s = *gridfix::Bicubic<NurbsSurface>(m, Wave, weight);
  Frozen1 g(s, 8);
  std::vector<deboor::Pt> net;
  std::vector<double> weights;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const V3 p = Wave(i, j);
      net.push_back({p.x, p.y, p.z});
      weights.push_back(weight(i, j));
    }
  const std::vector<double> k01 = {0, 0, 0, 0, 1, 1, 1, 1};
  for (int i = 0; i < 25; i += 3) {
    for (int j = 0; j < 25; j += 4) {
      const FreezePnt<double>& p = g.frozen->grid(i, j);
      const deboor::Pt r =
          deboor::RationalSurfaceDeriv(k01, k01, net, weights, 4, 4, 3, 3, p.u, p.v, 0, 0);
      ASSERT_NEAR(Length(p.ref.Pos() - V3{r[0], r[1], r[2]}), 0, 1e-12) << i << " " << j;
    }
  }
  Frozen f(m, 1, 8);
  EXPECT_EQ(CountType(f.freeze, kTypeQuad), 576);
  EXPECT_EQ(f.freeze.points.GetCount(), 625);
  EXPECT_TRUE(f.freeze.CheckTopology());
}

// The quad's normal (corner diagonals crossed) against the surface normal
// at the cell's middle.
TEST(FrozenGrid, QuadsFaceTheSurfaceNormal) {
  Nurbs m;
  gridfix::Bicubic(m, Wave);
  const auto& s = static_cast<const GSur&>(*m.elements[0]);
  Frozen f(m, 1, 4);
  ASSERT_EQ(f.freeze.elements.GetCount(), 144);
  for (std::int32_t k = 0; k < 144; ++k) {
    const auto& q = static_cast<const Quad&>(*f.freeze.elements[k]);
    const V3 n = Cross(q.pnt[2].Pos() - q.pnt[0].Pos(), q.pnt[3].Pos() - q.pnt[1].Pos());
    const std::int32_t i = k % 12, j = k / 12;
    V3 at{0, 0, 0}, normal{0, 0, 0};
    ASSERT_TRUE(s.NormalAt(at, normal, (i + 0.5) / 12, (j + 0.5) / 12));
    EXPECT_GT(Dot(n, normal), 0) << k;
  }
}

// Cone: every entry of column 0 (edge 0) names the apex.
TEST(FrozenGrid, ConeApexGivesTrianglesAlongItsEdge) {
  Nurbs m;
  const auto index = [](int i, int j) { return j == 0 ? 0 : 1 + i * 3 + (j - 1); };
  const auto at = [](int i, int j) {
    const double a = 1.2 * i;
    return j == 0 ? V3{0, 0, 2} : V3{j * std::cos(a), j * std::sin(a), 2.0 - j};
  };
  gridfix::AddSurface(m, surffix::Cubic01(), surffix::Cubic01(), index, at);
  Frozen1 g(static_cast<const GSur&>(*m.elements[0]), 4);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(g.frozen->grid(i, 0).ref.index, 0);
    EXPECT_EQ(g.frozen->grid(i, 0).ref.kind, 0);
  }
  Frozen f(m, 1, 4);
  ASSERT_EQ(f.freeze.elements.GetCount(), 144);
  for (std::int32_t k = 0; k < 144; ++k) {
    const Element& e = *f.freeze.elements[k];
    ASSERT_EQ(e.GetTypeId(), k < 12 ? kTypeTriangle : kTypeQuad) << k;
  }
  // Pair (c1, c0) leaves (c3, c2, c0): the apex last.
  const auto& t = static_cast<const Triangle&>(*f.freeze.elements[3]);
  const V3 apex = t.pnt[2].Pos();
  EXPECT_EQ(apex, (V3{0, 0, 2}));
  EXPECT_NE(t.pnt[0].index, t.pnt[2].index);
  EXPECT_NE(t.pnt[1].index, t.pnt[2].index);
  EXPECT_EQ(f.freeze.points.GetCount(), 13 * 13 - 12);
}

// Both patches' grid points at one place name one result point.
void ExpectSharedByPosition(const FrezeGridESur& a, const FrezeGridESur& b, std::int32_t count) {
  std::int32_t shared = 0;
  for (std::int32_t i = 0; i < a.grid.GetRowCount(); ++i)
    for (std::int32_t j = 0; j < a.grid.GetColumnCount(); ++j)
      for (std::int32_t k = 0; k < b.grid.GetRowCount(); ++k)
        for (std::int32_t l = 0; l < b.grid.GetColumnCount(); ++l) {
          const FreezePnt<double>& p = a.grid(i, j);
          const FreezePnt<double>& q = b.grid(k, l);
          if (Length(p.ref.Pos() - q.ref.Pos()) > 1e-9) continue;
          ++shared;
          EXPECT_EQ(p.ref.index, q.ref.index) << i << " " << j << " / " << k << " " << l;
          EXPECT_EQ(p.ref.kind, q.ref.kind);
        }
  EXPECT_EQ(shared, count);
}

// Patch B continues A past A's last row; reversed, B's rows run back along
// V, so that the shared edge runs the same way in both nets (B's normal
// flipped).
TEST(FrozenGrid, SharedCurvedEdgeJoinsFrozenPointsPairwise) {
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped);
    Nurbs m;
    gridfix::Bicubic(m, Wave);
    const auto index = [flipped](int i, int j) {
      const int jj = flipped ? 3 - j : j;
      return i == 0 ? 12 + jj : 16 + (i - 1) * 4 + jj;
    };
    const auto at = [flipped](int i, int j) { return Wave(3 + i, flipped ? 3 - j : j); };
    gridfix::AddSurface(m, surffix::Cubic01(), surffix::Cubic01(), index, at);
    Frozen f(m, 1, 8);
    ASSERT_NE(f.freeze.surfaces[0], nullptr);
    ASSERT_NE(f.freeze.surfaces[1], nullptr);
    const auto& a = static_cast<const FrezeGridESur&>(*f.freeze.surfaces[0]);
    const auto& b = static_cast<const FrezeGridESur&>(*f.freeze.surfaces[1]);
    EXPECT_EQ(f.freeze.sharedEdges.GetCount(), 1);
    // A's edge 1 (its last row) against B's row 0, pairwise reversed when
    // the edge runs opposite in the two nets.
    for (std::int32_t k = 0; k < 25; ++k)
      EXPECT_EQ(a.grid(24, k).ref.index, b.grid(0, flipped ? 24 - k : k).ref.index) << k;
    ExpectSharedByPosition(a, b, 25);
    EXPECT_EQ(f.freeze.points.GetCount(), 2 * 625 - 25);
    EXPECT_EQ(f.freeze.elements.GetCount(), 2 * 576);
  }
}

// Two tubes closed in U, stacked on one ring: A's edge 2 walks the ring
// backwards from its seam, B's edge 0 forwards, and the frozen walks start
// (degree - 1) x detail samples apart.
TEST(FrozenGrid, SharedPeriodicRingPairsRotated) {
  Nurbs m;
  const BKnot<double> ku = gridfix::Knots(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  const BKnot<double> kv = gridfix::Knots(1, {0, 0, 1, 1});
  const auto at = [](int i, int j) { return surffix::Ring(i, j); };
  gridfix::AddSurface(
      m, ku, kv, [](int i, int j) { return (i % 5) * 2 + j; }, at);
  const auto atB = [](int i, int j) { return surffix::Ring(i, j + 1); };
  gridfix::AddSurface(
      m, ku, kv, [](int i, int j) { return j == 0 ? (i % 5) * 2 + 1 : 10 + i % 5; }, atB);
  Frozen f(m, 1, 4);
  ASSERT_NE(f.freeze.surfaces[1], nullptr);
  auto& a = static_cast<FrezeGridESur&>(*f.freeze.surfaces[0]);
  auto& b = static_cast<FrezeGridESur&>(*f.freeze.surfaces[1]);
  ASSERT_EQ(a.grid.GetRowCount(), 20);
  ASSERT_EQ(b.grid.GetRowCount(), 20);
  EXPECT_EQ(f.freeze.sharedEdges.GetCount(), 1);
  ExpectSharedByPosition(a, b, 20);
  EXPECT_EQ(f.freeze.points.GetCount(), 3 * 20);
  EXPECT_EQ(f.freeze.elements.GetCount(), 2 * 20);
  // The ring's walks: shifted by s = (3 - 1) x 4 against the plain order.
  for (std::int32_t k = 0; k < 20; ++k) {
    EXPECT_EQ(a.EdgePoint(0, 0, k, false), &a.grid(k, 0).ref);
    EXPECT_EQ(a.EdgePoint(0, 0, k, true), &a.grid((20 + 8 - k) % 20, 0).ref);
    EXPECT_EQ(a.EdgePoint(0, 2, k, false), &a.grid((20 + 8 - k) % 20, 1).ref);
    EXPECT_EQ(a.EdgePoint(0, 2, k, true), &a.grid(k, 1).ref);
  }
  // Along the open V direction no shift applies.
  EXPECT_EQ(a.EdgePoint(0, 1, 0, true), &a.grid(19, 1).ref);
  EXPECT_EQ(a.EdgePoint(0, 1, 2, false), nullptr);
}

TEST(FrozenGrid, EmptySurfaceFreezesToNothing) {
  Nurbs m;
  m.elements.Append(new BezierSurface(&m));
  Frozen1 g(static_cast<const GSur&>(*m.elements[0]), 8);
  EXPECT_EQ(g.frozen->PointCount(), 0);
  EXPECT_EQ(g.frozen->cells.GetCount(), 0);
  EXPECT_EQ(g.frozen->EdgePoint(0, 1, 0, false), nullptr);
  Frozen f(m, 1, 8);
  EXPECT_EQ(f.freeze.elements.GetCount(), 0);
}

}  // namespace
