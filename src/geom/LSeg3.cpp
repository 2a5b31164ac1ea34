/*
 * Implements a straight segment held as two end points, so that points, directions, distances and
 * lengths follow in closed form from start and end. Each end carries point ids beside its
 * position: loading reads the ids alone, and UpdatePositions then fetches the coordinates, which
 * has to happen before anything is evaluated. The box is derived from the positions, and
 * UpdateBounds renews it while dropping the tree and the bubble; UpdatePositions does not do this
 * by itself. Copies are new heap objects that the caller owns. Degree elevation and knot insertion
 * go through a temporary spline, because a plain line cannot hold their result.
 */
#include "geom/LSeg3.h"

#include <cmath>
#include <initializer_list>

#include "geom/LineSegment2D.h"
#include "geom/Solvers.h"
#include "geom/ViewAxis.h"

template <class T>
LSeg3<T>::LSeg3(const Vec3<T>& a, const Vec3<T>& b) {
  start.Store(a);
  end.Store(b);
  this->box.SetPoint(a);
  this->box.Add(b);
}

// --- building

template <class T>
void LSeg3<T>::InitLine(const PRef<T>& a, const PRef<T>& b) {
  start.CopyFrom(a);
  end.CopyFrom(b);
  UpdateBounds();
}

template <class T>
void LSeg3<T>::InitLinePoints(const Vec3<T>& a, const Vec3<T>& b) {
  start.SetFree(a);
  end.SetFree(b);
  UpdateBounds();
}

template <class T>
void LSeg3<T>::InitFromPoints(const Points<T>& table, int i, int j) {
  // Fresh ends drop earlier ids and positions; otherwise an index the table lacks would leave the
  // old position standing. The indices go in before the lookup, which works from the end it is
  // given.
  start = PntPos<T>();
  end = PntPos<T>();
  start.index = i;
  end.index = j;
  PositionFromTable(start, table);
  PositionFromTable(end, table);
  UpdateBounds();
}

// --- copies

template <class T>
Seg3<T>* LSeg3<T>::Clone() const {
  auto* c = new LSeg3();
  c->CopyHeader(*this);
  // A box that was never computed is not copied, so the clone keeps its own empty one.
  if (this->box.IsValid()) c->box = this->box;
  c->start = start;
  c->end = end;
  return c;
}

template <class T>
Seg3<T>* LSeg3<T>::CloneFree() const {
  // UnlinkPoints returns the object it ran on, here the new copy; this segment keeps its links.
  return Clone()->UnlinkPoints();
}

template <class T>
Seg3<T>* LSeg3<T>::NewAtPoint(const PRef<T>& p) const {
  Vec3<T> at = p.Pos();
  auto* c = new LSeg3(at, at);
  c->start.CopyFrom(p);
  c->end.CopyFrom(p);
  c->tag0 = this->tag0;
  c->Id = this->Id;
  return c;
}

template <class T>
Seg3<T>* LSeg3<T>::NewOffset(const Vec3<T>& dir, T dist) const {
  // dir is not normalised, so the shift is dist times its length: dir (0, 2, 0) with dist 3 moves
  // both ends by 6. The result has free ends and takes over no tags or Id.
  return new LSeg3(start.pos + dir * dist, end.pos + dir * dist);
}

template <class T>
Seg3<T>* LSeg3<T>::NewProjected(const CSys<T>& cs) const {
  const Vec3<T>& z = cs.zAxis;
  T z2 = Length2(z);
  auto project = [&](const Vec3<T>& p) {
    // A zero axis defines no plane, and dividing by z2 would fail; the point then stays where it
    // is.
    if (z2 == 0) return p;
    // Dividing by the squared length lets the axis have any length. With origin 0, axis (0, 0, 2)
    // and p (1, 1, 3) the factor is 6 / 4 = 1.5, and p minus 1.5 times the axis gives (1, 1, 0).
    return p - z * (Dot(p - cs.origin, z) / z2);
  };
  return new LSeg3(project(start.pos), project(end.pos));
}

template <class T>
Seg3<T>* LSeg3<T>::NewProjectedAlong(const Vec3<T>& dir, const CSys<T>& plane) const {
  Vec3<T> a{0, 0, 0}, b{0, 0, 0};
  IntersectRayPlane(plane, a, BRay3<T>{start.pos, dir});
  IntersectRayPlane(plane, b, BRay3<T>{end.pos, dir});
  return new LSeg3(a, b);
}

