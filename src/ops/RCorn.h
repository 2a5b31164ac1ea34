#pragma once
// One rounded corner: where one segment of a curve or face loop ends and the
// next starts. The record keeps copies of its two segments in a pool shared
// with its neighbours, the tangent points where the segments are cut back,
// the limited points when two roundings reach into one segment, and makes
// the corner segment (arc, chamfer or blend) between the tangent points.
// Corner rounding and edge rounding both work through it.
#include <cstdint>

#include "base/BRay3.h"
#include "base/Container.h"
#include "base/Vec3.h"
#include "cell/EdgTopo.h"
#include "geom/CurFootPnt.h"
#include "geom/GeomConst.h"
#include "geom/IterVal.h"
#include "geom/Seg3.h"

class Element;
class Nurbs;
class RoundValOpt;

// A copy of one edge segment of a source element whose model points keep
// their index under kind 0, so the final remap carries them into the
// result; null when the element has no such segment.
Seg3<double>* CopySourceSeg(const Element& elem, const EdgTopo& at);

// Corner modes (the round mode enumeration's values).
inline constexpr std::int32_t kCornerRound = 0;
inline constexpr std::int32_t kCornerChamfer = 1;
inline constexpr std::int32_t kCornerBlend = 2;

template <class T>
class RCorn {
 public:
  using Seg = Seg3<T>;
  using Point = CurFootPnt<T, Vec3<T>>;

  RCorn() = default;

  // A curve point is set when its parameter is.
  static bool IsSet(const Point& p) { return p.param != kUnset; }
  // An unset curve point at the origin.
  static Point Unset() {
    Point p = Point::Fresh();
    p.point = Vec3<T>{0, 0, 0};
    return p;
  }

  // Sets up the record for the corner at control point `point` of segment
  // `segment` of loop `loop` of element `element` of source: the corner
  // position and the pool copies of the incoming segment (the loop's
  // previous one, the last for segment 0) and the outgoing one. A copy is
  // taken over from prev's outgoing or next's incoming side when that names
  // the same segment (both must be linked first); a take-over that would
  // give no copy makes one, so a one-segment closed loop shares one copy.
  // Copied references to model points get kind 0. False, record untouched
  // past its links, when the indices name no segment of the source.
  bool Init(std::int32_t element, std::int32_t loop, std::int32_t segment, std::int32_t point,
            const Container<RCorn>& corners, const Nurbs& source, Container<Seg>& segPool);

  // Computes inTangent and outTangent for mode (kCorner...), value v (the
  // radius, chord or blend distance) and tolerance tol. Both stay unset
  // when v < tol, the mode is unknown or the corner cannot be rounded.
  void SetTangentPoints(std::int32_t mode, T v, T tol);

  // Two consecutive corners a and b sharing a's outgoing pool copy as b's
  // incoming one: rule 1 cuts overlapping roundings back to the mean of
  // their parameters, rule 0 keeps each out of the far half of the shared
  // segment; other rules change nothing.
  static void Limit(RCorn& a, RCorn& b, std::int32_t rule);

  // The corner segment from the effective incoming to the effective
  // outgoing tangent point, of segment kind `kind` (1: B-spline); null when
  // either tangent point is unset, the mode is unknown, or a round's tangent
  // lines are parallel. The caller owns it; its new points have no index.
  Seg* NewCornerSegment(const RoundValOpt& options, int kind) const;
  Seg* NewCornerSegment(std::int32_t mode, T blendScale, int kind) const;

  // The limited point where set, else the plain tangent point.
  const Point& EffectiveIn() const { return IsSet(inLimit) ? inLimit : inTangent; }
  const Point& EffectiveOut() const { return IsSet(outLimit) ? outLimit : outTangent; }
  // The pool copies, or null before Init.
  Seg* InSeg() const { return PoolSeg(inSeg); }
  Seg* OutSeg() const { return PoolSeg(outSeg); }

  std::int32_t index = -1;
  std::int32_t prev = -1;
  std::int32_t next = -1;
  Container<Seg>* pool = nullptr;
  Vec3<T> corner{0, 0, 0};
  std::int32_t inPos[3] = {-1, -1, -1};
  std::int32_t outPos[3] = {-1, -1, -1};
  std::int32_t inSeg = -1;
  std::int32_t outSeg = -1;
  Point inTangent = Unset();
  Point outTangent = Unset();
  Point inLimit = Unset();
  Point outLimit = Unset();

 private:
  Seg* PoolSeg(std::int32_t i) const {
    return pool != nullptr && i >= 0 && i < pool->GetCount() ? (*pool)[i] : nullptr;
  }
  void TangentsStraight(std::int32_t mode, T v);
  void TangentsCurved(std::int32_t mode, T v);
};

extern template class RCorn<double>;

// One probe of the chamfer search: the point at x on a search line is
// projected onto the incoming and outgoing segments; the value is the
// distance between the two feet, valid when both were found.
template <class T>
class IterChamValF : public IterVal<T> {
 public:
  using Point = CurFootPnt<T, Vec3<T>>;

  IterChamValF(const BRay3<T>* searchLine, const Seg3<T>* inSeg, const Seg3<T>* outSeg)
      : line(searchLine), in(inSeg), out(outSeg) {}

  IterEval<T> Value(T x) override;
  void CopyFrom(const IterVal<T>& src) override;

  const BRay3<T>* line;
  const Seg3<T>* in;
  const Seg3<T>* out;
  Point footIn = RCorn<T>::Unset();
  Point footOut = RCorn<T>::Unset();
};

extern template class IterChamValF<double>;

// Bisection for the argument in [low, high] where the probes' value meets
// target within valTol (argTol: the smallest argument step). a, m and b are
// the low end, the probe and the high end, copied into each other by
// CopyFrom; the answer is one of them. At most 64 passes per loop; *passes,
// when given, gets the number of main passes run.
template <class T>
IterVal<T>* ChamferBisect(IterVal<T>& a, IterVal<T>& m, IterVal<T>& b, T low, T high, T target,
                          T valTol, T argTol, std::int32_t* passes = nullptr);
