#pragma once
// The coordinates the B-spline algorithms run on, per entry kind: the
// position (x, y, z) of a plain control point or of a bare point, and the
// homogeneous (w·x, w·y, w·z, w) of a weighted one. One algorithm body
// serves all; only a Cartesian result divides by the weight. Copy moves an
// entry whole (a reference with its ids).
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "geom/PRef.h"

template <class R>
struct PointForm;

template <class T>
struct PointForm<PntPos<T>> {
  using V = Vec3<T>;
  static constexpr bool kWeighted = false;
  static constexpr int kDim = 3;
  static V Get(const PntPos<T>& r) { return r.pos; }
  // Control point i of any segment kind.
  template <class S>
  static V OfSegment(const S& seg, int i) {
    V at{0, 0, 0};
    seg.GetControlPoint(at, i);
    return at;
  }
  static V Zero() { return {0, 0, 0}; }
  // A computed position: a fresh free reference.
  static void SetFree(PntPos<T>& r, const V& v) { r.SetFree(v); }
  // Same kind on both sides: ids and position as they are.
  static void Copy(PntPos<T>& to, const PntPos<T>& from) { to = from; }
  static Vec3<T> Cart(const V& v) { return v; }
};

template <class T>
struct PointForm<PntPw4<T>> {
  using V = Vec4<T>;
  static constexpr bool kWeighted = true;
  static constexpr int kDim = 4;
  static V Get(const PntPw4<T>& r) { return {r.wx, r.wy, r.wz, r.w}; }
  // Control point i of any segment kind (weight 1 for the plain kinds).
  template <class S>
  static V OfSegment(const S& seg, int i) {
    V at{0, 0, 0, 1};
    seg.GetControlPointW(at, i);
    return at;
  }
  static V Zero() { return {0, 0, 0, 0}; }
  static void SetFree(PntPw4<T>& r, const V& v) {
    r.Unlink();
    r.wx = v.x;
    r.wy = v.y;
    r.wz = v.z;
    r.w = v.w;
  }
  static void Copy(PntPw4<T>& to, const PntPw4<T>& from) { to = from; }
  static Vec3<T> Cart(const V& v) { return {v.x / v.w, v.y / v.w, v.z / v.w}; }
};

// A bare point of a working grid: the entry is its own position, and a copy
// assigns it.
template <class T>
struct PointForm<Vec3<T>> {
  using V = Vec3<T>;
  static constexpr bool kWeighted = false;
  static constexpr int kDim = 3;
  static V Get(const Vec3<T>& r) { return r; }
  static V Zero() { return {0, 0, 0}; }
  static void SetFree(Vec3<T>& r, const V& v) { r = v; }
  static void Copy(Vec3<T>& to, const Vec3<T>& from) { to = from; }
  static Vec3<T> Cart(const V& v) { return v; }
};

// A bare homogeneous point of a working grid (w·x, w·y, w·z, w): its own
// form, a copy assigns it.
template <class T>
struct PointForm<Vec4<T>> {
  using V = Vec4<T>;
  static constexpr bool kWeighted = true;
  static constexpr int kDim = 4;
  static V Get(const Vec4<T>& r) { return r; }
  static V Zero() { return {0, 0, 0, 0}; }
  static void SetFree(Vec4<T>& r, const V& v) { r = v; }
  static void Copy(Vec4<T>& to, const Vec4<T>& from) { to = from; }
  static Vec3<T> Cart(const V& v) { return {v.x / v.w, v.y / v.w, v.z / v.w}; }
};