template <class T>
Seg2<T>* LSeg3<T>::New2D(const CSys<T>& plane, int mode) const {
  return new LineSegment2D<T>(start, end, plane, mode);
}

namespace {

// Line with the ends of src mapped; mode 1 keeps their ids.
template <class T, class Map>
Seg3<T>* MappedCopy(const LSeg3<T>& src, int mode, Map map) {
  auto* c = new LSeg3<T>(map(src.start.pos), map(src.end.pos));
  c->tag0 = src.tag0;
  c->Id = src.Id;
  c->tag1 = src.tag1;
  if (mode == 1) {
    c->start.CopyIds(src.start);
    c->end.CopyIds(src.end);
    // The constructor has already boxed the mapped positions; the bounds are renewed once the ids
    // have been taken over.
    c->UpdateBounds();
  }
  return c;
}

}  // namespace

template <class T>
Seg3<T>* LSeg3<T>::CopyToLocal(const CSys<T>& cs, int mode) const {
  return MappedCopy(*this, mode, [&](const Vec3<T>& p) { return cs.ToLocal(p); });
}

template <class T>
Seg3<T>* LSeg3<T>::CopyToGlobal(const CSys<T>& cs, int mode) const {
  return MappedCopy(*this, mode, [&](const Vec3<T>& p) { return cs.ToGlobal(p); });
}

namespace {

// Answers through the B-spline the line is; null until that kind exists.
template <class T, class Op>
Seg3<T>* ViaSpline(const LSeg3<T>& line, Op op) {
  // The spline lives only for this call. op must return a separate object, since the spline is
  // deleted before the result reaches the caller.
  Seg3<T>* spline = Seg3<T>::CopyAsKind(line, 1, 0);
  if (spline == nullptr) return nullptr;
  Seg3<T>* result = op(*spline);
  delete spline;
  return result;
}

}  // namespace

template <class T>
Seg3<T>* LSeg3<T>::CopyElevated(int degree) const {
  return ViaSpline(*this, [&](const Seg3<T>& s) { return s.CopyElevated(degree); });
}

template <class T>
Seg3<T>* LSeg3<T>::CopyInserted(const DynamicArray<T>& params) const {
  return ViaSpline(*this, [&](const Seg3<T>& s) { return s.CopyInserted(params); });
}

template <class T>
Seg3<T>* LSeg3<T>::SubSegment(const std::int32_t* a, const std::int32_t* b, T t0, T t1, T) const {
  // Clamped first: a range beyond an end must not give a reversed piece
  // outside the line.
  if (t0 < 0) t0 = 0;
  if (t1 > 1) t1 = 1;
  // A range wholly outside ends up reversed by the clamping: 1.2 to 1.5 becomes 1.2 to 1 and gives
  // null. Equal parameters pass and give a piece of zero length.
  if (t0 > t1) return nullptr;
  Vec3<T> p0, p1;
  PointAt(p0, t0);
  PointAt(p1, t1);
  auto* c = new LSeg3(p0, p1);
  c->CopyHeader(*this);
  // A caller's pair, kind then index, takes precedence for the new end. Without one, an end that
  // was not cut keeps the reference of the original end, and a cut end stays free.
  if (a != nullptr) {
    c->start.kind = a[0];
    c->start.index = a[1];
  } else if (t0 == 0) {
    c->start.CopyFrom(start);
  }
  if (b != nullptr) {
    c->end.kind = b[0];
    c->end.index = b[1];
  } else if (t1 == 1) {
    c->end.CopyFrom(end);
  }
  return c;
}

template <class T>
void LSeg3<T>::Assign(const Seg3<T>& src, bool free) {
  this->CopyHeader(src);
  if (src.box.IsValid()) this->box = src.box;
  if (src.IsLine()) {
    start.CopyFrom(*src.GetPoint(0));
    end.CopyFrom(*src.GetPoint(1));
  }
  // Unlinking comes last, since the ends taken over from src would otherwise replace the unlinked
  // ones.
  if (free) UnlinkPoints();
}

// --- derived data and the points table

template <class T>
void LSeg3<T>::Reset() {
  Seg3<T>::Reset();
  start.Unlink();
  end.Unlink();
}

template <class T>
void LSeg3<T>::CollectFreePoints(Points<T>& table) {
  CollectFreePoint(table, start, 2);
  CollectFreePoint(table, end, 1);
}

