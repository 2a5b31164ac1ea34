/*
 * Builds, copies, edits and compares spline segments whose control points and knots must stay
 * matched at point count + degree + 1 knots. InitHermite, InitFromPoints and InitArc size the
 * points, fill them as free references, lay out the knots and then recompute the bounds. Frame
 * changes go through one mapped copy that leaves the source alone, while the planar edits move the
 * points in place and finish in MovedInPlane.
 */
#include "geom/BSeg3.h"

#include <cmath>
#include <limits>

#include "geom/BSplineSegment2D.h"

template <class T>
BSeg3<T>::BSeg3(const ObjectArray<PntPw4<T>>& refs, const BKnot<T>& k, int id, const int* tag) {
  this->Id = id;
  if (tag != nullptr) this->tag0 = *tag;
  points.SetCount(refs.GetCount());
  for (int i = 0; i < refs.GetCount(); ++i) points[i].CopyFrom(refs[i]);
  knots.Assign(k);
  this->UpdateBounds();
}

// --- building

template <class T>
void BSeg3<T>::InitHermite(BSeg3& seg, const DynamicArray<BRay3<T>>& samples, int degree) {
  const int a = samples.GetCount();
  if (a < 2) return;
  seg.SetPointCount(3 * a - 2);
  if (seg.points.GetCount() != 3 * a - 2) return;
  seg.points[0].SetFree(samples[0].origin);
  for (int k = 0; k + 1 < a; ++k) {
    const Vec3<T>& p0 = samples[k].origin;
    const Vec3<T>& p1 = samples[k + 1].origin;
    // A Bezier piece leaves its end at three times the handle, so a third of the chord along a
    // unit direction gives an end speed equal to the chord length. The direction is used as given,
    // so a longer one stretches the handles.
    const T d = Length(p1 - p0) / 3;
    seg.points[3 * k + 1].SetFree(p0 + samples[k].direction * d);
    seg.points[3 * k + 2].SetFree(p1 - samples[k + 1].direction * d);
    seg.points[3 * k + 3].SetFree(p1);
  }
  BKnot<T>& k = seg.knots;
  k.Clear();
  k.degree = degree;
  // The final knot count, 4 + 3(a - 2) + 4. Three samples give 7 points and 11 knots, which fits
  // only degree 3, because 7 + 3 + 1 = 11.
  const std::int32_t step = 3 * a + 2;
  for (int i = 0; i < 4; ++i) k.Add(T(0), step);
  for (int j = 1; j + 1 < a; ++j)
    for (int i = 0; i < 3; ++i) k.Add(static_cast<T>(j) / static_cast<T>(a - 1), step);
  for (int i = 0; i < 4; ++i) k.Add(T(1), step);
  seg.UpdateBounds();
}

template <class T>
void BSeg3<T>::InitFromPoints(BSeg3& seg, const DynamicArray<Vec3<T>>& pts, int degree,
                              bool periodic) {
  const int n = pts.GetCount();
  // Five points keep degree 3, but three points drop to (3 + 3) % 4 = 2; if they also close, two
  // are repeated and five are stored.
  const int used = degree <= n - 1 ? degree : (n + 3) % 4;
  // Fewer than three points close into nothing the knots can serve.
  const bool closed = periodic && n >= degree && n >= 3 && used > 0;
  const int extra = closed ? used : 0;
  seg.SetPointCount(n + extra);
  if (seg.points.GetCount() != n + extra) {
    // A failed resize leaves an empty segment rather than points and knots that disagree.
    seg.SetPointCount(0);
    seg.knots.Clear();
    return;
  }
  for (int i = 0; i < n; ++i) seg.points[i].SetFree(pts[i]);
  for (int i = 0; i < extra; ++i) seg.points[n + i].SetFree(pts[i]);
  seg.knots.Init(used, closed, n + extra);
  seg.Reshaped();
  seg.UpdateBounds();
}

template <class T>
Seg3<T>* BSeg3<T>::InitAtPoint(const PRef<T>& p, const BKnot<T>& k) {
  this->FillAtPoint(p.Pos(), -1, k);
  return this;
}

template <class T>
void BSeg3<T>::InitArc(const Vec3<T>& start, const Vec3<T>& corner, const Vec3<T>& end) {
  Vec3<T> q[4];
  ArcBezierPoints(q, start, corner, end);
  this->SetPointCount(4);
  for (int i = 0; i < 4; ++i) points[i].SetFree(q[i]);
  this->InitCubicKnots(false);
  this->UpdateBounds();
}

// --- copies and frames

