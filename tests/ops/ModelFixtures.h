#pragma once
// Small models for the operation tests and benchmarks, built in code
// (element and model types only), and the area a user sees after an edit,
// measured on a grid.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/QuadFixture.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "model/EditNurbs.h"
#include "model/EtpParamSel.h"
#include "model/PlanarLoops.h"
#include "ops/FOSur.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/OEdge.h"
#include "ops/OffsetCurNurbs.h"
#include "ops/OffsetEdgNurbs.h"
#include "ops/OffsetLoop.h"
#include "surface/BezierSurface.h"
#include "surface/GOSur.h"
#include "surface/NurbsSurface.h"
#include "support/Outlines.h"

namespace opsfix {

using curvefix::V3;

// Appends the closed curve of four lines around [x0, x1] x [y0, y1] (z = 0),
// counter-clockwise from (x0, y0), with its four corners as new points; the
// index of its element.
inline std::int32_t AddRect(Nurbs& m, double x0, double y0, double x1, double y1) {
  const std::int32_t p = m.points.GetCount();
  for (V3 q : {V3{x0, y0, 0}, V3{x1, y0, 0}, V3{x1, y1, 0}, V3{x0, y1, 0}})
    m.points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
  using curvefix::Line;
  m.elements.Append(
      curvefix::Curve(
          m, {Line(m, p, p + 1), Line(m, p + 1, p + 2), Line(m, p + 2, p + 3), Line(m, p + 3, p)},
          true)
          .release());
  return m.elements.GetCount() - 1;
}

// A row of unit squares one unit apart along x, count of them.
inline void AddSquareRow(Nurbs& m, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    const double x = 2.0 * static_cast<double>(i);
    AddRect(m, x, 0, x + 1, 1);
  }
}

// Appends the closed curve of lines through the corners, in order, with the
// corners as new points; the index of its element.
inline std::int32_t AddPolygon(Nurbs& m, const std::vector<V3>& corners) {
  const std::int32_t p = m.points.GetCount();
  const std::int32_t n = static_cast<std::int32_t>(corners.size());
  for (const V3& q : corners) m.points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
  Container<Seg3<double>> segs;
  for (std::int32_t i = 0; i < n; ++i) segs.Append(curvefix::Line(m, p + i, p + (i + 1) % n));
  m.elements.Append(new NurbsCurve(&m, segs, true));
  return m.elements.GetCount() - 1;
}

// A rational quadratic quarter arc around c from model point a to model
// point b; its middle control point is model point m.
inline Seg3<double>* Quarter(const Nurbs& m, std::int32_t a, std::int32_t mid, std::int32_t b) {
  Seg3<double>* s = Seg3<double>::NewOfKind(2);
  s->InitArc(curvefix::PosOf(m, a), curvefix::PosOf(m, mid), curvefix::PosOf(m, b));
  const std::int32_t ids[3] = {a, mid, b};
  for (int i = 0; i < 3; ++i) {
    s->GetPointRef(i)->kind = 0;
    s->GetPointRef(i)->index = ids[i];
  }
  s->UpdateBounds();
  return s;
}

// The circle of radius r around the origin as one closed curve of four
// rational quarter arcs, counter-clockwise from (r, 0).
inline std::unique_ptr<Nurbs> CircleOfArcs(double r) {
  auto m = curvefix::Model({{r, 0, 0},
                            {r, r, 0},
                            {0, r, 0},
                            {-r, r, 0},
                            {-r, 0, 0},
                            {-r, -r, 0},
                            {0, -r, 0},
                            {r, -r, 0}});
  Container<Seg3<double>> segs;
  for (std::int32_t q = 0; q < 4; ++q) segs.Append(Quarter(*m, 2 * q, 2 * q + 1, (2 * q + 2) % 8));
  m->elements.Append(new NurbsCurve(m.get(), segs, true));
  return m;
}

// The half disc of radius r above the x axis: two quarter arcs and the
// diameter.
inline std::unique_ptr<Nurbs> HalfDisc(double r) {
  auto m = curvefix::Model({{r, 0, 0}, {r, r, 0}, {0, r, 0}, {-r, r, 0}, {-r, 0, 0}});
  Container<Seg3<double>> segs;
  segs.Append(Quarter(*m, 0, 1, 2));
  segs.Append(Quarter(*m, 2, 3, 4));
  segs.Append(curvefix::Line(*m, 4, 0));
  m->elements.Append(new NurbsCurve(m.get(), segs, true));
  return m;
}

inline std::unique_ptr<Nurbs> UnitSquare() {
  auto m = std::make_unique<Nurbs>();
  AddRect(*m, 0, 0, 1, 1);
  return m;
}

inline std::unique_ptr<Nurbs> TenSquare() {
  auto m = std::make_unique<Nurbs>();
  AddRect(*m, 0, 0, 10, 10);
  return m;
}

// Two rectangles overlapping in [6, 10] x [2, 5].
inline std::unique_ptr<Nurbs> OverlappingRects() {
  auto m = std::make_unique<Nurbs>();
  AddRect(*m, 0, 0, 10, 5);
  AddRect(*m, 6, 2, 16, 8);
  return m;
}

// A 10 x 10 square with the square [3, 7] x [3, 7] inside it.
inline std::unique_ptr<Nurbs> SquareWithHole() {
  auto m = std::make_unique<Nurbs>();
  AddRect(*m, 0, 0, 10, 10);
  AddRect(*m, 3, 3, 7, 7);
  return m;
}

// The planar loop set of every curve edge of m in the world xy plane,
// walked with open chains folded and classified.
inline std::unique_ptr<PlanarLoops<CSys<double>>> TraceXY(Nurbs& m) {
  static const CSys<double> world;
  m.BuildPointTopology();
  auto set = std::make_unique<PlanarLoops<CSys<double>>>(&m, nullptr, &world);
  set->BuildGraph();
  set->TraceLoops(kTraceFoldChains);
  set->Classify();
  return set;
}

// A side x side square, counter-clockwise from the origin, whose sides carry
// k rectangular bumps of height h and width side / 2k, one such width apart.
inline std::vector<V3> BuildingCorners(double side, int k, double h) {
  return outlines::BumpedSquare(side, k, h);
}

