#pragma once
// Homogeneous control point (x, y, z, w); unweighted points are (x, y, z, 1).
// The arithmetic is per component, as the B-spline algorithms run it on
// weighted points.
#include <cmath>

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
template <class T>
inline Vec4<T> operator+(const Vec4<T>& a, const Vec4<T>& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
template <class T>
inline Vec4<T> operator-(const Vec4<T>& a, const Vec4<T>& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
template <class T>
inline Vec4<T> operator*(T s, const Vec4<T>& a) {
  return {s * a.x, s * a.y, s * a.z, s * a.w};
}
template <class T>
inline Vec4<T> operator*(const Vec4<T>& a, T s) {
  return {a.x * s, a.y * s, a.z * s, a.w * s};
}
template <class T>
inline Vec4<T> operator/(const Vec4<T>& a, T s) {
  return {a.x / s, a.y / s, a.z / s, a.w / s};
}
template <class T>
inline Vec4<T>& operator+=(Vec4<T>& a, const Vec4<T>& b) {
  a = a + b;
  return a;
}
template <class T>
inline T Length(const Vec4<T>& a) {
  return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w);
}
