/*
 * Builds, copies, edits and compares the weighted control points and knots of a rational segment.
 * References hold w·p, so code working on positions goes through Pos and Store, while in-plane
 * moves change wx and wy directly. Copies run through MappedCopy or FramedCopy, which take the
 * per-point operation as a callable. Weight edits end in Reshaped and in-plane moves in
 * MovedInPlane, so a new edit has to end the same way.
 */
#include "geom/NSeg3.h"

#include <cmath>
#include <limits>

#include "geom/NurbsSegment2D.h"
#include "geom/PntPw4List.h"
#include "geom/Solvers.h"
#include "geom/ViewAxis.h"

namespace {

template <class T>
T UsableWeight(const DynamicArray<T>* weights, int i) {
  // A weight that is not a number also fails the w > 0 test below and becomes 1.
  if (weights == nullptr || i >= weights->GetCount()) return 1;
  const T w = (*weights)[i];
  return w > 0 ? w : T(1);
}

// Homogeneous (w·p, w) of a Cartesian point.
template <class T>
void SetWeighted(PntPw4<T>& ref, const Vec3<T>& p, T w) {
  // The weight goes in first, because Store receives only the Cartesian point and needs w for the
  // products.
  ref.w = w;
  ref.Store(p);
}

template <class T>
Vec3<T> TablePoint(const Points<T>& table, int i) {
  // Free references carry index -1, so they land here as well and give the origin.
  if (i < 0 || i >= table.GetCount()) return {0, 0, 0};
  const Pnt<T>& p = table.points[i];
  return {p.x, p.y, p.z};
}

// The degree a constructor gives n points (n >= 2): the request within 1
// and the highest degree the points and the basis tables allow, so no
// request reaches past the fixed tables.
inline int DegreeFor(int requested, int n) {
  // Two points allow degree 1, three allow 2, four or more allow 3; a request of 5 for three
  // points becomes 2.
  const int top = n - 1 < 3 ? n - 1 : 3;
  return requested < 1 ? 1 : (requested > top ? top : requested);
}

}  // namespace

template <class T>
NSeg3<T>::NSeg3(const Refs& refs, const BKnot<T>& k, int id, int tag) {
  points.Copy(refs);
  knots.Assign(k);
  if (id != -1) {
    this->Id = id;
    this->tag0 |= tag;
  }
  this->UpdateBounds();
}

template <class T>
NSeg3<T>::NSeg3(const Points<T>& table, const DynamicArray<std::int32_t>& indices,
                const DynamicArray<T>* weights, int degree, bool periodic) {
  const int n = indices.GetCount();
  if (n < 2) return;
  if (!points.SetCount(n)) return;
  for (int i = 0; i < n; ++i) {
    PntPw4<T>& ref = points[i];
    ref.Unlink();
    ref.index = indices[i];
    SetWeighted(ref, TablePoint(table, indices[i]), UsableWeight(weights, i));
  }
  this->box.SetFromIndexedPoints(table, indices);
  const int p = DegreeFor(degree, n);
  // The point count is tested against the degree asked for, not the clamped p: two points with a
  // request of 3 stay open although p is 1.
  const bool wrap = periodic && n >= degree && p >= 1;
  // Five points of degree 3 become eight references, 5 to 7 repeating 0 to 2. The repeats add no
  // new positions, so the box above still holds, and the knots are made for the enlarged count.
  if (wrap && points.SetCount(n + p))
    for (int i = 0; i < p; ++i) points[n + i].CopyFrom(points[i]);
  knots.Init(p, wrap, points.GetCount());
}