// The signed area of a closed polygon in the xy plane.
inline double PolygonArea(const std::vector<V3>& poly) {
  double a = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const V3& p = poly[i];
    const V3& q = poly[(i + 1) % poly.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

inline std::int32_t AddPoint(Nurbs& m, V3 p) {
  m.points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
  return m.points.GetCount() - 1;
}

// A polyline through the points, closed or open, appended to the model
// with new points; its element index.
inline std::int32_t Polyline(Nurbs& m, const std::vector<V3>& pts, bool closed) {
  if (closed) return AddPolygon(m, pts);
  std::vector<std::int32_t> ids;
  for (const V3& p : pts) ids.push_back(AddPoint(m, p));
  Container<Seg3<double>> segs;
  for (std::size_t i = 0; i + 1 < ids.size(); ++i)
    segs.Append(curvefix::Line(m, ids[i], ids[i + 1]));
  m.elements.Append(new NurbsCurve(&m, segs, false));
  return m.elements.GetCount() - 1;
}

// A closed circle of four rational quadratic arcs, counter-clockwise from
// (cx + r, cy).
inline std::int32_t Circle(Nurbs& m, double cx, double cy, double r) {
  const V3 c{cx, cy, 0};
  const V3 at[4] = {c + V3{r, 0, 0}, c + V3{0, r, 0}, c + V3{-r, 0, 0}, c + V3{0, -r, 0}};
  const V3 corner[4] = {c + V3{r, r, 0}, c + V3{-r, r, 0}, c + V3{-r, -r, 0}, c + V3{r, -r, 0}};
  std::int32_t ids[4];
  for (int k = 0; k < 4; ++k) ids[k] = AddPoint(m, at[k]);
  Container<Seg3<double>> segs;
  for (int k = 0; k < 4; ++k) {
    auto* s = new NSeg3<double>;
    s->InitArc(at[k], corner[k], at[(k + 1) % 4], ids[k], -1, ids[(k + 1) % 4]);
    segs.Append(s);
  }
  m.elements.Append(new NurbsCurve(&m, segs, true));
  return m.elements.GetCount() - 1;
}

// A flat face with a loop through new points at each outline's corners
// (the first the outer one, counter-clockwise; holes clockwise), so wound
// 0 about its normal (+z from a convex first corner).
inline std::int32_t Face(Nurbs& m, const std::vector<std::vector<V3>>& outlines) {
  Container<Container<PRef<double>>> loops;
  for (const std::vector<V3>& pts : outlines) {
    auto* refs = new Container<PRef<double>>;
    for (const V3& p : pts) {
      auto* r = new PntPos<double>;
      r->SetAt(p, AddPoint(m, p));
      refs->Append(r);
    }
    loops.Append(refs);
  }
  m.elements.Append(new PolygonIsland(&m, 7, loops, 0));
  return m.elements.GetCount() - 1;
}

// The signed area of each loop of a face in the xy plane, summed; the
// other sign for a face whose loops run clockwise about its normal (winding
// 1).
inline double FaceArea(const Element& e) {
  double s = 0;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l) {
    for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
      const Seg3<double>* seg = e.GetEdgeSeg(EdgTopo{0, l, k});
      const V3 p = seg->GetPoint(0)->Pos();
      const V3 q = seg->GetPoint(seg->GetPointCount() - 1)->Pos();
      s += p.x * q.y - q.x * p.y;
    }
  }
  return (e.GetWinding() == 1 ? -s : s) / 2;
}

// Distances by edge index: edge e of a loop gets dists[e] (one range each).
inline OffsetDistTable DistTable(const std::vector<double>& dists) {
  OffsetDistTable t;
  for (std::size_t e = 0; e < dists.size(); ++e) {
    t.ranges.Add(static_cast<std::int32_t>(e));
    t.ranges.Add(1);
    t.values.Add(dists[e]);
  }
  return t;
}

// The same distance d on each of n edges.
inline OffsetDistTable UniformDistTable(std::size_t n, double d) {
  return DistTable(std::vector<double>(n, d));
}

// Every curve segment of the element list (except the skipped indices) as
// sampled 2D pieces.
struct Piece {
  double x0, y0, x1, y1;
};
inline void AppendPieces(std::vector<Piece>& out, const Container<Element>& elements,
                         const DynamicArray<std::int32_t>* skip, int curvedSamples = 64) {
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    bool skipped = false;
    if (skip != nullptr)
      for (std::int32_t k : *skip) skipped = skipped || k == i;
    const Element* e = elements[i];
    if (skipped || e == nullptr || e->GetTypeId() >= 2) continue;
    for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments()) {
      const int n = s->GetPointCount() == 2 ? 1 : curvedSamples;
      V3 prev{0, 0, 0};
      s->PointAt(prev, s->StartParam());
      for (int k = 1; k <= n; ++k) {
        V3 p{0, 0, 0};
        s->PointAt(p, k == n ? s->EndParam()
                             : s->StartParam() + (s->EndParam() - s->StartParam()) * k / n);
        out.push_back({prev.x, prev.y, p.x, p.y});
        prev = p;
      }
    }
  }
}

// The area inside an odd number of the outlines, by the centres of a grid
// of cells of size step over the box; exact for outlines on the grid lines.
inline double EvenOddArea(const std::vector<Piece>& pieces, double x0, double y0, double x1,
                          double y1, double step) {
  double area = 0;
  for (double y = y0 + step / 2; y < y1; y += step) {
    for (double x = x0 + step / 2; x < x1; x += step) {
      int crossings = 0;
      for (const Piece& p : pieces) {
        if ((p.y0 > y) == (p.y1 > y)) continue;
        const double xc = p.x0 + (y - p.y0) / (p.y1 - p.y0) * (p.x1 - p.x0);
        if (xc > x) ++crossings;
      }
      if (crossings % 2 == 1) area += step * step;
    }
  }
  return area;
}

// What the user sees after the edit: A without the replaced elements, plus
// the result's elements.
inline double SeenArea(const Nurbs& a, EditNurbs& r, double x0, double y0, double x1, double y1,
                       double step) {
  std::vector<Piece> pieces;
  AppendPieces(pieces, a.elements, &r.GetSourceElements());
  AppendPieces(pieces, r.elements, nullptr);
  return EvenOddArea(pieces, x0, y0, x1, y1, step);
}

// An open chain of straight lines through the positions.
inline std::unique_ptr<Nurbs> Polyline(std::initializer_list<V3> positions) {
  auto m = std::make_unique<Nurbs>();
  Polyline(*m, std::vector<V3>(positions), false);
  return m;
}

// --- faces for the edge offset: quads and patches over shared model points.

// Appends a quad on model points a, b, c, d; its element index.
inline std::int32_t AddQuad(Nurbs& m, std::int32_t a, std::int32_t b, std::int32_t c,
                            std::int32_t d) {
  m.elements.Append(quadfix::MakeQuad(m, a, b, c, d).release());
  return m.elements.GetCount() - 1;
}

// The unit squares [0, 1] x [0, 1] (element 0, points 0 1 2 3) and
// [1, 2] x [0, 1] (element 1, points 1 4 5 2), sharing the edge 1-2: edge 1
// of element 0 and edge 3 of element 1.
inline std::unique_ptr<Nurbs> TwoQuads() {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  AddQuad(*m, 0, 1, 2, 3);
  AddQuad(*m, 1, 4, 5, 2);
  return m;
}

// The unit cube of six quads wound outwards; the bottom (element 0, z = 0)
// is 0 3 2 1, the top (element 1) 4 5 6 7.
inline std::unique_ptr<Nurbs> BoxOfQuads() {
  auto m = curvefix::Model(
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  AddQuad(*m, 0, 3, 2, 1);
  AddQuad(*m, 4, 5, 6, 7);
  AddQuad(*m, 0, 1, 5, 4);
  AddQuad(*m, 1, 2, 6, 5);
  AddQuad(*m, 2, 3, 7, 6);
  AddQuad(*m, 3, 0, 4, 7);
  return m;
}

// The 10 x 10 square face with the square hole [3, 7] x [3, 7], as one
// polygon island.
inline std::unique_ptr<Nurbs> FaceWithHole() {
  auto m = std::make_unique<Nurbs>();
  Face(*m, {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
            {{3, 3, 0}, {3, 7, 0}, {7, 7, 0}, {7, 3, 0}}});
  return m;
}

// A freeform patch of the given degrees whose grid entry (i, j) names
// model point ids[i][j] (its position, weight w[i][j] when given); its
// element index. Clamped uniform knots on [0, 1].
template <class S = BezierSurface>
inline std::int32_t AddPatch(Nurbs& m, const std::vector<std::vector<std::int32_t>>& ids, int du,
                             int dv, const std::vector<std::vector<double>>* w = nullptr) {
  auto* s = new S(&m);
  const int rows = static_cast<int>(ids.size()), cols = static_cast<int>(ids[0].size());
  auto clamp = [](BKnot<double>& k, int degree, int n) {
    k.degree = degree;
    for (int i = 0; i <= degree; ++i) k.Add(0.0, 0);
    for (int i = 1; i < n - degree; ++i) k.Add(static_cast<double>(i) / (n - degree), 0);
    for (int i = 0; i <= degree; ++i) k.Add(1.0, 0);
  };
  clamp(s->knotU, du, rows);
  clamp(s->knotV, dv, cols);
  s->grid.SetSize(rows, cols);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      if constexpr (PointForm<typename S::Entry>::kWeighted)
        s->grid(i, j).w = w != nullptr ? (*w)[i][j] : 1.0;
      s->grid(i, j).SetPosIndex(curvefix::PosOf(m, ids[i][j]), ids[i][j]);
    }
  s->UpdateBox();
  m.elements.Append(s);
  return m.elements.GetCount() - 1;
}

