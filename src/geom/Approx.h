#pragma once
// Query strategies: what a tree walk and the parameter searches after it
// ask of the query (a point, a ray towards +x, a second segment, a surface
// line). The searches stay generic; a strategy answers where to try next on
// a chord or tangent, whether a candidate counts, which leaves to visit and
// which parameter intervals of a leaf to search. V is Vec3<T> (3D) or
// Vec2<T> (2D). A strategy is a short-lived value of the calling thread.
#include <cstdint>

#include "base/BRay3.h"
#include "base/DynamicArray.h"
#include "base/IdT.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/BBtree.h"
#include "geom/BRay2.h"
#include "geom/CurFootPnt.h"
#include "geom/Vpt.h"

// The ray and tree types of a space.
template <class V>
struct ApproxSpace;

template <class T>
struct ApproxSpace<Vec3<T>> {
  using Ray = BRay3<T>;
  using Tree = BBtree<T>;
  static Vec3<T> To3(const Vec3<T>& p) { return p; }
};

template <class T>
struct ApproxSpace<Vec2<T>> {
  using Ray = BRay2<T>;
  using Tree = BBtree2<T>;
  static Vec3<T> To3(const Vec2<T>& p) { return {p.x, p.y, 0}; }
};

// Parameter intervals of a leaf range worth searching: at most two.
template <class T>
struct ParamIntervals {
  std::int32_t count = 0;
  T range[2][2];

  void Add(T lo, T hi) {
    if (count >= 2) return;
    range[count][0] = lo;
    range[count][1] = hi;
    ++count;
  }
};

// Ray kinds of RayParam: a chord or inner tangent, the start tangent, the
// end tangent.
inline constexpr int kRayChord = 0;
inline constexpr int kRayStartTangent = 1;
inline constexpr int kRayEndTangent = 2;

template <class T, class V>
class Approx {
 public:
  using Ray = typename ApproxSpace<V>::Ray;
  using Foot = CurFootPnt<T, V>;

  Approx() = default;
  Approx(const Approx&) = default;
  Approx& operator=(const Approx&) = default;
  virtual ~Approx() = default;

  // Squared distance between the query and the infinite line a-b.
  virtual T LineDist2(const V& a, const V& b) const = 0;
  // Parameter on the ray of the point to try next; kind is the ray's kind
  // (only the ray crossing uses it). False when there is none.
  virtual bool RayParam(T& t, const Ray& ray, int kind) = 0;
  // Parameter on the ray nearest to the query taken with direction v.
  virtual bool RayClosest(T& t, const Ray& ray, const V& v) const = 0;
  // Whether a candidate whose squared miss is d2 is a result.
  virtual bool Accept(const V& p, T d2) const = 0;
  // Debug drawing of a search step, every point scaled by scale: candidate
  // p, target q, the bracket b1-b2 over {lo, hi} (collapsed when hi <= lo).
  virtual void DrawDebug(Vpt<T>& vpt, int scale, const V& p, const V& q, const V& b1, const V& b2,
                         const T range[2]) const;
  // Whether a search that ran into the end of its range may report it.
  virtual bool AcceptClamped() const { return true; }

 protected:
  // The common drawing; a query point is joined to p first when given, and
  // the bracket drawn in bracketColour.
  void DrawStep(Vpt<T>& vpt, int scale, const V& p, const V& q, const V& b1, const V& b2,
                const T range[2], const V* query, int bracketColour) const;
};

// Nearest point to a query point within maxDist.
template <class T, class V>
class VecApprox : public Approx<T, V> {
 public:
  using typename Approx<T, V>::Ray;
  using typename Approx<T, V>::Foot;
  using Tree = typename ApproxSpace<V>::Tree;

  VecApprox(const V& q, T maxDistance)
      : maxDist(maxDistance), maxDist2(maxDistance * maxDistance), point(q) {}

  T LineDist2(const V& a, const V& b) const override;
  bool RayParam(T& t, const Ray& ray, int kind) override;
  bool RayClosest(T& t, const Ray& ray, const V& v) const override;
  bool Accept(const V&, T d2) const override { return d2 <= maxDist2; }
  void DrawDebug(Vpt<T>& vpt, int scale, const V& p, const V& q, const V& b1, const V& b2,
                 const T range[2]) const override;

