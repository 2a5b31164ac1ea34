#pragma once
// Homogeneous control point (x, y, z, w); unweighted points are (x, y, z, 1).
template <class T>
struct Vec4 {
  T x, y, z, w;

  T& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  const T& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
};

template <class T>
inline bool operator==(const Vec4<T>& a, const Vec4<T>& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