// rows x cols new points at (x0 + j, i, h(i, j)); their ids by row.
inline std::vector<std::vector<std::int32_t>> PointGrid(Nurbs& m, int rows, int cols,
                                                        double x0 = 0) {
  std::vector<std::vector<std::int32_t>> ids(rows, std::vector<std::int32_t>(cols));
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j)
      ids[i][j] = AddPoint(m, V3{x0 + j, 1.0 * i, 0.1 * std::sin(0.9 * i + 0.7 * j)});
  return ids;
}

// Columns c0 .. c0 + n - 1 of a point grid.
inline std::vector<std::vector<std::int32_t>> Columns(
    const std::vector<std::vector<std::int32_t>>& ids, int c0, int n) {
  std::vector<std::vector<std::int32_t>> out;
  for (const auto& row : ids) out.emplace_back(row.begin() + c0, row.begin() + c0 + n);
  return out;
}

// One bicubic patch over 4 x 4 new points.
inline std::unique_ptr<Nurbs> BicubicPatch() {
  auto m = std::make_unique<Nurbs>();
  AddPatch(*m, PointGrid(*m, 4, 4), 3, 3);
  return m;
}

// A row of n bicubic patches over one 4 x (3n + 1) point grid; patch k
// shares its last column with patch k + 1's first.
inline std::unique_ptr<Nurbs> PatchStrip(int n) {
  auto m = std::make_unique<Nurbs>();
  const auto ids = PointGrid(*m, 4, 3 * n + 1);
  for (int k = 0; k < n; ++k) AddPatch(*m, Columns(ids, 3 * k, 4), 3, 3);
  return m;
}

