#pragma once
// Small models for the operation tests and benchmarks, built in code
// (element and model types only), and the area a user sees after an edit,
// measured on a grid.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "model/EditNurbs.h"
#include "model/EtpParamSel.h"
#include "model/PlanarLoops.h"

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
// (the first the outer one, counter-clockwise; holes clockwise).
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
  m.elements.Append(new PolygonIsland(&m, 7, loops, 1));
  return m.elements.GetCount() - 1;
}

// The signed area of each loop of a face in the xy plane, summed.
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
  return s / 2;
}

// Every curve segment of the element list (except the skipped indices) as
// sampled 2D pieces.
struct Piece {
  double x0, y0, x1, y1;
};
inline void AppendPieces(std::vector<Piece>& out, const Container<Element>& elements,
                         const DynamicArray<std::int32_t>* skip) {
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    bool skipped = false;
    if (skip != nullptr)
      for (std::int32_t k : *skip) skipped = skipped || k == i;
    const Element* e = elements[i];
    if (skipped || e == nullptr || e->GetTypeId() >= 2) continue;
    for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments()) {
      const int n = s->GetPointCount() == 2 ? 1 : 64;
      V3 prev{0, 0, 0};
      s->PointAt(prev, s->StartParam());
      for (int k = 1; k <= n; ++k) {
        V3 p{0, 0, 0};
        s->PointAt(p, s->StartParam() + (s->EndParam() - s->StartParam()) * k / n);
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

// Every edge of element i, in order.
inline std::vector<EdgTopo> ElementEdges(const Nurbs& m, std::int32_t i) {
  std::vector<EdgTopo> out;
  const Element* e = m.elements[i];
  for (std::int32_t l = 0; e != nullptr && l < e->LoopCount(); ++l)
    for (std::int32_t k = 0; k < e->EdgeCount(l); ++k) out.push_back(EdgTopo{i, l, k});
  return out;
}

}  // namespace opsfix
