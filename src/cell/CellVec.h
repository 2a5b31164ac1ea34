#pragma once
// The plain vector and ray records that the vector cells hold: components in
// order, no padding, no operations. They have the layout of geom's
// Vec2/Vec3/Vec4/BRay3, which the cell layer cannot include; once those sit
// below the cells, these names become aliases of them.
#include <type_traits>

template <class T>
struct CellVec2 {
  T x, y;
};

template <class T>
struct CellVec3 {
  T x, y, z;
};

template <class T>
struct CellVec4 {
  T x, y, z, w;
};

template <class T>
struct CellRay3 {
  CellVec3<T> origin;
  CellVec3<T> direction;
};

static_assert(std::is_trivially_copyable_v<CellVec4<double>> && sizeof(CellRay3<double>) == 48);