// A closed ring of four bilinear patches around the z axis (a square tube
// of side 2, height 1): patch k runs from corner k to corner k + 1, the
// last sharing its far column with the first patch's near one.
inline std::unique_ptr<Nurbs> PatchRing() {
  auto m = std::make_unique<Nurbs>();
  const V3 corner[4] = {{1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};
  std::int32_t lo[4], hi[4];
  for (int k = 0; k < 4; ++k) {
    lo[k] = AddPoint(*m, corner[k]);
    hi[k] = AddPoint(*m, corner[k] + V3{0, 0, 1});
  }
  for (int k = 0; k < 4; ++k)
    AddPatch(*m, {{lo[k], lo[(k + 1) % 4]}, {hi[k], hi[(k + 1) % 4]}}, 1, 1);
  return m;
}

// The quarter of the cylinder of radius r around the z axis from (r, 0)
// to (0, r), height h: a rational quadratic across (rows), straight along z
// (columns).
inline std::unique_ptr<Nurbs> QuarterCylinder(double r, double h) {
  auto m = std::make_unique<Nurbs>();
  const V3 arc[3] = {{r, 0, 0}, {r, r, 0}, {0, r, 0}};
  std::vector<std::vector<std::int32_t>> ids(3, std::vector<std::int32_t>(2));
  for (int i = 0; i < 3; ++i) {
    ids[i][0] = AddPoint(*m, arc[i]);
    ids[i][1] = AddPoint(*m, arc[i] + V3{0, 0, h});
  }
  const double c = std::sqrt(0.5);
  const std::vector<std::vector<double>> w = {{1, 1}, {c, c}, {1, 1}};
  AddPatch<NurbsSurface>(*m, ids, 2, 1, &w);
  return m;
}

// --- offset edges: flat faces over shared model points and the work data
// of one trimming of their edges.

// A flat face of one loop (or several, the first the outer one) through the
// model points, with the given winding.
inline std::int32_t AddIsland(Nurbs& m, const std::vector<std::vector<std::int32_t>>& loopIds,
                              std::int32_t winding) {
  Container<Container<PRef<double>>> loops;
  for (const std::vector<std::int32_t>& ids : loopIds) {
    auto* refs = new Container<PRef<double>>;
    for (std::int32_t id : ids) {
      auto* r = new PntPos<double>;
      r->SetAt(curvefix::PosOf(m, id), id);
      refs->Append(r);
    }
    loops.Append(refs);
  }
  m.elements.Append(new PolygonIsland(&m, 7, loops, winding));
  return m.elements.GetCount() - 1;
}

// [0, 1] x [0, 1] (face 0: points 0 1 2 3) and [1, 2] x [0, 1] (face 1:
// points 1 4 5 2), both counter-clockwise about their normal (+z), so wound
// 0: face 0's edge 1 runs 1 -> 2, face 1's edge 3 runs 2 -> 1.
inline std::unique_ptr<Nurbs> TwoIslands() {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  AddIsland(*m, {{0, 1, 2, 3}}, 0);
  AddIsland(*m, {{1, 4, 5, 2}}, 0);
  return m;
}

// The work data of one trimming, made as the edge offset makes it: one
// record per face (flat records, or plain ones), then one offset edge per
// face edge that has none yet, shared through the records' edge maps.
struct TrimWork {
  SparseContainer<SrcShaElem<double>> surs;
  Container<ShaEdg<double>> edges;
  DynamicArray<double> dists;
  GrpNewPntCnt counter;
  Nurbs result;

  void Build(Nurbs& m, bool flat) {
    m.BuildPointTopology();
    for (std::int32_t i = 0; i < m.elements.GetCount(); ++i) {
      const Element& e = *m.elements[i];
      if (e.GetTypeId() < 2)
        surs.Append(nullptr);
      else if (flat)
        surs.Append(new FOSur(static_cast<const Surface&>(e), &edges));
      else
        surs.Append(new SrcShaElem<double>(e, &edges));
    }
    for (std::int32_t i = 0; i < m.elements.GetCount(); ++i) {
      if (surs[i] == nullptr) continue;
      const Element& e = *m.elements[i];
      std::int32_t flatI = 0;
      for (std::int32_t l = 0; l < e.LoopCount(); ++l)
        for (std::int32_t k = 0; k < e.EdgeCount(l); ++k, ++flatI) {
          if (surs[i]->edgeLinks[flatI].edgeI >= 0) continue;
          auto* oe = new OEdge(&dists);
          edges.Append(oe);
          oe->Init(surs, m.elements, EdgTopo{i, l, k}, edges.GetCount() - 1);
        }
    }
  }
  OEdge& Of(std::int32_t face, std::int32_t flatEdge) {
    return *static_cast<OEdge*>(edges[surs[face]->edgeLinks[flatEdge].edgeI]);
  }
  // Distance d at every control point of the face edge; false when the
  // edge took no distances.
  bool Select(std::int32_t face, std::int32_t flatEdge, double d) {
    OEdge& e = Of(face, flatEdge);
    DynamicArray<double> table;
    for (int i = 0; i < e.curve.Get()->GetUniquePointCount(); ++i) table.Add(d);
    return e.SetDistances(table, Interval{0, table.GetCount()}, 0, -1, 1);
  }
  FOSur& Flat(std::int32_t face) { return static_cast<FOSur&>(*surs[face]); }
  void Trim(double tol, bool bands = true) {
    OffsetEdgNurbs::TrimOffsetEdges(counter, result.points, result.elements, result.elements, surs,
                                    edges, 0, tol, 1, bands);
  }
};

// --- solids

// Appends the box [lo, hi] as six quads on its eight corners (new points),
// each face's corners counter-clockwise seen from outside, so that every
// normal points out; the index of its first face.
inline std::int32_t AddBox(Nurbs& m, V3 lo, V3 hi) {
  const std::int32_t p = m.points.GetCount();
  for (int c = 0; c < 8; ++c)
    AddPoint(m,
             {(c & 1) != 0 ? hi.x : lo.x, (c & 2) != 0 ? hi.y : lo.y, (c & 4) != 0 ? hi.z : lo.z});
  static const std::int32_t kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                            {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  const std::int32_t first = m.elements.GetCount();
  for (const auto& f : kFaces) {
    AddQuad(m, p + f[0], p + f[1], p + f[2], p + f[3]);
  }
  return first;
}

inline std::unique_ptr<Nurbs> Box(V3 lo, V3 hi) {
  auto m = std::make_unique<Nurbs>();
  AddBox(*m, lo, hi);
  return m;
}

// ---- Point and curve offsets ---------------------------------------------

// An open polyline of three lines, each 5 long, in the ground plane (normal
// +Y): (0, 0, 0), (5, 0, 0), (5, 0, 5), (10, 0, 5).
inline std::unique_ptr<Nurbs> GroundPolyline() {
  auto m = std::make_unique<Nurbs>();
  Polyline(*m, {{0, 0, 0}, {5, 0, 0}, {5, 0, 5}, {10, 0, 5}}, false);
  return m;
}

// The corners of a star-shaped polygon in the xy plane, counter-clockwise:
// n corners at even angles around the origin, radii drawn from [r0, r1]
// by a fixed linear congruential sequence from seed.
inline std::vector<V3> StarCorners(std::int32_t n, double r0, double r1, std::uint32_t seed) {
  std::vector<V3> corners;
  std::uint32_t x = seed;
  for (std::int32_t i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    const double r = r0 + (r1 - r0) * static_cast<double>(x >> 8) / 16777216.0;
    const double a = 2 * 3.14159265358979323846 * i / n;
    corners.push_back({r * std::cos(a), r * std::sin(a), 0});
  }
  return corners;
}

// A closed chain of n cubic Beziers around the origin, counter-clockwise:
// span k runs between the points at angles 2 pi k / n and 2 pi (k + 1) / n
// of the circle of radius r, its inner control points pulled in by bump so
// that each span bulges towards the centre. Appended with new points; its
// element index.
inline std::int32_t BumpyCubicLoop(Nurbs& m, std::int32_t n, double r, double bump) {
  const double pi = 3.14159265358979323846;
  auto at = [&](double a, double rr) { return V3{rr * std::cos(a), rr * std::sin(a), 0}; };
  std::vector<std::int32_t> ends;
  for (std::int32_t k = 0; k < n; ++k) ends.push_back(AddPoint(m, at(2 * pi * k / n, r)));
  Container<Seg3<double>> segs;
  for (std::int32_t k = 0; k < n; ++k) {
    const double a0 = 2 * pi * k / n, a1 = 2 * pi * (k + 1) / n;
    const std::int32_t b = AddPoint(m, at(a0 + (a1 - a0) / 3, r - bump));
    const std::int32_t c = AddPoint(m, at(a0 + 2 * (a1 - a0) / 3, r - bump));
    segs.Append(curvefix::Cubic(m, ends[k], b, c, ends[(k + 1) % n]));
  }
  m.elements.Append(new NurbsCurve(&m, segs, true));
  return m.elements.GetCount() - 1;
}

// A parameter selection of the edges with every distinct control point of
// each at distance d.
inline std::unique_ptr<EtpParamSel> EdgeSelection(const Nurbs& m, const std::vector<EdgTopo>& edges,
                                                  double d) {
  auto sel = std::make_unique<EtpParamSel>();
  for (const EdgTopo& e : edges) {
    const std::int32_t i = sel->edges.GetCount();
    sel->edges.Add(e);
    const Element* el = m.elements[e.elemI];
    const std::int32_t n = el != nullptr ? el->EdgeUniquePointCount(e) : 0;
    sel->ranges.Add(IntrEtpI{i, -1, sel->values.GetCount(), n});
    for (std::int32_t k = 0; k < n; ++k) sel->values.Add(d);
  }
  return sel;
}

// A curve offset bound and rebuilt once, as the Offset tool's executor
// runs it, at the tolerance 1e-5.
inline std::unique_ptr<OffsetCurNurbs> RunCurveOffset(Nurbs& src, const Cell& sel, OffsetOpt& opt) {
  auto op = std::make_unique<OffsetCurNurbs>();
  op->tolerance = 1e-5;
  op->ProcessObj(&sel);
  op->ProcessObj(&src);
  op->ProcessObj(&opt);
  op->Rebuild();
  return op;
}

// Every edge of element i, in order.
inline std::vector<EdgTopo> ElementEdges(const Nurbs& m, std::int32_t i) {
  std::vector<EdgTopo> out;
  const Element* e = m.elements[i];
  for (std::int32_t l = 0; e != nullptr && l < e->LoopCount(); ++l)
    for (std::int32_t k = 0; k < e->EdgeCount(l); ++k) out.push_back(EdgTopo{i, l, k});
  return out;
}

// --- freeform strips: grid records and their offset edges.

// Two bicubic patches over one 4 x 7 point grid sharing their middle
// column, the second with its rows in the opposite order, so that its U
// runs against the first's along the shared edge.
inline std::unique_ptr<Nurbs> TurnedPatchPair() {
  auto m = std::make_unique<Nurbs>();
  const auto ids = PointGrid(*m, 4, 7);
  AddPatch(*m, Columns(ids, 0, 4), 3, 3);
  auto turned = Columns(ids, 3, 4);
  std::reverse(turned.begin(), turned.end());
  AddPatch(*m, turned, 3, 3);
  return m;
}

// The work data of a trimming of freeform faces: a grid record per
// freeform face of m (its iso tables built, perSpan iso curves per span),
// then one offset edge per face edge that has none yet.
inline void BuildGridWork(TrimWork& w, Nurbs& m, std::int32_t perSpan = 3) {
  m.BuildPointTopology();
  for (Element* e : m.elements) {
    const std::int32_t type = e->GetTypeId();
    if (type != kTypeBezierSurface && type != kTypeNurbsSurface) {
      w.surs.Append(nullptr);
      continue;
    }
    e->BuildKnotIso(perSpan);
    w.surs.Append(new GOSur(static_cast<const GSur&>(*e), &w.edges));
  }
  for (std::int32_t i = 0; i < m.elements.GetCount(); ++i) {
    if (w.surs[i] == nullptr) continue;
    for (std::int32_t k = 0; k < m.elements[i]->EdgeCount(0); ++k) {
      if (w.surs[i]->edgeLinks[k].edgeI >= 0) continue;
      auto* oe = new OEdge(&w.dists);
      w.edges.Append(oe);
      oe->Init(w.surs, m.elements, EdgTopo{i, 0, k}, w.edges.GetCount() - 1);
    }
  }
}

// --- corner rounding: a line meeting a circular arc at a corner, and a
// lone quad.

// An open curve of two segments: the line from (-4, 0, 0) to the origin
// (model points 0, 1), then a rational quadratic arc of radius r and sweep
// (radians) starting at the origin, its start tangent turned by `turn`
// (radians, counter-clockwise) from +x, bending left or right (middle
// control point 2, end 3). The corner is segment 1, point 0.
inline std::unique_ptr<Nurbs> LineMeetsArc(double turn, double r, bool left, double sweep) {
  auto m = std::make_unique<Nurbs>();
  const V3 o{0, 0, 0};
  const V3 t{std::cos(turn), std::sin(turn), 0};
  const V3 n = left ? V3{-t.y, t.x, 0} : V3{t.y, -t.x, 0};
  const V3 c = o + n * r;
  // The end: o rotated about c by the sweep, towards the bend.
  const V3 u = (o - c) / r;
  const double ca = std::cos(sweep), sa = std::sin(sweep);
  const V3 end = c + (u * ca + t * sa) * r;
  const V3 corner = o + t * (r * std::tan(sweep / 2));
  const std::int32_t a = AddPoint(*m, V3{-4, 0, 0});
  const std::int32_t b = AddPoint(*m, o);
  const std::int32_t mid = AddPoint(*m, corner);
  const std::int32_t e = AddPoint(*m, end);
  Container<Seg3<double>> segs;
  segs.Append(curvefix::Line(*m, a, b));
  auto* arc = new NSeg3<double>;
  arc->InitArc(o, corner, end, b, mid, e);
  for (int i = 0; i < 3; ++i) arc->GetPointRef(i)->kind = 0;
  arc->UpdateBounds();
  segs.Append(arc);
  m->elements.Append(new NurbsCurve(m.get(), segs, false));
  return m;
}

// The quad [0, s] x [0, s] (z = 0) on new points 0 1 2 3, counter-clockwise.
inline std::unique_ptr<Nurbs> LoneQuad(double s) {
  auto m = curvefix::Model({{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}});
  AddQuad(*m, 0, 1, 2, 3);
  return m;
}

// --- edge offset runs: selections with a run of distances per edge.

// The listed edges, edge i with the distances dists[i] (one per control
// point of the edge, in its curve's order).
inline void FillEdgeRuns(EtpParamSel& sel, const std::vector<EdgTopo>& edges,
                         const std::vector<std::vector<double>>& dists) {
  for (std::size_t i = 0; i < edges.size() && i < dists.size(); ++i) {
    sel.edges.Add(edges[i]);
    sel.ranges.Add(IntrEtpI{static_cast<std::int32_t>(i), -1, sel.values.GetCount(),
                            static_cast<std::int32_t>(dists[i].size())});
    for (double d : dists[i]) sel.values.Add(d);
  }
}

}  // namespace opsfix

// --- parameter tags: two closed four-line curves (elements 0 and 1) and a
// flat face with a square hole (element 2: loops 0 and 1 of four edges).
namespace opsfix {

inline std::unique_ptr<Nurbs> TwoSquaresAndHoledFace() {
  auto m = std::make_unique<Nurbs>();
  AddRect(*m, 0, 0, 1, 1);
  AddRect(*m, 2, 0, 3, 1);
  Face(*m, {{{4, 0, 0}, {8, 0, 0}, {8, 4, 0}, {4, 4, 0}},
            {{5, 1, 0}, {5, 3, 0}, {7, 3, 0}, {7, 1, 0}}});
  return m;
}

// --- corner rounding: a closed square of four lines of side 4 at (x0, y0),
// counter-clockwise, and an open polyline of three lines of length 4.
inline std::int32_t RoundSquare(Nurbs& m, double x0 = 0, double y0 = 0) {
  return AddPolygon(m, {{x0, y0, 0}, {x0 + 4, y0, 0}, {x0 + 4, y0 + 4, 0}, {x0, y0 + 4, 0}});
}
inline std::int32_t ThreeLines(Nurbs& m) {
  return Polyline(m, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {8, 4, 0}}, false);
}

}  // namespace opsfix

