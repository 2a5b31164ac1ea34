#pragma once
// Distance criteria of the segment searches, one template over the segment
// class S (anything with PointAt). Each keeps the segment point of its
// sample, and all samples of one search share `bound`: the smallest upper
// bound on the searched distance found so far, lowered by the chords of the
// brackets (BracketOk).
#include <cmath>
#include <cstdint>

#include "base/BRay3.h"
#include "geom/Box3.h"
#include "geom/Bubble3.h"
#include "geom/IterVal.h"
#include "geom/ViewAxis.h"

// Distance range between a view-plane disc and a line, both projected into
// the disc's plane.
template <class T>
inline void DiscLineDistRange(const Bubble3<T>& disc, const BRay3<T>& line, T& nearD, T& farD) {
  const int a = ViewAxisPair[disc.kind][0], b = ViewAxisPair[disc.kind][1];
  const Vec3<T>& o = line.origin;
  const Vec3<T>& d = line.direction;
  Vec3<T> v = disc.centre - o;
  T dd = d[a] * d[a] + d[b] * d[b];
  T s = dd == 0 ? T(0) : (d[a] * v[a] + d[b] * v[b]) / dd;
  Vec3<T> f = o + d * s;
  T fa = f[a] - disc.centre[a], fb = f[b] - disc.centre[b];
  T dist = std::sqrt(fa * fa + fb * fb);
  nearD = dist - disc.radius;
  farD = dist + disc.radius;
}

// Shared part of BracketOk: a chord reaching within farD lowers the bound;
// one that cannot come within the bound (plus slack) is abandoned. NaN
// abandons.
template <class T>
inline bool IterChordBound(T* bound, T nearD, T farD) {
  if (*bound > farD) {
    *bound = farD;
    return true;
  }
  return *bound + kGeomSlack >= nearD;
}

// Distance from q to the box lo-hi along one axis.
template <class T>
inline T BoxGap(T q, T lo, T hi) {
  return q < lo ? lo - q : (q > hi ? q - hi : T(0));
}

// Distance of the segment point to Q.
template <class T, class S>
class SegPntDistF : public IterFootPos<T> {
 public:
  SegPntDistF(const S* s, const Vec3<T>* q, T* b) : seg(s), query(q), bound(b) {}
  IterEval<T> Value(T at) override {
    seg->PointAt(this->point, at);
    return {true, Length(*query - this->point)};
  }
  bool BracketOk(const IterVal<T>& other) override {
    const Vec3<T> m = (this->point + static_cast<const IterFootPos<T>&>(other).point) * T(0.5);
    T r = Length(m - this->point), d = Length(*query - m);
    return IterChordBound(bound, d - r, r + d);
  }
  bool IsBetter(const IterFootPos<T>& other) const override { return this->value < other.value; }
  // No point inside the box can have a smaller value.
  T HullDist(const Box3<T>& box) const {
    const Vec3<T>& q = *query;
    const T dx = BoxGap(q.x, box.min.x, box.max.x), dy = BoxGap(q.y, box.min.y, box.max.y),
            dz = BoxGap(q.z, box.min.z, box.max.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }

  const S* seg;
  const Vec3<T>* query;
  T* bound;
};

// Measures from a plane or line {O, D} given as a ray; among equal answers
// the one nearest to O wins (the plane's origin point, the eye of a pick
// ray).
template <class T, class S>
class SegRayMeasureF : public IterFootPos<T> {
 public:
  SegRayMeasureF(const S* s, const BRay3<T>* q, T* b) : seg(s), query(q), bound(b) {}
  IterEval<T> Value(T at) override {
    seg->PointAt(this->point, at);
    return {true, Measure(this->point)};
  }
  bool BracketOk(const IterVal<T>& other) override {
    const Vec3<T> m = (this->point + static_cast<const IterFootPos<T>&>(other).point) * T(0.5);
    T r = Length(m - this->point), d = Measure(m);
    return IterChordBound(bound, d - r, r + d);
  }
  bool IsBetter(const IterFootPos<T>& other) const override {
    return Length(this->point - query->origin) < Length(other.point - query->origin);
  }
  virtual T Measure(const Vec3<T>& c) const = 0;

