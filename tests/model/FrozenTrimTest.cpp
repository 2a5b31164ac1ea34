// Trimming of frozen freeform surfaces: the cubic solve on trim pieces,
// cells of a parameter, cuts along cell sides, corner states and the
// pieces a trimmed patch emits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/Triangle.h"
#include "model/FreezeFixture.h"
#include "model/FrezeGridESur.h"
#include "model/GridFreezeFixture.h"
#include "support/CurveRef.h"

namespace {

using freezefix::Frozen;
using gridfix::V3;

constexpr double kPi = 3.141592653589793;

Vec2<double> P2(double x, double y) {
  return {x, y};
}

// The straight piece from a to b, control points at thirds.
Bezier2 Line2(Vec2<double> a, Vec2<double> b) {
  Bezier2 z;
  for (int k = 0; k < 4; ++k) z.p[k] = {a.x + (b.x - a.x) * k / 3, a.y + (b.y - a.y) * k / 3};
  return z;
}

TEST(TrimPiece, SolveFindsTheFirstParameter) {
  struct Case {
    Bezier2 piece;
    bool alongV;
    double value;
    bool found;
    double t;
  };
  // v = 3t(1 - t) rises to 0.75 at t = 0.5 and falls back.
  const Bezier2 arch{{P2(0, 0), P2(0, 1), P2(1, 1), P2(1, 0)}};
  const Bezier2 diag = Line2(P2(0, 0), P2(1, 1));
  const std::vector<Case> cases = {
      {diag, true, 0, true, 0},
      {diag, true, 0.25, true, 0.25},
      {diag, false, 0.75, true, 0.75},
      {diag, true, 1.5, false, 0},
      {arch, true, 0.5, true, (1 - std::sqrt(1.0 / 3)) / 2},
      {arch, true, 0.75, true, 0.5},
      {arch, true, 0.8, false, 0},
      {arch, false, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    double t = -1;
    Vec2<double> at{-1, -1};
    const bool found = c.alongV ? c.piece.SolveV(c.value, t, at) : c.piece.SolveU(c.value, t, at);
    ASSERT_EQ(found, c.found);
    if (!found) continue;
    EXPECT_NEAR(t, c.t, 1e-7);
    const Vec2<double> p = c.piece.PointAt(t);
    EXPECT_EQ(c.alongV ? at.y : at.x, c.value);
    EXPECT_EQ(c.alongV ? at.x : at.y, c.alongV ? p.x : p.y);
  }
  EXPECT_EQ(diag.PointAt(1).x, 1);
}

struct FlatPatch {
  Nurbs model;
  GSur* surface;
  explicit FlatPatch() : surface(gridfix::Bicubic(model, gridfix::Flat)) {}
};

TEST(TrimGrid, FindCellAtSamplesAndOutside) {
  FlatPatch f;
  Container<ShaEdg<double>> shared;
  FrezeGridESur g(*f.surface, 0, &shared, 8);
  struct Case {
    double u, v;
    std::int32_t i, j;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 0, 0},
                                         {1, 1, 23, 23},
                                         {0.5, 12.5 / 24, 12, 12},
                                         {12.0 / 24, 1e-12, 12, 0},
                                         {-1e-12, 0.5, -1, 12},
                                         {0.5, -0.1, 12, -1}}) {
    const FreezeCellPos at = g.FindCell(c.u, c.v);
    EXPECT_EQ(at.i, c.i) << c.u << " " << c.v;
    EXPECT_EQ(at.j, c.j) << c.u << " " << c.v;
  }
}

// Trim edges without pieces along the border, counter-clockwise.
TrimCur* Border() {
  auto* loop = new TrimCur;
  const Vec2<double> c[4] = {P2(0, 0), P2(1, 0), P2(1, 1), P2(0, 1)};
  loop->segs.SetCount(4);
  for (int k = 0; k < 4; ++k) {
    loop->segs[k].uv0 = c[k];
    loop->segs[k].uv1 = c[(k + 1) % 4];
  }
  return loop;
}

