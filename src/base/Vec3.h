#pragma once
// Plain 3D vector and the handful of operations every geometric routine uses.
// The formulas keep one evaluation order so that both build flavours round
// alike.
#include <cmath>

template <class T>
struct Vec3 {
  T x, y, z;

  T& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  const T& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

template <class T>
inline Vec3<T> operator+(const Vec3<T>& a, const Vec3<T>& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
template <class T>
inline Vec3<T> operator-(const Vec3<T>& a, const Vec3<T>& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
template <class T>
inline Vec3<T> operator-(const Vec3<T>& a) {
  return {-a.x, -a.y, -a.z};
}
template <class T>
inline Vec3<T> operator*(const Vec3<T>& a, T s) {
  return {a.x * s, a.y * s, a.z * s};
}
template <class T>
inline Vec3<T> operator*(T s, const Vec3<T>& a) {
  return {s * a.x, s * a.y, s * a.z};
}
template <class T>
inline Vec3<T> operator/(const Vec3<T>& a, T s) {
  return {a.x / s, a.y / s, a.z / s};
}
template <class T>
inline Vec3<T>& operator+=(Vec3<T>& a, const Vec3<T>& b) {
  a.x += b.x;
  a.y += b.y;
  a.z += b.z;
  return a;
}
template <class T>
inline Vec3<T>& operator-=(Vec3<T>& a, const Vec3<T>& b) {
  a.x -= b.x;
  a.y -= b.y;
  a.z -= b.z;
  return a;
}
template <class T>
inline bool operator==(const Vec3<T>& a, const Vec3<T>& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
template <class T>
inline T Dot(const Vec3<T>& a, const Vec3<T>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
template <class T>
inline Vec3<T> Cross(const Vec3<T>& a, const Vec3<T>& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
template <class T>
inline T Length2(const Vec3<T>& a) {
  return a.x * a.x + a.y * a.y + a.z * a.z;
}
template <class T>
inline T Length(const Vec3<T>& a) {
  return std::sqrt(Length2(a));
}
// Unit vector; a zero vector stays zero.
template <class T>
inline Vec3<T> Unit(const Vec3<T>& a) {
  T l = Length(a);
  if (l > 0) return a / l;
  return {0, 0, 0};
}
// Rotates p about the z axis by the angle with cosine c and sine s.
template <class T>
inline void RotateXY(Vec3<T>& p, T c, T s) {
  const T x = p.x, y = p.y;
  p.x = x * c - y * s;
  p.y = x * s + y * c;
}