  const S* seg;
  const BRay3<T>* query;
  T* bound;
};

// Distance to a plane {O, N}: |N·(C - O)| / |N|² (0 for a zero normal).
template <class T, class S>
class SegPlaneDistF : public SegRayMeasureF<T, S> {
 public:
  using SegRayMeasureF<T, S>::SegRayMeasureF;
  T Measure(const Vec3<T>& c) const override {
    const BRay3<T>& q = *this->query;
    T n2 = Length2(q.direction);
    return n2 == 0 ? T(0) : std::fabs(Dot(q.direction, c - q.origin)) / n2;
  }
};

// Distance to an infinite line {O, D}.
template <class T, class S>
class SegRayDistF : public SegRayMeasureF<T, S> {
 public:
  using SegRayMeasureF<T, S>::SegRayMeasureF;
  T Measure(const Vec3<T>& c) const override {
    const Vec3<T>& o = this->query->origin;
    const Vec3<T>& d = this->query->direction;
    T dd = Length2(d);
    T s = dd == 0 ? T(0) : Dot(d, c - o) / dd;
    return Length(o + d * s - c);
  }
};

// In-plane radius of the chord disc of two sample points for a view.
template <class T>
inline Bubble3<T> IterChordDisc(const Vec3<T>& p0, const Vec3<T>& p4, int view) {
  Box3<T> box;
  box.SetPoint(p0);
  box.Add(p4);
  Bubble3<T> disc;
  disc.SetFromBox(box, view);
  return disc;
}

// Distance to a line, both projected into the view plane.
template <class T, class S>
class SegRayDistAxisF : public IterFootPos<T> {
 public:
  SegRayDistAxisF(const S* s, const BRay3<T>* q, int v, T* b)
      : seg(s), query(q), view(v), axisA(ViewAxisPair[v][0]), axisB(ViewAxisPair[v][1]), bound(b) {}
  IterEval<T> Value(T at) override {
    seg->PointAt(this->point, at);
    const Vec3<T>& o = query->origin;
    const Vec3<T>& d = query->direction;
    const Vec3<T>& c = this->point;
    const int a = axisA, b = axisB;
    T dd2 = d[a] * d[a] + d[b] * d[b];
    T s = dd2 == 0 ? T(0) : (d[a] * (c - o)[a] + d[b] * (c - o)[b]) / dd2;
    Vec3<T> f = o + d * s;
    T fa = f[a] - c[a], fb = f[b] - c[b];
    return {true, std::sqrt(fa * fa + fb * fb)};
  }
  bool BracketOk(const IterVal<T>& other) override {
    Bubble3<T> disc =
        IterChordDisc(this->point, static_cast<const IterFootPos<T>&>(other).point, view);
    T nearD, farD;
    DiscLineDistRange(disc, *query, nearD, farD);
    return IterChordBound(bound, nearD, farD);
  }
  bool IsBetter(const IterFootPos<T>& other) const override {
    return InPlane(this->point) < InPlane(other.point);
  }

  const S* seg;
  const BRay3<T>* query;
  std::int32_t view, axisA, axisB;
  T* bound;

 private:
  T InPlane(const Vec3<T>& p) const {
    T da = p[axisA] - query->origin[axisA], db = p[axisB] - query->origin[axisB];
    return std::sqrt(da * da + db * db);
  }
};

// Distance to Q in the view plane.
template <class T, class S>
class SegPntDistAxisF : public IterFootPos<T> {
 public:
  SegPntDistAxisF(const S* s, const Vec3<T>* q, int v, T* b)
      : seg(s), query(q), view(v), axisA(ViewAxisPair[v][0]), axisB(ViewAxisPair[v][1]), bound(b) {}
  IterEval<T> Value(T at) override {
    seg->PointAt(this->point, at);
    return {true, InPlane(this->point)};
  }
  bool BracketOk(const IterVal<T>& other) override {
    Bubble3<T> disc =
        IterChordDisc(this->point, static_cast<const IterFootPos<T>&>(other).point, view);
    T r = disc.radius, d = InPlane(disc.centre);
    return IterChordBound(bound, d - r, r + d);
  }
  bool IsBetter(const IterFootPos<T>& other) const override { return this->value < other.value; }
  T HullDist(const Box3<T>& box) const {
    const Vec3<T>& q = *query;
    const T da = BoxGap(q[axisA], box.min[axisA], box.max[axisA]),
            db = BoxGap(q[axisB], box.min[axisB], box.max[axisB]);
    return std::sqrt(da * da + db * db);
  }

  const S* seg;
  const Vec3<T>* query;
  std::int32_t view, axisA, axisB;
  T* bound;

 private:
  T InPlane(const Vec3<T>& c) const {
    T da = c[axisA] - (*query)[axisA], db = c[axisB] - (*query)[axisB];
    return std::sqrt(da * da + db * db);
  }
};