template <class T>
Seg2<T>* BSeg3<T>::New2D(const CSys<T>& plane, int mode) const {
  return new BSplineSegment2D<T>(points, knots, plane, mode);
}

template <class T>
template <class Map>
Seg3<T>* BSeg3<T>::MappedCopy(Map map) const {
  // The caller owns the new segment. Its bounds come from the mapped points, since the source's
  // box belongs to the old frame.
  auto* c = new BSeg3();
  c->CopyHeader(*this);
  c->points.SetCount(points.GetCount());
  for (int i = 0; i < points.GetCount(); ++i) map(c->points[i], points[i]);
  c->knots.Assign(knots);
  c->UpdateBounds();
  return c;
}

template <class T>
Seg3<T>* BSeg3<T>::CopyToLocal(const CSys<T>& cs, int mode) const {
  return MappedCopy([&](PntPos<T>& to, const PntPos<T>& from) { to.SetLocal(from, cs, mode); });
}

template <class T>
Seg3<T>* BSeg3<T>::CopyToGlobal(const CSys<T>& cs, int mode) const {
  // An empty segment has no point to transform, so it yields an empty copy in any mode.
  if (mode != 0 && mode != 1 && points.GetCount() > 0) return nullptr;
  return MappedCopy(
      [&](PntPos<T>& to, const PntPos<T>& from) { to.SetTransformed(from, cs, mode); });
}

template <class T>
void BSeg3<T>::Assign(const Seg3<T>& src, bool free) {
  if (&src == this) {
    if (free) this->UnlinkPoints();
    return;
  }
  this->CopyHeader(src);
  if (src.box.IsValid()) this->box = src.box;
  // Another spline of this class or a line supplies geometry here; a line becomes two points that
  // take over its ids, with the line's own knots.
  if (const auto* b = dynamic_cast<const BSeg3*>(&src)) {
    Base::CopyPointsAndKnots(*this, *b);
  } else if (src.IsLine()) {
    this->SetPointCount(2);
    for (int i = 0; i < 2; ++i) {
      src.GetControlPoint(points[i].pos, i);
      if (const PRef<T>* r = src.GetPoint(i)) points[i].CopyIds(*r);
    }
    src.GetKnotVector(knots);
  }
  if (free) this->UnlinkPoints();
}

// --- editing

template <class T>
void BSeg3<T>::Translate2D(const Vec2<T>& d) {
  for (PntPos<T>& ref : points) {
    ref.pos.x += d.x;
    ref.pos.y += d.y;
  }
  this->MovedInPlane();
}

template <class T>
void BSeg3<T>::Scale2D(const Vec2<T>& s) {
  for (PntPos<T>& ref : points) {
    ref.pos.x *= s.x;
    ref.pos.y *= s.y;
  }
  this->MovedInPlane();
}

template <class T>
void BSeg3<T>::Rotate2D(T angle) {
  const T c = std::cos(angle), s = std::sin(angle);
  for (PntPos<T>& ref : points) RotateXY(ref.pos, c, s);
  this->MovedInPlane();
}

// --- measures

template <class T>
bool BSeg3<T>::IsDegenerate(T tol) const {
  // Distances are taken from the first point only, so two others may lie up to 2 tol apart. The
  // curve stays in the hull of its points and so within tol of the first as well. No points or a
  // single one count as degenerate.
  const int n = points.GetCount();
  for (int i = 1; i < n; ++i)
    if (::Length(points[i].pos - points[0].pos) > tol) return false;
  return true;
}

template <class T>
bool BSeg3<T>::IsSame(const Seg3<T>& other) const {
  if (!Seg3<T>::IsSame(other) || other.GetPointCount() != points.GetCount()) return false;
  for (int i = 0; i < points.GetCount(); ++i) {
    // Positions are compared without a tolerance. An index of -1 matches nothing, so a segment
    // holding such a reference is not the same even as itself.
    const PntPos<T>& mine = points[i];
    const PRef<T>* theirs = other.GetPoint(i);
    if (theirs == nullptr || mine.kind != theirs->kind || mine.index == -1 ||
        mine.index != theirs->index || mine.uvFirst != theirs->uvFirst ||
        mine.uvCount != theirs->uvCount || !(mine.pos == theirs->Pos()))
      return false;
  }
  const BKnot<T>* k = other.GetKnots();
  if (k == nullptr || k->GetCount() != knots.GetCount()) return false;
  for (int i = 0; i < knots.GetCount(); ++i)
    if (!((*k)[i] == knots[i])) return false;
  return k->degree == knots.degree;
}

template class BSeg3<double>;