// --- edge fillet: a sheet folded along one edge.
namespace opsfix {

// Two 10 x 10 quads sharing the edge from (0, 0, 0) to (0, 10, 0) (points
// 0 and 1): the first lies in the xy plane toward +x, the second is turned
// about the y axis so that the two meet at the dihedral angle (radians).
// Both are wound the same way around the shared edge, which is edge 3 of
// the first quad (1 -> 0) and edge 0 of the second (0 -> 1).
inline std::unique_ptr<Nurbs> FoldedSheet(double dihedral) {
  const double c = 10 * std::cos(dihedral), s = 10 * std::sin(dihedral);
  auto m = curvefix::Model(
      {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {10, 10, 0}, {c, 0, s}, {c, 10, s}});
  AddQuad(*m, 0, 2, 3, 1);
  AddQuad(*m, 0, 1, 5, 4);
  return m;
}

// The folded sheet's two leaves as triangles on the shared edge from
// (0, 0, 0) to (0, 10, 0) (points 0 and 1), each with its apex half way
// along it, 10 away: the first (0, apex 2, 1) in the xy plane, the second
// (0, 1, apex 3) turned by the dihedral angle (radians). The shared edge is
// edge 2 of the first (1 -> 0) and edge 0 of the second (0 -> 1); at both
// of its ends the next edge runs slanted to it.
inline std::unique_ptr<Nurbs> FoldedTriangles(double dihedral) {
  const double c = 10 * std::cos(dihedral), s = 10 * std::sin(dihedral);
  auto m = curvefix::Model({{0, 0, 0}, {0, 10, 0}, {10, 5, 0}, {c, 5, s}});
  m->elements.Append(trifix::Tri(*m, 0, 2, 1).release());
  m->elements.Append(trifix::Tri(*m, 0, 1, 3).release());
  return m;
}

// Two bicubic patches (elements 0 and 1) over 4 x 4 point grids sharing
// the column of points at x = 0 along y from 0 to 10: the first lies toward
// +x in the xy plane (bulging by `bulge` along z inside, 0 keeps it flat),
// the second leaves the edge turned about the y axis by the dihedral angle
// (radians), its rows in the other order so both are wound alike. Their
// iso tables hold one curve per control point.
inline std::unique_ptr<Nurbs> FoldedPatches(double dihedral, double bulge = 0) {
  auto m = std::make_unique<Nurbs>();
  const double c = std::cos(dihedral), s = std::sin(dihedral);
  std::vector<std::vector<std::int32_t>> a(4, std::vector<std::int32_t>(4)), b = a;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const double u = 10.0 * j / 3, y = 10.0 * i / 3;
      const double z = (i == 1 || i == 2) && (j == 1 || j == 2) ? bulge : 0.0;
      a[i][j] = AddPoint(*m, V3{u, y, z});
    }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const double u = 10.0 * j / 3, y = 10.0 * (3 - i) / 3;
      b[i][j] = j == 0 ? a[3 - i][0] : AddPoint(*m, V3{u * c, y, u * s});
    }
  AddPatch(*m, a, 3, 3);
  AddPatch(*m, b, 3, 3);
  // One iso curve per control point across each side, as the legs need.
  for (Element* e : m->elements) e->BuildKnotIso(1);
  return m;
}

}  // namespace opsfix

// --- minimize: boxes whose edges were divided, and an L-shaped junction.