template <class T>
void LSeg3<T>::UpdatePosition(const Points<T>& table, int i) {
  // An i other than 0 or 1 has no end and is ignored. Only the end is updated; the box still
  // describes the old position until UpdateBounds runs.
  if (PntPos<T>* ref = End(i)) PositionFromTable(*ref, table);
}

template <class T>
void LSeg3<T>::UpdatePositions(const Points<T>& table) {
  UpdatePosition(table, 0);
  UpdatePosition(table, 1);
}

template <class T>
void LSeg3<T>::UpdateBounds() {
  // The tree and the bubble were made for the old positions, so they go together with the old box.
  // SetPoint starts the box afresh at one end, and Add widens it to the other.
  this->ReleaseTree();
  this->bubble.kind = -1;
  this->box.SetPoint(start.pos);
  this->box.Add(end.pos);
}

template <class T>
void LSeg3<T>::RemapPoints(Remap& remap) {
  // Both tables are dereferenced below, so without either one the ends keep their present
  // references.
  if (remap.target == nullptr || remap.source == nullptr) return;
  RemapPointRef(*remap.target, start, remap.pointMap, *remap.source, 2);
  RemapPointRef(*remap.target, end, remap.pointMap, *remap.source, 2);
}

template <class T>
Seg3<T>* LSeg3<T>::UnlinkPoints() {
  start.Unlink();
  end.Unlink();
  return this;
}

// --- editing

template <class T>
Seg3<T>* LSeg3<T>::Reverse() {
  start.Swap(end);
  // The box covers the same two points in either order and can stay; only the tree is dropped. The
  // segment is changed in place and returned, not copied.
  this->ReleaseTree();
  return this;
}

template <class T>
void LSeg3<T>::MovedInPlane() {
  // Called after both ends have moved, so the box is built from the final positions. A segment
  // whose box was not valid before does not gain one here.
  if (this->box.IsValid()) UpdateBounds();
}

template <class T>
void LSeg3<T>::Translate2D(const Vec2<T>& d) {
  // Only x and y change; z keeps its value, here as in Scale2D.
  for (PntPos<T>* e : {&start, &end}) {
    e->pos.x += d.x;
    e->pos.y += d.y;
  }
  MovedInPlane();
}

template <class T>
void LSeg3<T>::Scale2D(const Vec2<T>& s) {
  for (PntPos<T>* e : {&start, &end}) {
    e->pos.x *= s.x;
    e->pos.y *= s.y;
  }
  MovedInPlane();
}

template <class T>
void LSeg3<T>::Rotate2D(T angle) {
  const T c = std::cos(angle), s = std::sin(angle);
  for (PntPos<T>* e : {&start, &end}) RotateXY(e->pos, c, s);
  MovedInPlane();
}

// --- evaluation

template <class T>
Vec3<T>* LSeg3<T>::PointAt(Vec3<T>& out, T t) const {
  // t is not clamped: 1.5 gives a point half a length beyond the end. SubSegment therefore clamps
  // its range before calling this.
  out = start.pos + (end.pos - start.pos) * t;
  return &out;
}

template <class T>
void LSeg3<T>::GetControlPoint(Vec3<T>& out, int i) const {
  if (const PntPos<T>* e = End(i)) out = e->pos;
}

template <class T>
void LSeg3<T>::GetControlPointW(Vec4<T>& out, int i) const {
  if (const PntPos<T>* e = End(i)) out = e->PosW();
}

template <class T>
void LSeg3<T>::TangentAt(Vec3<T>& out, T) const {
  // The direction is the same everywhere on a line, so the parameter is ignored.
  out = Unit(end.pos - start.pos);
}

template <class T>
void LSeg3<T>::PointTangentAt(PntVec<T>& out, T t) const {
  PointAt(out.p, t);
  TangentAt(out.v, t);
}

template <class T>
void LSeg3<T>::PointDerivAt(PntVec<T>& out, T t) const {
  PointAt(out.p, t);
  out.v = Unit(end.pos - start.pos);
}

template <class T>
void LSeg3<T>::PointDeriv2At(PntVec<T>& out, T t) const {
  PointAt(out.p, t);
  out.v = {0, 0, 0};
}

