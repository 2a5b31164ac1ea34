/*
 * Evaluates a planar straight segment by blending its two end references linearly, without
 * consulting any knots. The constructor, InitLinePoints and UpdateBounds refit the stored box
 * through Bound, while Clone and Assign copy it. The ends are public, so code that moves one
 * directly has to call UpdateBounds afterwards.
 */
#include "geom/LineSegment2D.h"

#include "geom/GeomConst.h"

template <class T>
LineSegment2D<T>::LineSegment2D(const PRef<T>& a, const PRef<T>& b, const CSys<T>& plane,
                                int mode) {
  start.SetLocal(a, plane, mode);
  end.SetLocal(b, plane, mode);
  Bound();
}

template <class T>
void LineSegment2D<T>::Bound() {
  this->box.SetPoint(start.pos);
  this->box.Add(end.pos);
}

template <class T>
void LineSegment2D<T>::InitLinePoints(const Vec2<T>& a, const Vec2<T>& b) {
  start.Unlink();
  start.pos = a;
  end.Unlink();
  end.pos = b;
  Bound();
}

template <class T>
Seg2<T>* LineSegment2D<T>::Clone() const {
  auto* c = new LineSegment2D();
  c->start.CopyFrom(start);
  c->end.CopyFrom(end);
  c->box = this->box;
  return c;
}

template <class T>
void LineSegment2D<T>::Assign(const Seg2<T>& src) {
  if (const PRef<T>* a = src.GetPoint(0)) start.CopyFrom(*a);
  if (const PRef<T>* b = src.GetPoint(1)) end.CopyFrom(*b);
  this->box = src.box;
}

template <class T>
void LineSegment2D<T>::UpdateBounds() {
  this->ReleaseTree();
  Bound();
}

template <class T>
Vec2<T>* LineSegment2D<T>::PointAt(Vec2<T>& out, T t) const {
  out = start.pos + (end.pos - start.pos) * t;
  return &out;
}

template <class T>
void LineSegment2D<T>::GetControlPoint(Vec2<T>& out, int i) const {
  // An index other than 0 or 1 leaves out as the caller set it.
  if (const PntP2<T>* e = End(i)) out = e->pos;
}

template <class T>
void LineSegment2D<T>::GetControlPointW(Vec3<T>& out, int i) const {
  if (const PntP2<T>* e = End(i)) out = {e->pos.x, e->pos.y, 1};
}

template <class T>
void LineSegment2D<T>::TangentAt(Vec2<T>& out, T) const {
  const Vec2<T> d = end.pos - start.pos;
  const T l = Length(d);
  // Ends no farther apart than kGeomSlack give a zero tangent instead of a division by almost
  // nothing.
  out = l > kGeomSlack ? d / l : Vec2<T>{0, 0};
}

template <class T>
void LineSegment2D<T>::PointTangentAt(PntVec2<T>& out, T t) const {
  PointAt(out.p, t);
  TangentAt(out.v, t);
}

template <class T>
void LineSegment2D<T>::PointDerivAt(PntVec2<T>& out, T t) const {
  PointAt(out.p, t);
  out.v = end.pos - start.pos;
}

template <class T>
bool LineSegment2D<T>::FootPoint(Foot& out, const Vec2<T>& p, T maxDist) const {
  const Vec2<T> f = end.pos - start.pos;
  const T f2 = Length2(f);
  // Ends (0,0) and (4,0) with p = (6,3) give t = 24 / 16 = 1.5 and the foot (6,0), at distance 3.
  // Coinciding ends give t = 0, so the foot is start.
  const T t = f2 == 0 ? T(0) : Dot(p - start.pos, f) / f2;
  const Vec2<T> foot = start.pos + f * t;
  const T d = Length(foot - p);
  // Negated so that a distance that is not a number is refused too.
  if (!(d <= maxDist)) return false;
  out.point = foot;
  out.param = t;
  if (d != kUnset) out.dist = d;
  return true;
}

template <class T>
int LineSegment2D<T>::GetPointIndex(int i) const {
  const PntP2<T>* e = End(i);
  return e != nullptr ? e->index : -1;
}

template class LineSegment2D<double>;
