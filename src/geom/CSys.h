#pragma once
// Coordinate frame; where a frame stands for a plane, its XY plane (through
// origin, normal zAxis) is meant. Axes are not renormalised by anything here,
// so ToLocal inverts ToGlobal only for an orthonormal frame.
#include <cstdint>

#include "base/Vec2.h"
#include "base/Vec3.h"

template <class T>
class CSys {
 public:
  CSys() = default;
  CSys(const Vec3<T>& x, const Vec3<T>& y, const Vec3<T>& z, const Vec3<T>& o)
      : xAxis(x), yAxis(y), zAxis(z), origin(o) {}
  CSys(const CSys&) = default;
  CSys& operator=(const CSys&) = default;
  virtual ~CSys() = default;

  Vec3<T> ToGlobal(const Vec3<T>& p) const {
    return origin + xAxis * p.x + yAxis * p.y + zAxis * p.z;
  }
  Vec3<T> ToGlobalDir(const Vec3<T>& p) const { return xAxis * p.x + yAxis * p.y + zAxis * p.z; }
  Vec3<T> ToLocal(const Vec3<T>& p) const { return ToLocalDir(p - origin); }
  Vec3<T> ToLocalDir(const Vec3<T>& d) const {
    return {Dot(d, xAxis), Dot(d, yAxis), Dot(d, zAxis)};
  }
  // Coordinates in the frame's XY plane.
  Vec2<T> PlanePoint(const Vec3<T>& p) const { return PlaneDir(p - origin); }
  Vec2<T> PlaneDir(const Vec3<T>& d) const { return {Dot(d, xAxis), Dot(d, yAxis)}; }

  // Frame at p with X towards q, Y = X x up and Z = Y x X, each axis
  // normalised; an axis of no length is (0, 0, 0).
  static CSys FromTwoPoints(const Vec3<T>& p, const Vec3<T>& q, const Vec3<T>& up) {
    const Vec3<T> x = Unit(q - p);
    const Vec3<T> y = Unit(Cross(x, up));
    return CSys(x, y, Unit(Cross(y, x)), p);
  }

  // Frame at p0 with x towards p1 and z normal to the triangle; the identity
  // frame and false when the three points have no plane.
  static bool FromTriangle(CSys& frame, const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2);

  Vec3<T> xAxis{1, 0, 0};
  Vec3<T> yAxis{0, 1, 0};
  Vec3<T> zAxis{0, 0, 1};
  Vec3<T> origin{0, 0, 0};
};

extern template class CSys<double>;

// The frame that maps world points to coordinates in frame (the general
// inverse of its 3x3 part and origin, for scaled or sheared frames too):
// out.ToGlobal(frame.ToGlobal(p)) == p. False, out unchanged, when the 3x3
// part is singular or not finite.
bool ReciprocalAxes(const CSys<double>& frame, CSys<double>& out);
// The one rule for taking world points into a target frame: out applied
// with ToGlobal gives frame coordinates. An orthonormal frame (unit,
// orthogonal axes within 1e-12) is used as it is: its dot products, laid out
// as a frame. Any other goes through ReciprocalAxes, which stays exact on
// scaled and sheared frames. False, out unchanged, when frame is singular.
bool IntoFrame(const CSys<double>& frame, CSys<double>& out);
// The frame that applies first, then second: second.ToGlobal(first.ToGlobal(p)).
CSys<double> ChainFrames(const CSys<double>& first, const CSys<double>& second);

// The plane of an axis view, kind 0..5 (the label tables' axis kinds): two
// world coordinates of a point or direction, no origin. Against the normals
// +X, +Y, +Z, -X, -Y, -Z, kinds 0, 1 and 5 are mirrored frames, so
// orientations seen in them flip. Any other kind reads as 2.
struct AxisPlane {
  std::int32_t kind = 2;

  template <class T>
  Vec2<T> PlanePoint(const Vec3<T>& p) const {
    switch (kind) {
      case 0:
      case 3:
        return {p.z, p.y};
      case 1:
      case 4:
        return {p.x, p.z};
      default:
        return {p.x, p.y};
    }
  }
  template <class T>
  Vec2<T> PlaneDir(const Vec3<T>& d) const {
    return PlanePoint(d);
  }
};
