#pragma once
// The planar B-spline kinds, one template over the control point: PntP2 for
// the B-spline (kind 1), PntPw3 in homogeneous form for the rational kind
// (kind 2). D is the concrete class, which Clone makes.
#include <type_traits>

#include "base/ObjectArray.h"
#include "geom/BKnot.h"
#include "geom/CSys.h"
#include "geom/GeomConst.h"
#include "geom/PRef.h"
#include "geom/Seg2.h"

template <class T, class P, class D>
class SplineSegment2D : public Seg2<T> {
 public:
  static constexpr bool kRational = std::is_same_v<P, PntPw3<T>>;

  SplineSegment2D() = default;
  // One control point per source reference in plane coordinates (mode 1
  // keeps the ids, mode 0 makes free points); knots and degree copied.
  template <class S>
  SplineSegment2D(const ObjectArray<S>& refs, const BKnot<T>& k, const CSys<T>& plane, int mode) {
    points.SetCount(refs.GetCount());
    for (int i = 0; i < refs.GetCount(); ++i) points[i].SetLocal(refs[i], plane, mode);
    knots.Assign(k);
    Bound();
  }
  ~SplineSegment2D() override = default;

  bool IsBSpline() const override { return !kRational; }
  bool IsRational() const override { return kRational; }
  int GetKind() const override { return kRational ? 2 : 1; }
  int GetPointCount() const override { return points.GetCount(); }
  const PRef<T>* GetPoint(int i) const override { return Has(i) ? &points[i] : nullptr; }
  PRef<T>* GetPointRef(int i) override { return Has(i) ? &points[i] : nullptr; }
  T GetWeight(int i) const override { return kRational && Has(i) ? points[i].Weight() : T(1); }
  const BKnot<T>* GetKnots() const override { return &knots; }
  BKnot<T>* GetKnotsRef() override { return &knots; }

  Seg2<T>* Clone() const override {
    auto* c = new D();
    c->Assign(*this);
    return c;
  }
  void Assign(const Seg2<T>& src) override;
  void UpdateBounds() override {
    this->ReleaseTree();
    Bound();
  }
  Vec2<T>* PointAt(Vec2<T>& out, T t) const override;
  void GetControlPoint(Vec2<T>& out, int i) const override {
    if (Has(i)) out = points[i].XY();
  }
  void GetControlPointW(Vec3<T>& out, int i) const override {
    if (Has(i)) points[i].GetCoords3(out);
  }
  void TangentAt(Vec2<T>& out, T t) const override {
    PntVec2<T> pd;
    PointDerivAt(pd, t);
    out = Unit(pd.v);
  }
  void PointTangentAt(PntVec2<T>& out, T t) const override {
    PointDerivAt(out, t);
    out.v = Unit(out.v);
  }
  void PointDerivAt(PntVec2<T>& out, T t) const override {
    SplineSegment2D::PointDerivInSpan(out, t, -1);
  }
  void PointDerivInSpan(PntVec2<T>& out, T t, int span) const override;
  int GetPointIndex(int i) const override { return Has(i) ? points[i].index : -1; }

  ObjectArray<P> points;
  BKnot<T> knots;

 private:
  bool Has(int i) const { return i >= 0 && i < points.GetCount(); }
  // Zero at most 1e-10 long.
  static Vec2<T> Unit(const Vec2<T>& d) {
    const T l = Length(d);
    return l > kGeomSlack ? d / l : Vec2<T>{0, 0};
  }
  void Bound() {
    this->box.Invalidate();
    for (const P& ref : points) this->box.Add(ref.XY());
  }
};