template <class T>
NSeg3<T>* NSeg3<T>::FromPoints(const DynamicArray<Vec3<T>>& pts, const DynamicArray<T>* weights,
                               int degree, bool periodic) {
  const int n = pts.GetCount();
  if (n < 2) return nullptr;
  auto* s = new NSeg3();
  if (!s->points.SetCount(n)) {
    delete s;
    return nullptr;
  }
  for (int i = 0; i < n; ++i) {
    s->points[i].Unlink();
    SetWeighted(s->points[i], pts[i], UsableWeight(weights, i));
  }
  const int p = DegreeFor(degree, n);
  const bool wrap = periodic && n >= degree && p >= 1;
  if (wrap && s->points.SetCount(n + p))
    for (int i = 0; i < p; ++i) s->points[n + i].CopyFrom(s->points[i]);
  s->knots.Init(p, wrap, s->points.GetCount());
  // There is no points table to take a box from here, unlike in the indexed constructor, so the
  // bounds come from the finished segment. The caller owns the result.
  s->UpdateBounds();
  return s;
}

// --- building

template <class T>
Seg3<T>* NSeg3<T>::InitAtPoint(const PRef<T>& p, const BKnot<T>& k) {
  this->FillAtPoint(p.Pos(), p.index, k);
  return this;
}

// --- copies

template <class T>
template <class Map>
Seg3<T>* NSeg3<T>::MappedCopy(Map map) const {
  // Offsets and projections are affine, so mapping the Cartesian control points and keeping the
  // weights maps the whole curve. A map that is not affine would not carry over this way.
  auto* c = new NSeg3();
  c->points.SetCount(points.GetCount());
  for (int i = 0; i < points.GetCount(); ++i) {
    const PntPw4<T>& from = points[i];
    PntPw4<T>& to = c->points[i];
    to.w = from.w;
    to.Store(map(from.Pos()));
  }
  c->knots.Assign(knots);
  return c;
}

template <class T>
Seg3<T>* NSeg3<T>::NewOffset(const Vec3<T>& dir, T dist) const {
  const Vec3<T> d = dir * dist;
  return MappedCopy([&](const Vec3<T>& p) { return p + d; });
}

template <class T>
Seg3<T>* NSeg3<T>::NewProjected(const CSys<T>& cs) const {
  const Vec3<T>& z = cs.zAxis;
  // Dividing by the squared length lets the axis have any length: z = (0,0,2) and p = (1,1,3) over
  // the origin give 6 / 4 = 1.5, and p - 1.5z = (1,1,0). A zero axis leaves the points where they
  // are.
  const T z2 = Length2(z);
  return MappedCopy([&](const Vec3<T>& p) {
    if (z2 == 0) return p;
    return p - z * (Dot(p - cs.origin, z) / z2);
  });
}

template <class T>
Seg3<T>* NSeg3<T>::NewProjectedAlong(const Vec3<T>& dir, const CSys<T>& plane) const {
  return MappedCopy([&](const Vec3<T>& p) {
    // Starting at p means a control point keeps its place if the intersection writes nothing.
    Vec3<T> hit = p;
    IntersectRayPlane(plane, hit, BRay3<T>{p, dir});
    return hit;
  });
}

template <class T>
Seg2<T>* NSeg3<T>::New2D(const CSys<T>& plane, int mode) const {
  return new NurbsSegment2D<T>(points, knots, plane, mode);
}

template <class T>
template <class Set>
Seg3<T>* NSeg3<T>::FramedCopy(int mode, Set set) const {
  // Any other mode would leave the references unfilled (weight 0).
  if (mode != 0 && mode != 1) return nullptr;
  auto* c = new NSeg3();
  // Unlike MappedCopy, this copy takes over the header and gets its bounds, computed once points
  // and knots are both in place.
  c->CopyHeader(*this);
  c->points.SetCount(points.GetCount());
  for (int i = 0; i < points.GetCount(); ++i) set(c->points[i], points[i]);
  c->knots.Assign(knots);
  c->UpdateBounds();
  return c;
}

template <class T>
Seg3<T>* NSeg3<T>::CopyToLocal(const CSys<T>& cs, int mode) const {
  return FramedCopy(mode,
                    [&](PntPw4<T>& to, const PntPw4<T>& from) { to.SetLocal(from, cs, mode); });
}