template <class T>
void LSeg3<T>::Derivs2At(Derivs2& out, T t) const {
  // Row 0 is the point and row 1 the unit direction; the higher rows are zero because a line does
  // not bend.
  PointAt(out.row[0], t);
  out.row[1] = Unit(end.pos - start.pos);
  out.row[2] = {0, 0, 0};
}

template <class T>
void LSeg3<T>::Derivs3At(Derivs3& out, T t) const {
  PointAt(out.row[0], t);
  out.row[1] = Unit(end.pos - start.pos);
  out.row[2] = {0, 0, 0};
  out.row[3] = {0, 0, 0};
}

// --- searches (closed forms)

namespace {

// Writes a hit; dist only when it was measured.
template <class T>
void SetHit(CurFootPnt<T, Vec3<T>>& out, const Vec3<T>& p, T t, T d) {
  out.point = p;
  out.param = t;
  if (d != kUnset) out.dist = d;
}

// The foot of p on the unbounded line through a and b, as a fraction of a to
// b; a hit only within maxDist.
template <class T>
bool FootOnChord(CurFootPnt<T, Vec3<T>>& out, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& p,
                 T maxDist) {
  // Projects p onto the chord without clamping. For a (0, 0, 0), b (4, 0, 0) and p (6, 3, 0), t is
  // 24 / 16 = 1.5, the foot (6, 0, 0) and the distance 3. Coinciding ends give t = 0, so the foot
  // is a itself.
  Vec3<T> f = b - a;
  T f2 = Length2(f);
  T t = f2 == 0 ? T(0) : Dot(p - a, f) / f2;
  Vec3<T> foot = a + f * t;
  T d = ::Length(foot - p);
  // Written as a negated test so that a NaN distance is refused too; out is then left untouched.
  if (!(d <= maxDist)) return false;
  SetHit(out, foot, t, d);
  return true;
}

template <class T>
T Clamp01(T t) {
  return t < 0 ? T(0) : (t > 1 ? T(1) : t);
}

}  // namespace

template <class T>
bool LSeg3<T>::FootPoint(Foot& out, const Vec3<T>& p, T maxDist, T) const {
  // The foot may lie beyond either end, and out.param then falls outside 0 to 1.
  return FootOnChord(out, start.pos, end.pos, p, maxDist);
}

template <class T>
bool LSeg3<T>::PlaneCrossing(Foot& out, const BRay3<T>& plane, T maxDist, T) const {
  const Vec3<T>& a = start.pos;
  const Vec3<T>& n = plane.direction;
  Vec3<T> e = end.pos - a;
  T h = Dot(n, e);
  // The segment runs nearly along the plane, or h is NaN, and the division below would be useless.
  // h grows with the lengths of both vectors, so the slack is not an angle.
  if (!(h < -kGeomSlack || h > kGeomSlack)) {
    out.Reset();
    return false;
  }
  T u = Dot(n, plane.origin - a) / h;
  Vec3<T> x = a + e * u;
  T e2 = Length2(e);
  T w = e2 == 0 ? T(0) : Dot(x - a, e) / e2;
  // The crossing is sought on the unbounded line, and maxDist limits how far it may lie from the
  // segment. For a segment from x = 0 to x = 2 and the plane x = 3, w is 1.5, the nearest point is
  // the end and d is 1; a maxDist of 1 accepts it and 0.5 does not. A crossing between the ends
  // has d near zero.
  Vec3<T> nearest = w <= 0 ? a : (w >= 1 ? end.pos : a + e * w);
  T d = ::Length(x - nearest);
  if (maxDist >= d) {
    SetHit(out, x, w, d);
    return true;
  }
  out.Reset();
  return false;
}

template <class T>
bool LSeg3<T>::ClosestToLineIn(Foot& out, const BRay3<T>& line, const T range[2], T maxDist) const {
  T d = SegLineDistance(line, start.pos, end.pos);
  if (!(d <= maxDist)) return false;
  T m = SegLineParam(line, start.pos, end.pos);
  // A first entry above the second means no range. Otherwise m is tested as computed, before
  // clamping, so that clamping cannot bring an outside value into the range.
  if (!(range[0] > range[1]) && !(range[0] <= m && m <= range[1])) return false;
  m = Clamp01(m);
  SetHit(out, start.pos + (end.pos - start.pos) * m, m, d);
  return true;
}

template <class T>
bool LSeg3<T>::ClosestToLine(Foot& out, const BRay3<T>& line, T maxDist) const {
  // Relies on the reversed pair switching off the range test in ClosestToLineIn.
  const T none[2] = {kUnset, -kUnset};
  return ClosestToLineIn(out, line, none, maxDist);
}