  // The point of the straight piece a-b nearest to the query, appended when
  // within maxDist.
  virtual void TestPiece(DynamicArray<Foot>& out, const V& a, const V& b);
  // The leaves near the query, sorted by ascending key.
  virtual void CollectLeaves(DynamicArray<IdT<T>>& out, const Tree& root) const;
  // The whole range {t0, t1}.
  virtual void RangeIntervals(ParamIntervals<T>& out, const T range[2], const Ray& start,
                              const Ray& end) const;

  T maxDist;
  T maxDist2;
  V point;
};

// Where a planar curve crosses the ray from the query point towards +x.
template <class T>
class RayXApprox : public VecApprox<T, Vec2<T>> {
 public:
  using V = Vec2<T>;
  using typename VecApprox<T, V>::Ray;
  using typename VecApprox<T, V>::Foot;
  using typename VecApprox<T, V>::Tree;

  RayXApprox(const V& q, T maxDistance) : VecApprox<T, V>(q, maxDistance) {}

  bool RayParam(T& t, const Ray& ray, int kind) override;
  bool Accept(const V& p, T d2) const override;
  void DrawDebug(Vpt<T>& vpt, int scale, const V& p, const V& q, const V& b1, const V& b2,
                 const T range[2]) const override;
  bool AcceptClamped() const override { return false; }
  // Crossings of the query ray with the piece, dist = x beyond the query.
  void TestPiece(DynamicArray<Foot>& out, const V& a, const V& b) override;
  void CollectLeaves(DynamicArray<IdT<T>>& out, const Tree& root) const override;
  // The ends or the whole range, by the heights of the ends and of the
  // tangents' meeting point against the query line.
  void RangeIntervals(ParamIntervals<T>& out, const T range[2], const Ray& start,
                      const Ray& end) const override;

  // -1 new; 0 the last ray lay along the query line; 1 it crossed it; 2 it
  // met the line's level outside its own extent.
  std::int32_t mode = -1;
};

// The meeting point of two segments within tol, 3D (V = Vec3<T>) or planar
// (V = Vec2<T>).
template <class T, class V = Vec3<T>>
class IntSegApprox : public Approx<T, V> {
 public:
  using typename Approx<T, V>::Ray;

  explicit IntSegApprox(T tolerance) : tol(tolerance), tol2(tolerance * tolerance) {}

  // Always 0: a walk driven by it prunes nothing.
  T LineDist2(const V&, const V&) const override { return 0; }
  bool RayParam(T& t, const Ray& ray, int kind) override;
  bool RayClosest(T&, const Ray&, const V&) const override { return false; }
  bool Accept(const V&, T d2) const override { return d2 <= tol2; }
  void DrawDebug(Vpt<T>& vpt, int scale, const V& p, const V& q, const V& b1, const V& b2,
                 const T range[2]) const override;

  T tol;
  T tol2;
  // The current meeting point of a pair search.
  V point{};
};

// A curve against the query line of a surface intersection (3D); a zero
// direction makes the line a point.
template <class T>
class IntSurApprox : public Approx<T, Vec3<T>> {
 public:
  using V = Vec3<T>;
  using typename Approx<T, V>::Ray;

  IntSurApprox(const BRay3<T>& query, T tolerance)
      : tol(tolerance), tol2(tolerance * tolerance), line(query) {}

  T LineDist2(const V& a, const V& b) const override;
  bool RayParam(T& t, const Ray& ray, int kind) override;
  bool RayClosest(T& t, const Ray& ray, const V& v) const override;
  bool Accept(const V&, T d2) const override { return d2 <= tol2; }

  T tol;
  T tol2;
  BRay3<T> line;
};

extern template class Approx<double, Vec3<double>>;
extern template class Approx<double, Vec2<double>>;
extern template class VecApprox<double, Vec3<double>>;
extern template class VecApprox<double, Vec2<double>>;
extern template class RayXApprox<double>;
extern template class IntSegApprox<double>;
extern template class IntSegApprox<double, Vec2<double>>;
extern template class IntSurApprox<double>;