// A clockwise circle of four cubic quarter arcs, one per trim edge, the
// first starting at angle start.
TrimCur* Circle(Vec2<double> centre, double r, double start = 0) {
  auto* loop = new TrimCur;
  const double kappa = 4 * (std::sqrt(2.0) - 1) / 3;
  loop->segs.SetCount(4);
  for (int k = 0; k < 4; ++k) {
    const double a0 = start - k * kPi / 2, a1 = a0 - kPi / 2;
    const Vec2<double> p0{centre.x + r * std::cos(a0), centre.y + r * std::sin(a0)};
    const Vec2<double> p3{centre.x + r * std::cos(a1), centre.y + r * std::sin(a1)};
    // Tangents of the clockwise walk.
    const Vec2<double> d0{std::sin(a0), -std::cos(a0)}, d1{std::sin(a1), -std::cos(a1)};
    Bezier2 b{{p0,
               {p0.x + kappa * r * d0.x, p0.y + kappa * r * d0.y},
               {p3.x - kappa * r * d1.x, p3.y - kappa * r * d1.y},
               p3}};
    loop->pieces.Add(b);
    loop->segs[k].pieceI = k;
    loop->segs[k].pieceCnt = 1;
    loop->segs[k].uv0 = p0;
    loop->segs[k].uv1 = p3;
  }
  return loop;
}

// Area of the emitted elements in the plane z = 0.
double Area(const Nurbs& m) {
  double area = 0;
  for (const Element* e : m.elements) {
    std::vector<V3> p;
    if (const auto* t = dynamic_cast<const Triangle*>(e)) {
      for (const auto& r : t->pnt) p.push_back(r.Pos());
    } else if (const auto* q = dynamic_cast<const Quad*>(e)) {
      for (const auto& r : q->pnt) p.push_back(r.Pos());
    } else if (const auto* s = dynamic_cast<const PolygonIsland*>(e)) {
      for (const auto& r : s->refs) p.push_back(r.Pos());
    }
    double twice = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
      const V3& a = p[k];
      const V3& b = p[(k + 1) % p.size()];
      twice += a.x * b.y - b.x * a.y;
    }
    // Frozen pieces run clockwise in (u, v), as the surface's cells.
    EXPECT_LE(twice, 1e-15);
    area -= twice / 2;
  }
  return area;
}

TEST(TrimGrid, NaturalBorderKeepsEveryCellUncut) {
  FlatPatch f;
  f.surface->trims.Append(Border());
  ASSERT_TRUE(f.surface->IsTrimmed());
  Container<ShaEdg<double>> shared;
  FrezeGridESur g(*f.surface, 0, &shared, 8);
  for (const FreezeQuad<double>& c : g.cells) EXPECT_EQ(c.cuts.GetCount(), 0);
  for (std::int32_t k = 0; k < 25; ++k) {
    for (const Vec2<int> at :
         {Vec2<int>{k, 0}, Vec2<int>{k, 24}, Vec2<int>{0, k}, Vec2<int>{24, k}})
      EXPECT_EQ(g.grid(at.x, at.y).state, kFreezeKept);
  }
  EXPECT_EQ(g.EdgePointCount(0), 0);
  EXPECT_EQ(g.EdgePoint(0, 0, 0, false), nullptr);
  Frozen fz(f.model, 1, 8);
  EXPECT_EQ(fz.freeze.elements.GetCount(), 576);
  EXPECT_NEAR(Area(fz.freeze), 1, 1e-12);
}