template <class T>
bool LSeg3<T>::CrossXYIn(Foot& out, const BRay3<T>& line, const T range[2], T maxDist) const {
  const Vec3<T>& a = start.pos;
  const Vec3<T>& p = line.origin;
  const Vec3<T>& dir = line.direction;
  Vec3<T> f = end.pos - a;
  // Cross product of the two directions in x and y; near zero they are parallel there and have no
  // single crossing.
  T g = dir.y * f.x - dir.x * f.y;
  if (!(g <= -kGeomSlack || g >= kGeomSlack)) return false;
  // o is the parameter on the given line and v the one on the segment; here the range applies to
  // o. With a (0, 0), f (4, 0), p (1, -2) and dir (0, 1), g is 4, o is 2 and v is 0.25: both reach
  // (1, 0).
  T o = (f.x * (a.y - p.y) - f.y * (a.x - p.x)) / g;
  if (!(range[0] > range[1]) && !(range[0] <= o && o <= range[1])) return false;
  T v = Clamp01(((a.y - p.y) * dir.x - (a.x - p.x) * dir.y) / g);
  Vec2<T> onLine{p.x + o * dir.x, p.y + o * dir.y};
  Vec2<T> onSeg{a.x + v * f.x, a.y + v * f.y};
  // Without clamping both points coincide, so d measures how far the crossing lies beyond an end.
  // With p.x = 5 in the example above, v drops from 1.25 to 1 and d is 1.
  T d = ::Length(onLine - onSeg);
  if (!(d <= maxDist)) return false;
  Vec3<T> q;
  PointAt(q, v);
  SetHit(out, q, v, d);
  return true;
}

template <class T>
bool LSeg3<T>::FootPointIn(Foot& out, const Vec3<T>& p, T t0, T t1, T maxDist) const {
  Vec3<T> c0, c1;
  PointAt(c0, t0);
  PointAt(c1, t1);
  return FootOnChord(out, c0, c1, p, maxDist);
}

namespace {

// Parameter of the foot of p measured in the plane of view (i, j), clamped
// to [0, 1] only by the callers that want it.
template <class T>
T InPlaneParam(const Vec3<T>& a, const Vec3<T>& f, const Vec3<T>& p, int view) {
  const int i = ViewAxisPair[view][0], j = ViewAxisPair[view][1];
  T den = f[i] * f[i] + f[j] * f[j];
  // The segment is seen end-on in this view and every parameter looks the same, so the start is
  // taken.
  if (den == 0) return 0;
  return ((p[i] - a[i]) * f[i] + (p[j] - a[j]) * f[j]) / den;
}

}  // namespace

template <class T>
bool LSeg3<T>::FootPointView(Foot& out, const Vec3<T>& p, int view, T maxDist, T) const {
  if (!IsAxisView(view)) {
    out.Reset();
    return false;
  }
  T t = Clamp01(InPlaneParam(start.pos, end.pos - start.pos, p, view));
  Vec3<T> q;
  PointAt(q, t);
  const int i = ViewAxisPair[view][0], j = ViewAxisPair[view][1];
  T di = p[i] - q[i], dj = p[j] - q[j];
  // Depth along the view does not count: only the two in-plane axes enter the distance, while q
  // still gets its full position from the segment.
  T d = std::sqrt(di * di + dj * dj);
  if (!(d <= maxDist)) return false;
  SetHit(out, q, t, d);
  return true;
}

template <class T>
bool LSeg3<T>::FootPointViewIn(Foot& out, const Vec3<T>& p, int view, T t0, T t1, T maxDist) const {
  if (!IsAxisView(view)) return false;
  if (!FootPointView(out, p, view, maxDist, kGeomSlack)) return false;
  // By now out holds the hit, even if the range refuses it, so the caller must go by the result.
  // The parameter tested is the clamped one.
  return t0 <= out.param && out.param <= t1;
}

