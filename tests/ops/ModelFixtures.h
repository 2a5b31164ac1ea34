#pragma once
// Small models for the operation tests and benchmarks, built in code:
// element and model types only.
#include <cstdint>
#include <memory>
#include <vector>

#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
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

// An open chain of straight lines through the positions.
inline std::unique_ptr<Nurbs> Polyline(std::initializer_list<V3> positions) {
  auto m = std::make_unique<Nurbs>();
  for (const V3& q : positions) m->points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
  Container<Seg3<double>> segs;
  for (std::int32_t i = 0; i + 1 < m->points.GetCount(); ++i)
    segs.Append(curvefix::Line(*m, i, i + 1));
  m->elements.Append(new NurbsCurve(m.get(), segs, false));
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

}  // namespace opsfix