TEST(TrimGrid, CircleHoleCutsCrossedCellsAndDropsItsInside) {
  const double r = 0.3;
  const V3 centre{0.5, 0.5, 0};
  double lastError = 1;
  for (int div : {4, 8, 16, 32}) {
    SCOPED_TRACE(div);
    FlatPatch f;
    f.surface->trims.Append(Border());
    f.surface->trims.Append(Circle(P2(0.5, 0.5), r));
    Container<ShaEdg<double>> shared;
    FrezeGridESur g(*f.surface, 0, &shared, div);
    // Grid points inside the circle are trimmed away, the rest kept.
    for (std::int32_t i = 0; i < g.grid.GetRowCount(); ++i)
      for (std::int32_t j = 0; j < g.grid.GetColumnCount(); ++j) {
        const FreezePnt<double>& p = g.grid(i, j);
        const double d = Length(V3{p.u, p.v, 0} - centre);
        ASSERT_EQ(p.state, d < r ? kFreezeTrimmed : kFreezeKept) << i << " " << j;
      }
    // Cut cells hold entries paired with exits, all on the circle.
    std::int32_t cutCells = 0;
    for (const FreezeQuad<double>& c : g.cells) {
      if (c.cuts.GetCount() == 0) continue;
      ++cutCells;
      EXPECT_EQ(c.cuts.GetCount() % 2, 0);
      for (const FreezePntCut<double>* k : c.cuts) {
        EXPECT_EQ(k->TrimLoop(), 1);
        EXPECT_TRUE(k->state == kFreezeEntryPaired || k->state == kFreezeExitPaired);
        EXPECT_NEAR(Length(V3{k->u, k->v, 0} - centre), r, 1e-3 * r);
        EXPECT_NEAR(Length(k->ref.Pos() - V3{k->u, k->v, 0}), 0, 1e-12);
      }
    }
    EXPECT_GT(cutCells, 0);

    Frozen fz(f.model, 1, div);
    std::int32_t types[3] = {0, 0, 0};
    for (const Element* e : fz.freeze.elements) {
      const std::int32_t t = e->GetTypeId();
      ASSERT_TRUE(t == kTypeTriangle || t == kTypeQuad || t == kTypePolygonIsland);
      ++types[t == kTypeTriangle ? 0 : (t == kTypeQuad ? 1 : 2)];
      if (t == kTypePolygonIsland) {
        EXPECT_EQ(static_cast<const PolygonIsland*>(e)->winding, 0);
      }
    }
    if (div >= 8) {
      EXPECT_GT(types[0], 0);
      EXPECT_GT(types[2], 0);
    }
    EXPECT_TRUE(fz.freeze.CheckTopology());
    // Every result point is used, and one crossing is one point in both
    // cells beside it.
    std::vector<bool> used(fz.freeze.points.GetCount(), false);
    for (const Element* e : fz.freeze.elements) {
      PntTopo at;
      do {
        const std::int32_t p = e->GetPointIndex(at);
        ASSERT_TRUE(p >= 0 && p < fz.freeze.points.GetCount());
        used[p] = true;
      } while (e->NextPoint(at));
    }
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
    std::vector<std::pair<double, double>> at;
    for (const Pnt<double>& p : fz.freeze.points.points) at.emplace_back(p.x, p.y);
    std::sort(at.begin(), at.end());
    EXPECT_EQ(std::adjacent_find(at.begin(), at.end()), at.end());
    const double error = std::fabs(Area(fz.freeze) - (1 - kPi * r * r));
    EXPECT_LT(error, lastError);
    lastError = error;
  }
  EXPECT_LT(lastError, 5e-4);
}

// The polygon through the places where the polyline crosses the lines
// u = su[k] and v = sv[k], in order along it: the hole as the cells'
// chords cut it.
testref::Loop2 GridChords(const testref::Loop2& poly, const DynamicArray<double>& su,
                          const DynamicArray<double>& sv) {
  testref::Loop2 out;
  const std::size_t n = poly.size();
  for (std::size_t i = 0; i < n; ++i) {
    const testref::P2 a = poly[i], b = poly[(i + 1) % n];
    std::vector<double> at;
    const auto cross = [&](double pa, double pb, double x) {
      if ((pa < x && x <= pb) || (pb <= x && x < pa)) at.push_back((x - pa) / (pb - pa));
    };
    for (double x : su) cross(a.x, b.x, x);
    for (double y : sv) cross(a.y, b.y, y);
    std::sort(at.begin(), at.end());
    for (double s : at) out.push_back({a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s});
  }
  return out;
}

