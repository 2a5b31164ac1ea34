/*
 * Component-wise arithmetic, exact comparison, dot product and lengths for a pair of numbers, as
 * free templates over a plain aggregate.
 */
#pragma once
// Plain 2D vector; used with double (and int for index pairs).
#include <cmath>

template <class T>
struct Vec2 {
  T x, y;

  // Any index other than 0 gives y; there is no range check.
  T& operator[](int i) { return i == 0 ? x : y; }
  const T& operator[](int i) const { return i == 0 ? x : y; }
};

template <class T>
inline Vec2<T> operator+(const Vec2<T>& a, const Vec2<T>& b) {
  return {a.x + b.x, a.y + b.y};
}
template <class T>
inline Vec2<T> operator-(const Vec2<T>& a, const Vec2<T>& b) {
  return {a.x - b.x, a.y - b.y};
}
template <class T>
inline Vec2<T> operator*(const Vec2<T>& a, T s) {
  return {a.x * s, a.y * s};
}
template <class T>
inline Vec2<T> operator*(T s, const Vec2<T>& a) {
  return {s * a.x, s * a.y};
}
template <class T>
inline Vec2<T> operator/(const Vec2<T>& a, T s) {
  // With an integer T each component is truncated toward zero.
  return {a.x / s, a.y / s};
}
template <class T>
inline Vec2<T>& operator+=(Vec2<T>& a, const Vec2<T>& b) {
  a.x += b.x;
  a.y += b.y;
  return a;
}
template <class T>
inline bool operator==(const Vec2<T>& a, const Vec2<T>& b) {
  return a.x == b.x && a.y == b.y;
}
template <class T>
inline T Dot(const Vec2<T>& a, const Vec2<T>& b) {
  return a.x * b.x + a.y * b.y;
}
template <class T>
inline T Length2(const Vec2<T>& a) {
  // Squared length, which needs no root and stays in T for integers.
  return a.x * a.x + a.y * a.y;
}
template <class T>
inline T Length(const Vec2<T>& a) {
  return std::sqrt(a.x * a.x + a.y * a.y);
}
// a / |a|, or zero for a length of at most tol.
template <class T>
inline Vec2<T> UnitOrZero(const Vec2<T>& a, T tol) {
  // {3, 4} with tol 0 has length 5 and gives {0.6, 0.8}. The strict comparison keeps a zero vector
  // from being divided when tol is 0.
  const T len = Length(a);
  return len > tol ? a / len : Vec2<T>{0, 0};
}