namespace opsfix {

// The box [0, 1]^3 with every edge divided at its middle: its corners are
// points 0 to 7 as AddBox makes them, the edge middles follow. Each face is
// a polygon island of eight points (winding 0, as the quads it replaces),
// or, with quads, four quads around a new point at the face's centre.
inline std::unique_ptr<Nurbs> DividedBox(bool quads) {
  auto m = std::make_unique<Nurbs>();
  for (int c = 0; c < 8; ++c)
    AddPoint(*m, {(c & 1) != 0 ? 1.0 : 0.0, (c & 2) != 0 ? 1.0 : 0.0, (c & 4) != 0 ? 1.0 : 0.0});
  static const std::int32_t kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                            {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<std::pair<std::int32_t, std::int32_t>> keys;
  std::vector<std::int32_t> ids;
  auto middle = [&](std::int32_t a, std::int32_t b) {
    const auto key = std::make_pair(std::min(a, b), std::max(a, b));
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return ids[i];
    keys.push_back(key);
    ids.push_back(AddPoint(*m, (curvefix::PosOf(*m, a) + curvefix::PosOf(*m, b)) * 0.5));
    return ids.back();
  };
  for (const auto& f : kFaces) {
    std::int32_t mid[4];
    for (int k = 0; k < 4; ++k) mid[k] = middle(f[k], f[(k + 1) % 4]);
    if (!quads) {
      AddIsland(*m, {{f[0], mid[0], f[1], mid[1], f[2], mid[2], f[3], mid[3]}}, 0);
      continue;
    }
    V3 centre{0, 0, 0};
    for (int k = 0; k < 4; ++k) centre = centre + curvefix::PosOf(*m, f[k]) * 0.25;
    const std::int32_t o = AddPoint(*m, centre);
    for (int k = 0; k < 4; ++k) AddQuad(*m, f[k], mid[k], o, mid[(k + 3) % 4]);
  }
  return m;
}

// Face 0: the polygon (0,0) (2,0) (2,1) (1,1) (0,1) in z = 0, whose top
// runs straight through (1,1) (point 3); face 1: the upright square over
// its edge (0,1)-(1,1) in the plane y = 1.
inline std::unique_ptr<Nurbs> LJunction() {
  auto m = curvefix::Model({{0, 0, 0},
                            {2, 0, 0},
                            {2, 1, 0},
                            {1, 1, 0},
                            {0, 1, 0},
                            {1, 1, 1},
                            {0, 1, 1}});
  AddIsland(*m, {{0, 1, 2, 3, 4}}, 0);
  AddQuad(*m, 4, 3, 5, 6);
  return m;
}

// The polygon of LJunction (face 0) with two upright quads hinged on its top,
// [0, 1] turned up by 30 degrees (face 1) and [1, 2] by 60 (face 2): three
// faces of three planes meet at (1,1) (point 3).
inline std::unique_ptr<Nurbs> HingedFaces() {
  const double c30 = std::cos(0.5235987755982988), s30 = std::sin(0.5235987755982988);
  const double c60 = std::cos(1.0471975511965976), s60 = std::sin(1.0471975511965976);
  auto m = curvefix::Model({{0, 0, 0},
                            {2, 0, 0},
                            {2, 1, 0},
                            {1, 1, 0},
                            {0, 1, 0},
                            {1, 1 + c30, s30},
                            {0, 1 + c30, s30},
                            {2, 1 + c60, s60},
                            {1, 1 + c60, s60}});
  AddIsland(*m, {{0, 1, 2, 3, 4}}, 0);
  AddQuad(*m, 4, 3, 5, 6);
  AddQuad(*m, 3, 2, 7, 8);
  return m;
}

// --- division: a flat bilinear patch beside a quad.

// The bilinear patch [0, 1] x [0, 1] (element 0: grid rows along y, points
// 0 1 / 2 3) and the quad [1, 2] x [0, 1] (element 1 on points 1 4 5 3),
// sharing the edge x = 1: the quad's edge 3 runs 3 -> 1.
inline std::unique_ptr<Nurbs> PatchBesideQuad() {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  AddPatch(*m, {{0, 1}, {2, 3}}, 1, 1);
  AddQuad(*m, 1, 4, 5, 3);
  return m;
}

// --- freeform minimize: refined surfaces over shared points, and the
// strips that test how knots leave them.

// rows x cols new points at (x0 + j, i, z), z drawn from [-0.5, 0.5] by a
// fixed sequence from seed; their ids by row.
inline std::vector<std::vector<std::int32_t>> RandomPointGrid(Nurbs& m, int rows, int cols,
                                                              std::uint32_t seed, double x0 = 0) {
  std::uint32_t state = seed;
  auto draw = [&state] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0 - 0.5;
  };
  std::vector<std::vector<std::int32_t>> ids(rows, std::vector<std::int32_t>(cols));
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) ids[i][j] = AddPoint(m, V3{x0 + j, 1.0 * i, draw()});
  return ids;
}

// The point of m within tol of p (in each coordinate), else a new one.
inline std::int32_t PointNear(Nurbs& m, V3 p, double tol) {
  for (std::int32_t i = 0; i < m.points.GetCount(); ++i) {
    const V3 q = curvefix::PosOf(m, i);
    if (std::fabs(q.x - p.x) <= tol && std::fabs(q.y - p.y) <= tol && std::fabs(q.z - p.z) <= tol)
      return i;
  }
  return AddPoint(m, p);
}

// Appends a copy of the freeform surface s whose grid names points of m
// (PointNear): surfaces refined alike along an edge they shared come to
// share its points again. Its element index.
inline std::int32_t AddOnPoints(Nurbs& m, const GSur& s, double tol) {
  auto* c = static_cast<GSur*>(s.Clone(&m));
  for (std::int32_t i = 0; i < s.GetPointCountU(); ++i)
    for (std::int32_t j = 0; j < s.GetPointCountV(); ++j) {
      V3 p{0, 0, 0};
      s.GetPosition(p, GridPos{i, j});
      c->GetGridRefEdit(i, j)->SetPosIndex(p, PointNear(m, p, tol));
    }
  c->UpdateBox();
  m.elements.Append(c);
  return m.elements.GetCount() - 1;
}

// The freeform surfaces of coarse with knots inserted, element k at
// uParams[k] and vParams[k] (missing lists insert nothing), in a new model
// over shared points.
inline std::unique_ptr<Nurbs> Refined(Nurbs& coarse,
                                      const std::vector<std::vector<double>>& uParams,
                                      const std::vector<std::vector<double>>& vParams) {
  auto m = std::make_unique<Nurbs>();
  for (std::int32_t k = 0; k < coarse.elements.GetCount(); ++k) {
    DynamicArray<double> u, v;
    if (static_cast<std::size_t>(k) < uParams.size())
      for (double t : uParams[k]) u.Add(t);
    if (static_cast<std::size_t>(k) < vParams.size())
      for (double t : vParams[k]) v.Add(t);
    const auto& s = static_cast<const GSur&>(*coarse.elements[k]);
    std::unique_ptr<GSur> fine(s.NewWithKnots(&u, &v));
    AddOnPoints(*m, *fine, 1e-9);
  }
  return m;
}

// A row of n bicubic patches of 6 x 6 random points (interior knots 1/3
// and 2/3 both ways, none removable); patch k shares its last column with
// patch k + 1's first, so the shared edges run along U.
inline std::unique_ptr<Nurbs> RandomPatchStrip(int n, std::uint32_t seed) {
  auto m = std::make_unique<Nurbs>();
  const auto ids = RandomPointGrid(*m, 6, 5 * n + 1, seed);
  for (int k = 0; k < n; ++k) AddPatch(*m, Columns(ids, 5 * k, 6), 3, 3);
  return m;
}

// Two bicubic patches of 5 x 4 random points (interior U knot 1/2) sharing
// a column, the second turned end for end both ways (rows and columns in
// the opposite order): wound alike, they meet by their last columns (edge 2
// of each), and the second's U runs against the first's there.
inline std::unique_ptr<Nurbs> RandomTurnedPair(std::uint32_t seed) {
  auto m = std::make_unique<Nurbs>();
  const auto ids = RandomPointGrid(*m, 5, 7, seed);
  AddPatch(*m, Columns(ids, 0, 4), 3, 3);
  auto turned = Columns(ids, 3, 4);
  std::reverse(turned.begin(), turned.end());
  for (auto& row : turned) std::reverse(row.begin(), row.end());
  AddPatch(*m, turned, 3, 3);
  return m;
}

// A ring of four patches around the z axis (a square tube of side 2 and
// height 1), linear both ways, with a middle row at z = 0.5: patch k runs
// from corner k to corner k + 1, its U up the tube, and shares its far
// column with patch k + 1's near one. The middle point at corner 0 stands
// out by bend.
inline std::unique_ptr<Nurbs> MiddleRowRing(double bend) {
  auto m = std::make_unique<Nurbs>();
  const V3 corner[4] = {{1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};
  std::int32_t lo[4], mid[4], hi[4];
  for (int k = 0; k < 4; ++k) {
    lo[k] = AddPoint(*m, corner[k]);
    mid[k] = AddPoint(*m, corner[k] * (k == 0 ? 1 + bend : 1.0) + V3{0, 0, 0.5});
    hi[k] = AddPoint(*m, corner[k] + V3{0, 0, 1});
  }
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    AddPatch(*m, {{lo[k], lo[n]}, {mid[k], mid[n]}, {hi[k], hi[n]}}, 1, 1);
  }
  return m;
}