// The part of the loop inside [0, 1] x [0, 1] (Sutherland-Hodgman: the
// loop is convex, and so is the square).
testref::Loop2 ClipToUnitSquare(testref::Loop2 loop) {
  const testref::P2 sq[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int e = 0; e < 4 && !loop.empty(); ++e) {
    const testref::P2 a = sq[e], b = sq[(e + 1) % 4];
    const auto side = [&](testref::P2 p) {
      return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    testref::Loop2 out;
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const testref::P2 p = loop[k], q = loop[(k + 1) % loop.size()];
      const double sp = side(p), sq2 = side(q);
      if (sp >= 0) out.push_back(p);
      if ((sp >= 0) != (sq2 >= 0)) {
        const double t = sp / (sp - sq2);
        out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
      }
    }
    loop = out;
  }
  return loop;
}

// A hole wherever its arcs start and wherever it lies: every grid point
// outside the hole is kept and every one inside trimmed, as a winding
// number on a dense polyline of the trim pieces says, and the emitted area
// is the patch's less that of the hole's chords across the cells.
TEST(TrimGrid, HoleKeepsOutsideAndDropsInsideWhereverItsArcsStart) {
  struct Case {
    const char* name;
    double cu, cv, r, start;
  };
  // Detail 8: samples at k / 24 (through samples: at 0.25, 0.5, 0.75);
  // detail 3: at k / 9.
  std::vector<Case> cases = {
      {"centred, on the axes", 0.5, 0.5, 0.3, 0},
      {"centred, turned 0.3", 0.5, 0.5, 0.3, 0.3},
      {"centred, turned 1.0", 0.5, 0.5, 0.3, 1.0},
      {"generic centre", 0.43, 0.57, 0.27, 1.1},
      {"generic centre, small", 0.61, 0.38, 0.113, 2.3},
      {"through samples", 0.5, 0.5, 0.25, 0},
      {"through samples, turned", 0.5, 0.5, 0.25, 0.7},
      {"tangent to the border", 0.3, 0.5, 0.3, 0},
      {"tangent to two sides", 0.25, 0.25, 0.25, 0},
      {"near the border", 0.33, 0.5, 0.3, 0.4},
      {"near two sides", 0.27, 0.26, 0.25, 0.2},
  };
  // And drawn ones: centres in [0.3, 0.7]^2, radii in [0.05, 0.28].
  std::uint32_t x = 12345;
  const auto next = [&x] {
    x = x * 1664525u + 1013904223u;
    return static_cast<double>(x >> 8) / 16777216.0;
  };
  for (int k = 0; k < 12; ++k) {
    const double cu = 0.3 + 0.4 * next(), cv = 0.3 + 0.4 * next();
    const double r = 0.05 + 0.23 * next(), start = 2 * kPi * next();
    cases.push_back({"drawn", cu, cv, r, start});
  }
  for (const int detail : {3, 8})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " " << c.cu << " " << c.cv << " " << c.r << " "
                                      << c.start << " detail " << detail);
      FlatPatch f;
      f.surface->trims.Append(Border());
      f.surface->trims.Append(Circle(P2(c.cu, c.cv), c.r, c.start));
      Container<ShaEdg<double>> shared;
      FrezeGridESur g(*f.surface, 0, &shared, detail);
      // The reference: the hole's pieces as a dense polyline.
      testref::Loop2 hole;
      const TrimCur& loop = *f.surface->trims[1];
      for (const Bezier2& b : loop.pieces) {
        testref::Bezier2 q;
        for (int k = 0; k < 4; ++k) q[k] = {b.p[k].x, b.p[k].y};
        testref::AppendBezier(hole, q, 400, false);
      }
      for (std::int32_t i = 0; i < g.grid.GetRowCount(); ++i)
        for (std::int32_t j = 0; j < g.grid.GetColumnCount(); ++j) {
          const FreezePnt<double>& p = g.grid(i, j);
          const testref::P2 at{p.u, p.v};
          // Samples on the curve may go either way (the pieces lie within
          // 1e-3 r of the circle, so only those near it are measured).
          const bool nearCircle = std::fabs(std::hypot(p.u - c.cu, p.v - c.cv) - c.r) < 1e-3;
          if (nearCircle && testref::PolylineDistance(at, hole, true) < 1e-6) continue;
          const bool inside = testref::WindingNumber(hole, at) != 0;
          EXPECT_EQ(p.state, inside ? kFreezeTrimmed : kFreezeKept) << i << " " << j;
        }
      Frozen fz(f.model, 1, detail);
      // What pokes out of the patch (a hole tangent to its border) is not
      // there to trim.
      const testref::Loop2 chords = GridChords(hole, g.samplesU, g.samplesV);
      EXPECT_NEAR(Area(fz.freeze), 1 + testref::SignedArea(ClipToUnitSquare(chords)), 1e-5);
      EXPECT_TRUE(fz.freeze.CheckTopology());
    }
}