template <class T>
bool LSeg3<T>::PerpendicularsFrom(FootList& list, const Vec3<T>& p, int view) const {
  const Vec3<T>& a = start.pos;
  Vec3<T> f = end.pos - a;
  T t;
  Vec3<T> q;
  // Without an axis view the foot is measured in space and moved to the nearer end when it falls
  // outside, so an entry is added in any case. In an axis view a foot outside the segment adds
  // nothing.
  if (!IsAxisView(view)) {
    T f2 = Length2(f);
    t = f2 == 0 ? T(0) : Dot(p - a, f) / f2;
    if (t <= 0 || f2 == 0) {
      t = 0;
      q = a;
    } else if (t >= 1) {
      t = 1;
      q = end.pos;
    } else {
      q = a + f * t;
    }
  } else {
    t = InPlaneParam(a, f, p, view);
    if (!(t >= 0 && t <= 1)) return false;
    PointAt(q, t);
  }
  list.Add(Foot::Hit(q, t));
  return true;
}

// --- measures

template <class T>
T LSeg3<T>::ParamAtLength(T s) const {
  T l = Length();
  if (l == 0) return this->StartParam();
  // Not clamped: on a length of 10, s = 2.5 gives 0.25 and s = 12 gives 1.2.
  return s / l;
}

template <class T>
void LSeg3<T>::Hash(std::uint32_t& h) const {
  // Only positions enter, so lines with equal ends hash alike whatever point ids they carry.
  for (const PntPos<T>* e : {&start, &end}) {
    HashCoord(h, e->pos.x);
    HashCoord(h, e->pos.y);
    HashCoord(h, e->pos.z);
  }
}

template <class T>
bool LSeg3<T>::HasNaN() const {
  for (const PntPos<T>* e : {&start, &end})
    for (int i = 0; i < 3; ++i)
      if (std::isnan(e->pos[i])) return true;
  return false;
}

template <class T>
bool LSeg3<T>::IsDegenerate(T tol) const {
  Vec3<T> d = end.pos - start.pos;
  // Tests each axis by itself, not the length: with tol 1, a difference of (0.9, 0.9, 0) counts as
  // degenerate although its length is about 1.27. The test is strict, so tol 0 accepts nothing.
  return std::fabs(d.x) < tol && std::fabs(d.y) < tol && std::fabs(d.z) < tol;
}

template <class T>
bool LSeg3<T>::IsSame(const Seg3<T>& other) const {
  if (!Seg3<T>::IsSame(other)) return false;
  for (int i = 0; i < 2; ++i) {
    const PRef<T>* mine = End(i);
    const PRef<T>* theirs = other.GetPoint(i);
    if (theirs == nullptr) return false;
    // An index of -1 refers to no table point, so an end carrying it matches nothing, not even
    // itself. Checking one side is enough, as the indices must also be equal.
    if (mine->kind != theirs->kind || mine->index == -1 || mine->index != theirs->index ||
        mine->uvFirst != theirs->uvFirst || mine->uvCount != theirs->uvCount)
      return false;
    if (!(mine->Pos() == theirs->Pos())) return false;
  }
  return true;
}

// --- model stream

template <class T>
bool LSeg3<T>::ReadBody(MemReader& reader, double) {
  // All six values are read before an end is touched, so a stream that stops early leaves the
  // segment as it was.
  std::int32_t ids[2][3];
  for (auto& e : ids) {
    if (!reader.Read(&e[0], 4) || !ReadIntPair(reader, &e[1])) return false;
  }
  for (int i = 0; i < 2; ++i) {
    PntPos<T>* e = End(i);
    e->index = ids[i][0];
    e->uvFirst = ids[i][1];
    e->uvCount = ids[i][2];
    e->kind = -1;
  }
  return true;
}

template <class T>
bool LSeg3<T>::WriteBody(MemWriter& writer) const {
  // The order must match ReadBody. Positions and kind are not written: loading sets kind to -1 and
  // takes positions from the points table.
  for (const PntPos<T>* e : {&start, &end}) {
    if (!writer.Write(&e->index, 4)) return false;
    if (!writer.Write(&e->uvFirst, 4)) return false;
    if (!writer.Write(&e->uvCount, 4)) return false;
  }
  return true;
}

template <class T>
int LSeg3<T>::GetPointIndex(int i) const {
  const PntPos<T>* e = End(i);
  return e != nullptr ? e->index : -1;
}

template <class T>
std::int32_t* LSeg3<T>::GetPointUV(int i) {
  PntPos<T>* e = End(i);
  // Points into the end itself, so writing through it changes this segment, and it is valid only
  // while the segment lives.
  return e != nullptr ? &e->uvFirst : nullptr;
}

template class LSeg3<double>;