template <class T>
Seg3<T>* NSeg3<T>::CopyToGlobal(const CSys<T>& cs, int mode) const {
  return FramedCopy(
      mode, [&](PntPw4<T>& to, const PntPw4<T>& from) { to.SetTransformed(from, cs, mode); });
}

template <class T>
void NSeg3<T>::Assign(const Seg3<T>& src, bool free) {
  // Self-assignment has nothing to copy, but a request for free references still applies.
  if (&src == this) {
    if (free) this->UnlinkPoints();
    return;
  }
  this->CopyHeader(src);
  if (src.box.IsValid()) this->box = src.box;
  if (const auto* r = dynamic_cast<const NSeg3*>(&src)) {
    Base::CopyPointsAndKnots(*this, *r);
  } else {
    // Any kind: its control points with weight 1.
    SegmentPoints(src, points);
    src.GetKnotVector(knots);
  }
  // Unlinking comes last so that it acts on the references just copied.
  if (free) this->UnlinkPoints();
}

// --- derived data and the points table

template <class T>
void NSeg3<T>::Refresh() {
  // A segment that cannot be evaluated ends up with this invalid box.
  Box3<T> b;
  b.Invalidate();
  Vec3<T> at{0, 0, 0};
  if (this->Evaluable()) {
    const int p = knots.degree, n = knots.GetCount();
    // Knots {0,0,0,1,1,1} of degree 2 have the single span i = 2, sampled at 0, 0.125 up to 0.875;
    // the point at 1 is added after the loop.
    for (int i = p; i <= n - p - 2; ++i) {
      const T step = (knots[i + 1] - knots[i]) * T(0.125);
      for (int j = 0; j < 8; ++j) b.Add(*this->PointAt(at, knots[i] + j * step));
    }
    b.Add(*this->PointAt(at, knots[n - p - 1]));
  }
  this->Reshaped();
  this->bubble.kind = -1;
  this->box = b;
}

// --- editing

template <class T>
void NSeg3<T>::SetPointWeight(int i, T w) {
  if (!this->Has(i)) return;
  // Only an exact 0 is replaced. A negative weight passes, as the corner of an InitArc arc can
  // have one.
  points[i].SetWeight(w == 0 ? Base::kMinWeight : w);
  this->Reshaped();
}

template <class T>
int NSeg3<T>::DragByWeight(const Vec3<T>& target, int view, T t) {
  const int count = points.GetCount();
  if (count < 3 || !this->Evaluable()) return -1;
  const int p = knots.degree, span = knots.FindSpan(t);
  Vec3<T> at{0, 0, 0};
  this->PointAt(at, t);
  T n[4];
  BKnot<T>::BasisFuns(n, span, knots, t);
  T sum = 0, r[4] = {0, 0, 0, 0};
  for (int i = 0; i <= p; ++i) sum += n[i] * points[span - p + i].w;
  // The shares of the span's control points in the curve point; they sum to 1.
  for (int i = 0; i <= p; ++i) r[i] = n[i] * points[span - p + i].w / sum;
  // The choice is among the inner references of the span: the middle one for degree 2, the one
  // with the larger share for degree 3, a tie going to the later. Degree 1 takes the second.
  int j = p >= 1 ? 1 : 0;
  if (p == 3 && r[2] >= r[1]) j = 2;
  const int k = span - p + j;
  const Vec3<T> q = points[k].Pos();
  const T wk = points[k].w;
  const T len = ::Length(q - at);
  const Vec3<T> u = len > 0 ? (q - at) / len : Vec3<T>{0, 0, 0};
  // Changing one weight slides the curve point along the line to that control point, which only an
  // infinite weight would reach, so the move stops just short of it.
  const T limit = len - T(1e-10);
  const Vec3<T> to = target - at;
  T num = 0, den = 0;
  // Views outside 0-5, negative ones included, are spatial.
  if (!IsAxisView(view)) {
    num = Dot(to, u);
    den = Dot(u, u);
  } else {
    // Only the two axes of the view count, and u cut down to them is no longer of unit length,
    // hence the division by den.
    for (int a = 0; a < 2; ++a) {
      const int axis = ViewAxisPair[view][a];
      num += to[axis] * u[axis];
      den += u[axis] * u[axis];
    }
  }
  T d = den != 0 ? num / den : T(0);
  if (d > limit) d = limit;
  // Solves for the weight that moves the point by d. With wk = 1, len = 4 and share 0.5, d = 2
  // gives 2 / (2 · 0.5) + 1 = 3. Moving away by d = -4 gives 0, which the floor below catches.
  T w = wk * (d / ((len - d) * r[j]) + 1);
  // Never 0 or below: the weight must keep the position and the evaluation.
  if (!(w >= Base::kMinWeight)) w = Base::kMinWeight;
  const int index = points[k].index;
  points[k].SetWeight(w);
  // A periodic segment's tail repeats its head: the copy of k changes too,
  // free or not, or the curve would open at the seam.
  if (knots.IsPeriodic() && p > 0) {
    // With eight references of degree 3, unique is 5, so references 1 and 6 change together.
    const int unique = count - p;
    if (k < p) points[k + unique].SetWeight(w);
    if (k >= unique) points[k - unique].SetWeight(w);
  }
  // References to one model point share its weight. Free ones are left out, since -1 would match
  // every other free reference.
  if (index != -1) {
    for (PntPw4<T>& ref : points)
      if (ref.index == index) ref.SetWeight(w);
  }
  this->Reshaped();
  return k;
}