// Div 1: samples 0, 1/3, 2/3, 1. A straight piece from cell (0, 0) to
// cell (1, 1) past either side of the corner (1/3, 1/3).
TEST(TrimGrid, DiagonalCrossingPassesTheIntermediateCell) {
  struct Case {
    Vec2<double> from, to;
    std::int32_t mi, mj;
  };
  const double third = 1.0 / 3;
  for (const Case& c : std::vector<Case>{{P2(0.25, 0.2), P2(0.45, 0.4), 1, 0},
                                         {P2(0.2, 0.25), P2(0.4, 0.45), 0, 1}}) {
    SCOPED_TRACE(c.mi);
    FlatPatch f;
    Container<ShaEdg<double>> shared;
    FrezeGridESur g(*f.surface, 0, &shared, 1);
    ASSERT_EQ(g.CellsU(), 3);
    IhSegBezIT<double> at;
    at.loop = 0;
    at.edge = 2;
    at.piece = 0;
    FreezeQuad<double>::TrimFQuad(g, at, Line2(c.from, c.to), 0, 1);
    FreezeQuad<double>& a = *g.CellAt({0, 0});
    FreezeQuad<double>& mid = *g.CellAt({c.mi, c.mj});
    FreezeQuad<double>& b = *g.CellAt({1, 1});
    ASSERT_EQ(a.cuts.GetCount(), 1);
    ASSERT_EQ(mid.cuts.GetCount(), 2);
    ASSERT_EQ(b.cuts.GetCount(), 1);
    EXPECT_EQ(g.CellAt({c.mj, c.mi})->cuts.GetCount(), 0);
    // The exit from A, the entry into and exit from the middle, the entry
    // into B; on lines u = 1/3 (codes 3 and 7) or v = 1/3 (5 and 1).
    const bool viaU = c.mi == 1;
    EXPECT_EQ(a.cuts[0]->code, viaU ? 3 : 5);
    EXPECT_EQ(a.cuts[0]->trim.flag, 1);
    EXPECT_EQ(b.cuts[0]->code, viaU ? 1 : 7);
    EXPECT_EQ(b.cuts[0]->trim.flag, 0);
    for (const FreezePntCut<double>* k : mid.cuts) {
      const bool entry = k->trim.flag == 0;
      EXPECT_EQ(k->code, entry ? (viaU ? 7 : 1) : (viaU ? 5 : 3));
      EXPECT_EQ(k->trim.edge, 2);
      // On the straight line: v - u is the same everywhere.
      EXPECT_NEAR(k->v - k->u, c.from.y - c.from.x, 1e-7);
      EXPECT_TRUE(k->u == third || k->v == third);
    }
  }
}

