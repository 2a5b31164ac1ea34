#pragma once
// Floor plans built in code for the floor and walls tests and benchmarks, in
// the world xy plane (z = 0), each optionally moved by (dx, dy): single
// outlines, rooms whose walls are one line each on shared corner points, an
// open polyline, and window and door rectangles on a wall line. Each plan
// also states its enclosed area and its wall lines, the references the
// tests compare with.
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "ops/ModelFixtures.h"

namespace plans {

using V3 = Vec3<double>;

struct Plan {
  std::string name;
  std::unique_ptr<Nurbs> model;
  // The area the closed outline encloses (the union of the rooms).
  double area = 0;
  // Total length of the outline of that area.
  double perimeter = 0;
  bool closed = true;
};

inline std::unique_ptr<Nurbs> NewModel() {
  return std::make_unique<Nurbs>();
}

// A w x h rectangle with its lower left corner at (dx, dy).
inline Plan Rectangle(double w, double h, double dx = 0, double dy = 0) {
  Plan p{"rectangle", NewModel(), w * h, 2 * (w + h), true};
  opsfix::AddRect(*p.model, dx, dy, dx + w, dy + h);
  return p;
}

// An L of a 6 x 4 box without its 3 x 2 upper right quarter.
inline Plan LShape(double dx = 0, double dy = 0) {
  Plan p{"L-shape", NewModel(), 6 * 4 - 3 * 2, 20, true};
  opsfix::AddPolygon(*p.model, {V3{dx, dy, 0}, V3{dx + 6, dy, 0}, V3{dx + 6, dy + 2, 0},
                                V3{dx + 3, dy + 2, 0}, V3{dx + 3, dy + 4, 0}, V3{dx, dy + 4, 0}});
  return p;
}

// A regular hexagon of circumradius r around (dx, dy).
inline Plan Hexagon(double r, double dx = 0, double dy = 0) {
  Plan p{"hexagon", NewModel(), 1.5 * std::sqrt(3.0) * r * r, 6 * r, true};
  std::vector<V3> corners;
  for (int k = 0; k < 6; ++k) {
    const double a = k * std::numbers::pi / 3;
    corners.push_back(V3{dx + r * std::cos(a), dy + r * std::sin(a), 0});
  }
  opsfix::AddPolygon(*p.model, corners);
  return p;
}

// A circle of radius r around (dx, dy) as four rational quarter arcs.
inline Plan CircleOfArcs(double r, double dx = 0, double dy = 0) {
  Plan p{"circle", NewModel(), std::numbers::pi * r * r, 2 * std::numbers::pi * r, true};
  opsfix::Circle(*p.model, dx, dy, r);
  return p;
}

// cols x rows rooms of w x h, one open one-line curve per wall between
// neighbouring corners, all on one lattice of shared points.
inline Plan RoomGrid(int cols, int rows, double w, double h, double dx = 0, double dy = 0) {
  Plan p{"grid", NewModel(), cols * w * rows * h, 2 * (cols * w + rows * h), true};
  Nurbs& m = *p.model;
  std::vector<std::int32_t> at;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= cols; ++i)
      at.push_back(opsfix::AddPoint(m, V3{dx + i * w, dy + j * h, 0}));
  const auto id = [&](int i, int j) { return at[static_cast<std::size_t>(j * (cols + 1) + i)]; };
  const auto wall = [&](std::int32_t a, std::int32_t b) {
    m.elements.Append(curvefix::Curve(m, {curvefix::Line(m, a, b)}, false).release());
  };
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i < cols; ++i) wall(id(i, j), id(i + 1, j));
  for (int i = 0; i <= cols; ++i)
    for (int j = 0; j < rows; ++j) wall(id(i, j), id(i, j + 1));
  return p;
}

// Two 4 x 3 rooms side by side sharing one wall (T junctions).
inline Plan TwoRooms(double dx = 0, double dy = 0) {
  Plan p = RoomGrid(2, 1, 4, 3, dx, dy);
  p.name = "two rooms";
  return p;
}

// A free-standing open polyline of three lines.
inline Plan OpenPolyline(double dx = 0, double dy = 0) {
  Plan p{"polyline", NewModel(), 0, 0, false};
  opsfix::Polyline(*p.model,
                   {V3{dx, dy, 0}, V3{dx + 4, dy, 0}, V3{dx + 4, dy + 3, 0}, V3{dx + 7, dy + 3, 0}},
                   false);
  return p;
}

// A window (sill above the floor) and a door (from the floor) rectangle
// standing on the wall line y = y0 between x0 and x1, in the xz plane.
struct Opening {
  double x0, x1, z0, z1;
};
inline Opening Window() {
  return {1.0, 2.0, 0.9, 2.1};
}
inline Opening Door() {
  return {2.5, 3.4, 0.0, 2.0};
}
inline std::int32_t AddOpening(Nurbs& m, const Opening& o, double y0) {
  return opsfix::AddPolygon(
      m, {V3{o.x0, y0, o.z0}, V3{o.x1, y0, o.z0}, V3{o.x1, y0, o.z1}, V3{o.x0, y0, o.z1}});
}

// The plan drawn in the plane of axis 1, 2 or 5 instead: its points and
// element references mapped by (x, y, 0) -> x X + y Y of the axis' plane
// frame (X, Y as the walls take them: 1 (1, 0, 0), (0, 0, 1); 2 (-1, 0, 0),
// (0, 1, 0); 5 (1, 0, 0), (0, 1, 0)).
inline void IntoAxisPlane(Nurbs& m, std::int32_t axis) {
  V3 X{1, 0, 0}, Y{0, 1, 0};
  if (axis == 1) Y = V3{0, 0, 1};
  if (axis == 2) X = V3{-1, 0, 0};
  const auto map = [&](const V3& p) { return X * p.x + Y * p.y; };
  for (Pnt<double>& q : m.points.points) {
    const V3 p = map(V3{q.x, q.y, q.z});
    q.x = p.x, q.y = p.y, q.z = p.z;
  }
  for (Element* e : m.elements) {
    ForEachPointRefOnce(*e, [&](PRef<double>& r) { r.SetPos(map(r.Pos())); });
    e->Update();
  }
}

}  // namespace plans