template <class T>
void NSeg3<T>::Translate2D(const Vec2<T>& d) {
  for (PntPw4<T>& ref : points) {
    // The shift is scaled by the weight because wx holds w·x: w = 2 and x = 3 store 6, and a shift
    // of 1 makes it 8, which is x = 4.
    ref.wx += ref.w * d.x;
    ref.wy += ref.w * d.y;
  }
  this->MovedInPlane();
}

template <class T>
void NSeg3<T>::Scale2D(const Vec2<T>& s) {
  for (PntPw4<T>& ref : points) {
    // Scaling multiplies, so the weight already inside wx and wy needs no extra factor.
    ref.wx *= s.x;
    ref.wy *= s.y;
  }
  this->MovedInPlane();
}

template <class T>
void NSeg3<T>::Rotate2D(T angle) {
  // The angle is in radians; z and the weight stay as they are.
  const T c = std::cos(angle), s = std::sin(angle);
  for (PntPw4<T>& ref : points) {
    Vec3<T> p = ref.Pos();
    RotateXY(p, c, s);
    ref.wx = p.x * ref.w;
    ref.wy = p.y * ref.w;
  }
  this->MovedInPlane();
}

// --- measures

template <class T>
bool NSeg3<T>::IsDegenerate(T tol) const {
  const int n = points.GetCount();
  if (n <= 1) return true;
  // Points are compared with the first one only, axis by axis, so two others may lie up to 2·tol
  // apart on an axis.
  const Vec3<T> first = points[0].Pos();
  for (int i = 1; i < n; ++i) {
    const Vec3<T> q = points[i].Pos();
    for (int c = 0; c < 3; ++c)
      if (std::fabs(q[c] - first[c]) > tol) return false;
  }
  return true;
}

template <class T>
bool NSeg3<T>::IsSame(const Seg3<T>& other) const {
  if (!Seg3<T>::IsSame(other)) return false;
  const auto* r = dynamic_cast<const NSeg3*>(&other);
  if (r == nullptr || !PntPw4List::IsSame(points, r->points)) return false;
  // Equal counts keep the index below within both vectors. Knots have to match exactly, without a
  // tolerance.
  if (r->knots.GetCount() != knots.GetCount()) return false;
  for (int i = 0; i < knots.GetCount(); ++i)
    if (!(r->knots[i] == knots[i])) return false;
  return r->knots.degree == knots.degree;
}

// Instantiates the members defined above; those defined in OffsetFit.cpp are instantiated there by
// its own list.
template class NSeg3<double>;