// Two patches sharing the straight edge from (0, 0, 0) to (5, 0, 0) through
// six evenly spaced points, wound alike: a flat one linear along the edge
// (knots at the fifths, every one removable) reaching to y = -1, and one
// cubic along it (knots at the thirds) over random points reaching to y = 3,
// its rows in the opposite order. The linear one is element 0 when
// linearFirst.
inline std::unique_ptr<Nurbs> DegreeStepPair(bool linearFirst, std::uint32_t seed) {
  auto m = std::make_unique<Nurbs>();
  std::vector<std::vector<std::int32_t>> flat(6, std::vector<std::int32_t>(2));
  for (int i = 0; i < 6; ++i) {
    flat[i][0] = AddPoint(*m, V3{1.0 * i, 0, 0});
    flat[i][1] = AddPoint(*m, V3{1.0 * i, -1, 0});
  }
  // Cubic row i runs at x = 5 - i; its column 0 is the shared edge.
  const auto free = RandomPointGrid(*m, 6, 3, seed);
  std::vector<std::vector<std::int32_t>> cubic(6, std::vector<std::int32_t>(4));
  for (int i = 0; i < 6; ++i) {
    cubic[i][0] = flat[5 - i][0];
    for (int j = 1; j < 4; ++j) {
      cubic[i][j] = free[i][j - 1];
      Pnt<double>& p = m->points.points[cubic[i][j]];
      p.x = 5.0 - i;
      p.y = j;
    }
  }
  if (linearFirst) AddPatch(*m, flat, 1, 1);
  AddPatch(*m, cubic, 3, 3);
  if (!linearFirst) AddPatch(*m, flat, 1, 1);
  return m;
}

// A bicubic patch P (element 0, or 1 when faceFirst) refined at U = 1/2,
// whose edge 0 is a planar curve in z = 0 from (0, 0, 0) to (3, 0, 0),
// rising in z across V; and a flat face F in z = 0 below it (y down to -2),
// wound 1, whose loop runs back along that curve: one cubic over P's five
// edge points with its interior knot at 0.3 (so not P's curve and not
// removable), then three lines.
inline std::unique_ptr<Nurbs> PatchOverFace(bool faceFirst) {
  Nurbs coarse;
  const V3 edge[4] = {{0, 0, 0}, {1, 0.6, 0}, {2, -0.6, 0}, {3, 0, 0}};
  std::vector<std::vector<std::int32_t>> ids(4, std::vector<std::int32_t>(4));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      ids[i][j] = AddPoint(coarse, edge[i] + V3{0, 0.1 * ((i + j) % 3), 1.0 * j});
  AddPatch(coarse, ids, 3, 3);
  DynamicArray<double> at;
  at.Add(0.5);
  std::unique_ptr<GSur> fine(
      static_cast<const GSur*>(coarse.elements[0])->NewWithKnots(&at, nullptr));
  auto m = std::make_unique<Nurbs>();
  // The face's curve first runs over P's edge points, last to first.
  std::vector<std::int32_t> along;
  for (int i = 4; i >= 0; --i) {
    V3 p{0, 0, 0};
    fine->GetPosition(p, GridPos{i, 0});
    along.push_back(PointNear(*m, p, 1e-9));
  }
  const std::int32_t a = AddPoint(*m, V3{0, -2, 0}), b = AddPoint(*m, V3{3, -2, 0});
  auto addFace = [&] {
    Container<Seg3<double>> segs;
    segs.Append(curvefix::Spline(*m, 3, along, {0, 0, 0, 0, 0.3, 1, 1, 1, 1}));
    segs.Append(curvefix::Line(*m, along.back(), a));
    segs.Append(curvefix::Line(*m, a, b));
    segs.Append(curvefix::Line(*m, b, along.front()));
    m->elements.Append(new CurSurface(m.get(), 9, new NurbsCurve(m.get(), segs, true), 1));
  };
  if (faceFirst) addFace();
  AddOnPoints(*m, *fine, 1e-9);
  if (!faceFirst) addFace();
  return m;
}

// Four refined bicubic patches (5 x 5 points, interior knots 1/2 both ways)
// around a patch A through which one strip passes twice: Z beside A's edge
// 3, W beside its edge 2, and Y folded over A's corner 1, with Y's edge 0
// on A's edge 1, its edge 2 on A's edge 0 and its edge 1 collapsed to that
// corner. The strip runs Z, A (edges 3 and 1), Y, A again (edges 0 and 2),
// W. Elements: A, Y, Z, W.
inline std::unique_ptr<Nurbs> FoldOverCorner() {
  Nurbs coarse;
  // A coarse plane grid g(r, c) at (c, r) with a gentle relief.
  auto g = [&coarse](int r, int c) {
    const V3 p{1.0 * c, 1.0 * r, 0.2 * std::sin(0.9 * r + 0.5 * c)};
    return PointNear(coarse, p, 1e-12);
  };
  auto block = [&](int r0, int c0) {
    std::vector<std::vector<std::int32_t>> ids(4, std::vector<std::int32_t>(4));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) ids[i][j] = g(r0 + i, c0 + j);
    return ids;
  };
  const auto a = block(3, 3);
  std::vector<std::vector<std::int32_t>> y(4, std::vector<std::int32_t>(4));
  for (int i = 0; i < 4; ++i) {
    y[i][0] = a[3][3 - i];
    y[i][3] = a[i][0];
    y[3][i] = a[3][0];
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 1; j < 3; ++j) {
      const double t = j / 3.0;
      const V3 p =
          curvefix::PosOf(coarse, y[i][0]) * (1 - t) + curvefix::PosOf(coarse, y[i][3]) * t;
      y[i][j] = AddPoint(coarse, p + V3{0, 0, 1.5 - 0.3 * i + 0.2 * j});
    }
  AddPatch(coarse, a, 3, 3);
  AddPatch(coarse, y, 3, 3);
  AddPatch(coarse, block(0, 3), 3, 3);
  AddPatch(coarse, block(3, 6), 3, 3);
  const std::vector<std::vector<double>> half(4, std::vector<double>{0.5});
  return Refined(coarse, half, half);
}

}  // namespace opsfix

// --- edge fillet corners: a pyramid and a prism over regular polygons.

namespace opsfix {

// The corners of the regular n-gon of circumradius r at height z,
// counter-clockwise seen from above from angle 0; their point indexes.
inline std::vector<std::int32_t> RegularPolygonPoints(Nurbs& m, std::int32_t n, double r,
                                                      double z) {
  std::vector<std::int32_t> ids;
  for (std::int32_t i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265358979323846 * i / n;
    ids.push_back(AddPoint(m, V3{r * std::cos(a), r * std::sin(a), z}));
  }
  return ids;
}

// A flat face on the points, a quad for four of them, else a polygon
// island wound 0 as the quads are.
inline std::int32_t AddFlatFace(Nurbs& m, const std::vector<std::int32_t>& ids) {
  if (ids.size() == 4) return AddQuad(m, ids[0], ids[1], ids[2], ids[3]);
  return AddIsland(m, {ids}, 0);
}

// The pyramid over the regular n-gon of circumradius r in z = 0 (points 0
// to n - 1) with its apex (point n) at height h: the base (element 0,
// facing down), then the triangles (i, i + 1, apex) as elements 1 to n,
// every face wound outwards.
inline std::unique_ptr<Nurbs> Pyramid(std::int32_t n, double r = 10, double h = 10) {
  auto m = std::make_unique<Nurbs>();
  std::vector<std::int32_t> base = RegularPolygonPoints(*m, n, r, 0);
  const std::int32_t apex = AddPoint(*m, V3{0, 0, h});
  AddFlatFace(*m, std::vector<std::int32_t>(base.rbegin(), base.rend()));
  for (std::int32_t i = 0; i < n; ++i)
    m->elements.Append(trifix::Tri(*m, base[i], base[(i + 1) % n], apex).release());
  return m;
}
inline std::unique_ptr<Nurbs> SquarePyramid() {
  return Pyramid(4);
}

// The prism over the regular n-gon of circumradius r from z = 0 to h: the
// bottom corners are points 0 to n - 1, the top ones n to 2n - 1; the
// bottom (element 0, facing down), the top (element 1), then the sides
// (i, i + 1, top i + 1, top i) as elements 2 to n + 1, wound outwards.
inline std::unique_ptr<Nurbs> Prism(std::int32_t n, double r = 10, double h = 10) {
  auto m = std::make_unique<Nurbs>();
  std::vector<std::int32_t> bottom = RegularPolygonPoints(*m, n, r, 0);
  std::vector<std::int32_t> top = RegularPolygonPoints(*m, n, r, h);
  AddFlatFace(*m, std::vector<std::int32_t>(bottom.rbegin(), bottom.rend()));
  AddFlatFace(*m, top);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t j = (i + 1) % n;
    AddQuad(*m, bottom[i], bottom[j], top[j], top[i]);
  }
  return m;
}

