#pragma once
// Planar twin of the segment interface: a segment's copy in a plane's
// coordinates (New2D of a 3D segment), built, queried and thrown away, never
// stored. Kinds: line (0), B-spline (1), rational B-spline (2).
#include <cstdint>

#include "base/SMaster.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/Box2.h"
#include "geom/CurFootPnt.h"
#include "geom/SegBB.h"
#include "geom/VSeg.h"

// A point with one vector in the plane.
template <class T>
struct PntVec2 {
  Vec2<T> p;
  Vec2<T> v;
};

// A point pair as a similarity takes it: the first point, the difference
// d to the second and its perpendicular (-d.y, d.x).
template <class T>
struct PointPair2 {
  Vec2<T> p0;
  Vec2<T> d;
  Vec2<T> n;
  static PointPair2 Of(const Vec2<T>& a, const Vec2<T>& b) {
    const Vec2<T> d = b - a;
    return {a, d, {-d.y, d.x}};
  }
};

template <class T>
class Seg2 : public VSeg<T> {
 public:
  using Foot = CurFootPnt<T, Vec2<T>>;

  Seg2() = default;
  ~Seg2() override { delete spareTree; }

  // Free ends at a and b (lines only).
  virtual void InitLinePoints(const Vec2<T>&, const Vec2<T>&) {}
  virtual Seg2* Clone() const = 0;
  virtual void Assign(const Seg2& src) = 0;
  // Releases the tree and bounds the control points.
  virtual void UpdateBounds() = 0;
  virtual Vec2<T>* PointAt(Vec2<T>& out, T t) const = 0;
  virtual void GetControlPoint(Vec2<T>& out, int i) const = 0;
  // Homogeneous (w x, w y, w).
  virtual void GetControlPointW(Vec3<T>& out, int i) const = 0;
  // Unit tangent; zero where the derivative is at most 1e-10 long.
  virtual void TangentAt(Vec2<T>& out, T t) const = 0;
  virtual void PointTangentAt(PntVec2<T>& out, T t) const = 0;
  virtual void PointDerivAt(PntVec2<T>& out, T t) const = 0;
  // The same, t in knot span `span` (see BKnot::FindSpan) as far as the
  // caller knows: a walk along one span spares the search.
  virtual void PointDerivInSpan(PntVec2<T>& out, T t, int /*span*/) const { PointDerivAt(out, t); }
  // Nearest point (lines only; the other kinds find nothing).
  virtual bool FootPoint(Foot&, const Vec2<T>&, T) const { return false; }
  virtual int GrevilleIntervalCount() const { return this->GrevilleIntervals(); }
  virtual int GetPointIndex(int i) const = 0;
  virtual int GetPointIndexAlso(int i) const { return GetPointIndex(i); }
  virtual const Vec2<T>* FirstEnd() const { return nullptr; }
  virtual const Vec2<T>* LastEnd() const { return nullptr; }

  // The tree of parameter ranges, built on first use without a lock (one
  // segment is queried by one thread at a time) and kept until the next
  // UpdateBounds; none for a line.
  SegBB2<T>* GetSegBB() const;
  // Drops the range tree (links read null); its storage stays for the
  // next build.
  void ReleaseTree() const {
    if (SegBB2<T>* old = tree.Get()) {
      tree.Set(nullptr);
      delete spareTree;
      spareTree = old;
    }
  }

  // Moves every control point x of seg by the similarity that maps the
  // source pair onto the target pair, x -> target.p0 + r target.d + l
  // target.n with r and l the coordinates of x - source.p0 along source.d
  // and source.n over their squared lengths, then updates the bounds.
  // False, seg unchanged, when the source points coincide (or the map is
  // not finite): the quotients would make infinite points.
  static bool MapByPointPairs(Seg2& seg, const PointPair2<T>& target, const PointPair2<T>& source);

  Box2<T> box;
  mutable SMaster<SegBB2<T>> tree{LazyBlock};
  // A released tree whose storage the next build reuses; owned.
  mutable SegBB2<T>* spareTree = nullptr;
};

extern template class Seg2<double>;