TEST(TrimGrid, CutsWithin1e10InBothParametersAreOne) {
  FlatPatch f;
  Container<ShaEdg<double>> shared;
  FrezeGridESur g(*f.surface, 0, &shared, 1);
  FreezeQuad<double>& c = *g.CellAt({0, 0});
  const IhSegBezIT<double> at;
  const double third = 1.0 / 3;
  c.AddCut(g, 3, V3{third, 0.2, 0}, P2(third, 0.2), at);
  c.AddCut(g, 3, V3{third, 0.2, 0}, P2(third, 0.2 + 5e-11), at);
  EXPECT_EQ(c.cuts.GetCount(), 1);
  c.AddCut(g, 3, V3{third, 0.2, 0}, P2(third, 0.2 + 1e-9), at);
  c.AddCut(g, 1, V3{0.1, 0, 0}, P2(0.1, 0), at);
  c.AddCut(g, 5, V3{0.2, third, 0}, P2(0.2, third), at);
  c.AddCut(g, 7, V3{0, 0.1, 0}, P2(0, 0.1), at);
  c.AddCut(g, 2, V3{third, 0, 0}, P2(third, 0), at);
  // Counter-clockwise: side 0, corner 1, side 1 upwards, side 2, side 3.
  std::vector<std::int32_t> codes;
  for (const FreezePntCut<double>* k : c.cuts) codes.push_back(k->code);
  EXPECT_EQ(codes, (std::vector<std::int32_t>{1, 2, 3, 3, 5, 7}));
  EXPECT_EQ(c.cuts[2]->v, 0.2);
  EXPECT_NEAR(c.cuts[4]->distance, third - 0.2, 1e-15);
  EXPECT_EQ(c.cuts[1]->side, -1);
}

// The last cell (corner 2 at the rectangle's corner (1, 1)) cut from side
// 0 to side 1 splits along its chord; a cut at the rectangle's corner
// stands right after its corner and sets no corner state.
TEST(TrimGrid, CellSplitsAlongTheChordBetweenItsCuts) {
  FlatPatch f;
  Container<ShaEdg<double>> shared;
  FrezeGridESur g(*f.surface, 0, &shared, 1);
  FreezeQuad<double>& c = *g.CellAt({2, 2});
  // An untrimmed grid ends with every state set: start the cell afresh.
  for (const auto at : c.corner) g.Point(at).state = kFreezeUnknown;
  const double low = 2.0 / 3;
  IhSegBezIT<double> entry;
  entry.loop = 0;
  entry.edge = 0;
  entry.param = 0.1;
  entry.flag = 0;
  IhSegBezIT<double> exit = entry;
  exit.param = 0.9;
  exit.flag = 1;
  IhSegBezIT<double> corner = entry;
  corner.edge = 3;
  corner.flag = -1;
  // In on side 0, out on side 1: corner 1 lies right of the curve.
  c.AddCut(g, 1, V3{0.8, low, 0}, P2(0.8, low), entry);
  c.AddCut(g, 4, V3{1, 1, 0}, P2(1, 1), corner);
  c.AddCut(g, 3, V3{1, 0.7, 0}, P2(1, 0.7), exit);
  ASSERT_EQ(c.cuts.GetCount(), 3);
  c.ClassifyCorners(g);
  EXPECT_EQ(c.cuts[0]->state, kFreezeEntryPaired);
  EXPECT_EQ(c.cuts[1]->state, kFreezeExitPaired);
  EXPECT_EQ(c.cuts[2]->state, kFreezeUnknown);
  EXPECT_EQ(g.Point(c.corner[0]).state, kFreezeKept);
  EXPECT_EQ(g.Point(c.corner[1]).state, kFreezeTrimmed);
  EXPECT_EQ(g.Point(c.corner[2]).state, kFreezeKept);
  EXPECT_EQ(g.Point(c.corner[3]).state, kFreezeKept);
  Container<FreezeQuad<double>::Polygon> polys;
  c.BuildPolygons(g, polys);
  ASSERT_EQ(polys.GetCount(), 2);
  const std::vector<const FreezePnt<double>*> outline(polys[0]->begin(), polys[0]->end());
  EXPECT_EQ(outline, (std::vector<const FreezePnt<double>*>{&g.Point(c.corner[0]), c.cuts[0],
                                                            c.cuts[1], &g.Point(c.corner[2]),
                                                            c.cuts[2], &g.Point(c.corner[3])}));
  // From cut to cut, the exit moved to the front.
  const std::vector<const FreezePnt<double>*> piece(polys[1]->begin(), polys[1]->end());
  EXPECT_EQ(piece,
            (std::vector<const FreezePnt<double>*>{c.cuts[1], c.cuts[0], &g.Point(c.corner[1])}));
}

}  // namespace