// The corner of the cube [0, 10]^3 at the origin as three flat bicubic
// patches (x = 0, y = 0, z = 0, each facing out of the cube) over 4 x 4
// points, sharing the points of their common sides; the origin is point
// 0, (10, 0, 0) point 3, (0, 10, 0) point 12, (0, 0, 10) point 24. One
// iso curve per control point, as the legs need.
inline std::unique_ptr<Nurbs> PatchCorner() {
  auto m = std::make_unique<Nurbs>();
  std::vector<std::pair<V3, std::int32_t>> made;
  auto id = [&](const V3& p) {
    for (const auto& e : made)
      if (Length(e.first - p) < 1e-9) return e.second;
    made.push_back({p, AddPoint(*m, p)});
    return made.back().second;
  };
  // Rows run along u, columns along v; u x v points out of the cube.
  auto patch = [&](const V3& u, const V3& v) {
    std::vector<std::vector<std::int32_t>> ids(4, std::vector<std::int32_t>(4));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) ids[i][j] = id(u * (i / 3.0) + v * (j / 3.0));
    AddPatch(*m, ids, 3, 3);
  };
  patch({0, 10, 0}, {10, 0, 0});
  patch({0, 0, 10}, {0, 10, 0});
  patch({10, 0, 0}, {0, 0, 10});
  for (Element* e : m->elements) e->BuildKnotIso(1);
  return m;
}

}  // namespace opsfix

// --- edge fillet surfaces: a flat patch folded against a quad, and a model
// moved rigidly.
namespace opsfix {

// The folded sheet with its first leaf a bilinear patch (element 0, rows
// along y, columns along x, one iso curve per control point) and its
// second the quad (element 1) turned about the y axis by the dihedral
// angle (radians); they share points 0 and 2, (0, 0, 0) and (0, 10, 0).
// With island the second leaf is a polygon island of winding 1 over the
// same corners instead, which puts the patch on the edge's other side.
inline std::unique_ptr<Nurbs> FoldedPatchAndQuad(double dihedral, bool island = false) {
  const double c = 10 * std::cos(dihedral), s = 10 * std::sin(dihedral);
  auto m = curvefix::Model(
      {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {c, 10, s}, {c, 0, s}});
  AddPatch(*m, {{0, 1}, {2, 3}}, 1, 1);
  m->elements[0]->BuildKnotIso(1);
  if (island) {
    AddIsland(*m, {{0, 5, 4, 2}}, 1);
  } else {
    AddQuad(*m, 0, 2, 4, 5);
  }
  return m;
}

// m with every point mapped from the frame's coordinates to the world
// (frame.ToGlobal) and every element's references following their points.
inline std::unique_ptr<Nurbs> Moved(std::unique_ptr<Nurbs> m, const CSys<double>& frame) {
  for (Pnt<double>& p : m->points.points) {
    const V3 q = frame.ToGlobal(V3{p.x, p.y, p.z});
    p.x = q.x;
    p.y = q.y;
    p.z = q.z;
  }
  auto follow = [&](PRef<double>* r) {
    if (r != nullptr && r->index >= 0) r->SetPosAlso(curvefix::PosOf(*m, r->index));
  };
  for (Element* e : m->elements) {
    if (e->GetTypeId() >= kTypeBezierSurface) {
      auto* g = static_cast<GSur*>(e);
      for (std::int32_t i = 0; i < g->GetPointCountU(); ++i)
        for (std::int32_t j = 0; j < g->GetPointCountV(); ++j) follow(g->GetGridRefEdit(i, j));
    } else {
      PntTopo at;
      do {
        const PRefPair<PRef<double>> refs = e->GetPointRefsMut(at);
        follow(refs.ref);
        follow(refs.twin);
      } while (e->NextPoint(at));
    }
    e->Update();
  }
  return m;
}

}  // namespace opsfix

// --- edit benchmarks: grids of faces over shared points.
namespace opsfix {

// A k x k grid of bicubic patches over one (3k + 1) x (3k + 1) point grid
// at (x, y, a (sin(w x) + sin(w y))) with w = pi / 3: patch (r, c) takes
// rows 3r .. 3r + 3 (U, along y) and columns 3c .. 3c + 3 (V, along x), so
// neighbours share their edge points, and every patch turns alike.
inline std::unique_ptr<Nurbs> PatchGrid(int k, double a) {
  auto m = std::make_unique<Nurbs>();
  const int n = 3 * k + 1;
  const double w = 3.14159265358979323846 / 3;
  std::vector<std::vector<std::int32_t>> ids(n, std::vector<std::int32_t>(n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      ids[i][j] = AddPoint(*m, V3{1.0 * j, 1.0 * i, a * (std::sin(w * j) + std::sin(w * i))});
  for (int r = 0; r < k; ++r)
    for (int c = 0; c < k; ++c) {
      std::vector<std::vector<std::int32_t>> patch;
      for (int i = 0; i < 4; ++i)
        patch.emplace_back(ids[3 * r + i].begin() + 3 * c, ids[3 * r + i].begin() + 3 * c + 4);
      AddPatch(*m, patch, 3, 3);
    }
  return m;
}

// A k x k grid of unit quads in z = 0 over (k + 1) x (k + 1) shared points
// (point (i, j) at (j, i, 0) is number i (k + 1) + j); quad (r, c) is
// element r k + c, counter-clockwise.
inline std::unique_ptr<Nurbs> QuadGrid(int k) {
  auto m = std::make_unique<Nurbs>();
  for (int i = 0; i <= k; ++i)
    for (int j = 0; j <= k; ++j) AddPoint(*m, V3{1.0 * j, 1.0 * i, 0});
  auto at = [k](int i, int j) { return i * (k + 1) + j; };
  for (int r = 0; r < k; ++r)
    for (int c = 0; c < k; ++c) AddQuad(*m, at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
  return m;
}

// The closed polygon's loops offset by d (outwards for d > 0) with corners
// joined by moving the line ends, cut and trimmed; their curves appended to
// curves (owned by out). skipCopy leaves out a loop whose offset is a copy
// of the source.
inline void OffsetPolygonCurves(Nurbs& out, Container<Element>& curves,
                                const std::vector<V3>& polygon, double d, bool skipCopy) {
  Nurbs m;
  AddPolygon(m, polygon);
  auto set = TraceXY(m);
  const OffsetDistTable t = UniformDistTable(polygon.size(), d);
  Container<OffsetLoop> loops;
  OffsetLoop::BuildAll(loops, *set, t, 0, false, CSys<double>(), 0, 1e-5);
  NewPntCnt counter;
  for (OffsetLoop* loop : loops) {
    loop->JoinCorners(counter, 2, 1e-5);
    loop->CutAndTrim(counter, 1e-5);
    loop->AppendCurves(&out, curves, false, true, skipCopy, nullptr, 4);
  }
}

}  // namespace opsfix
