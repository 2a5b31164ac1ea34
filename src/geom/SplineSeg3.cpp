/*
 * Holds a curve as control references plus a knot vector, and builds, copies, edits, evaluates,
 * measures and streams it for plain and weighted references alike. Edits pass points and knots
 * together to the shared curve algorithms, because the two counts must keep fitting each other,
 * and then drop the range tree and length table through Reshaped. Evaluation finds the knot span
 * of t, sums the basis over the degree + 1 references of that span and, for weighted references,
 * divides by the summed weight. Length queries build their table on first use and keep it until
 * the next edit.
 */
#include "geom/SplineSeg3.h"

#include <cmath>

#include "base/SMBuff.h"
#include "geom/BSeg3.h"
#include "geom/NSeg3.h"
#include "geom/SegSearch.h"

namespace {

// Scratch pairs of the calling thread: the clamped copy of CopyElevated and
// the elevated curves of Append.
template <class R, class T>
struct Scratch {
  SMBuff<ObjectArray<R>> points;
  SMBuff<BKnot<T>> knots;
};

template <class R, class T>
Scratch<R, T>& ElevationScratch() {
  // thread_local gives each thread its own object for each pair of R and T, so the returned
  // reference must stay on the calling thread.
  static thread_local ThreadLocal<Scratch<R, T>> s;
  return *s;
}

template <class R, class T>
Scratch<R, T>& AppendScratch() {
  static thread_local ThreadLocal<Scratch<R, T>> s;
  return *s;
}

// References of another segment kind.
template <class R>
SMBuff<ObjectArray<R>>& OtherPoints() {
  // Kept apart from the pair in AppendScratch because Append uses both at once: the converted
  // references are read from here while their elevated form is written there.
  static thread_local ThreadLocal<SMBuff<ObjectArray<R>>> s;
  return *s;
}

// Point and derivatives to order N - 1 at t: the sums of the point form,
// then for weighted points the quotient rule
// C(r) = (A(r) - sum over i = 1..r of binom(r, i) w(i) C(r - i)) / w.
template <class T, class R, int N>
void Derivs(const BKnot<T>& knots, const ObjectArray<R>& points, SegDerivs<T, N>& out, T t,
            int span = -1) {
  out.rows = N;
  // Points and knots that do not fit each other give zero rows instead of indexing past the
  // references.
  if (!knots.Fits(points.GetCount())) {
    for (Vec3<T>& row : out.row) row = {0, 0, 0};
    return;
  }
  const int k = knots.FindSpan(t, span);
  BasisDerivTable<T, N> table;
  table.Prepare(knots.degree, k);
  BKnot<T>::template BasisDerivs<N>(k, N - 1, knots, table, t);
  if constexpr (!PointForm<R>::kWeighted) {
    SumDerivs(table, out, points);
  } else {
    // Only the degree + 1 references from table.first on contribute in this span, so at[i] pairs
    // with values[i] in each row.
    const R* at = points.GetItems() + table.first;
    // Degrees outside 0 to 3 never get here: Fits refuses them.
    Vec3<T> a[N]{};
    T w[N]{};
    WithDegree(table.degree, [&](auto degree) {
      for (int r = 0; r < N; ++r) {
        Vec3<T> sum{0, 0, 0};
        T ws = 0;
        for (int i = 0; i <= degree; ++i) {
          const T b = table.row[r].values[i];
          sum += b * Vec3<T>{at[i].wx, at[i].wy, at[i].wz};
          ws += b * at[i].w;
        }
        a[r] = sum;
        w[r] = ws;
      }
    });
    // Four rows of binomials cover N up to 4, that is, derivatives up to the third.
    constexpr int kBinom[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
    // r must rise, since each row uses the finished rows below it. For r = 2 this gives C'' = (A''
    // - 2 w' C' - w'' C) / w, with the 2 and the 1 taken from kBinom[2].
    for (int r = 0; r < N; ++r) {
      Vec3<T> v = a[r];
      for (int i = 1; i <= r; ++i) v -= (T(kBinom[r][i]) * w[i]) * out.row[r - i];
      out.row[r] = v / w[0];
    }
  }
}

}  // namespace

// --- building

template <class T, class R, class D>
void SplineSeg3<T, R, D>::SetPointCount(int n) {
  // Clearing first makes every reference fresh, where resizing alone could keep old ones. A count
  // of 0 or less leaves the segment without points.
  points.Clear();
  if (n <= 0 || !points.SetCount(n)) return;
  if constexpr (PointForm<R>::kWeighted)
    for (R& ref : points) ref.w = 0;
}

// Appends the run to the references already here, so a caller that wants only the run has to clear
// first. A run outside src is ignored whole, not cut short: with 5 points, first = 3 and count = 3
// reach 6 and nothing is copied.
template <class T, class R, class D>
void SplineSeg3<T, R, D>::CopyPoints(const Seg3<T>& src, KnotRun run) {
  const int n = src.GetPointCount();
  if (run.first < 0 || run.count <= 0 || run.first + run.count > n) return;
  if (const auto* same = dynamic_cast<const D*>(&src)) {
    points.Append(same->points.GetItems() + run.first, run.count);
    return;
  }
  // A source of another kind is converted one reference at a time: the position goes through this
  // kind's point form, then the ids are taken over if the source has a reference there.
  const int at = points.GetCount();
  if (!points.SetCount(at + run.count)) return;
  for (int i = 0; i < run.count; ++i) {
    R& ref = points[at + i];
    PointForm<R>::SetFree(ref, PointForm<R>::OfSegment(src, run.first + i));
    if (const PRef<T>* r = src.GetPoint(run.first + i)) ref.CopyIds(*r);
  }
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::InitLine(const PRef<T>& a, const PRef<T>& b) {
  SetPointCount(2);
  points[0].CopyFrom(a);
  points[1].CopyFrom(b);
  // Two points at degree 1 need 2 + 1 + 1 = 4 knots.
  knots.Init(1, false, 2);
  UpdateBounds();
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::InitLineRange(const PRef<T>& a, const PRef<T>& b, T t0, T t1) {
  SetPointCount(2);
  points[0].CopyFrom(a);
  points[1].CopyFrom(b);
  knots.SetBezier(1, t0, t1);
  UpdateBounds();
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::InitLinePoints(const Vec3<T>& a, const Vec3<T>& b) {
  SetPointCount(2);
  points[0].SetFree(a);
  points[1].SetFree(b);
  knots.SetBezier(1, 0, 1);
  knots.SetRange(false, 0, 1);
  UpdateBounds();
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::FillAtPoint(const Vec3<T>& p, int index, const BKnot<T>& k) {
  // Inverts the rule for the knot count: 8 knots at degree 3 serve 8 - 3 - 1 = 4 references.
  SetPointCount(k.GetCount() - k.degree - 1);
  for (R& ref : points) ref.SetAt(p, index);
  knots.Assign(k);
  this->box.SetPoint(p);
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::InitCubicKnots(bool periodic) {
  // The knot count follows from the points, so the references must be in place before this call.
  knots.Init(3, periodic, points.GetCount());
}

// --- copies

template <class T, class R, class D>
Seg3<T>* SplineSeg3<T, R, D>::Clone() const {
  auto* c = new D();
  c->Assign(*this, false);
  return c;
}

template <class T, class R, class D>
Seg3<T>* SplineSeg3<T, R, D>::CloneFree() const {
  auto* c = new D();
  c->Assign(*this, true);
  return c;
}

template <class T, class R, class D>
Seg3<T>* SplineSeg3<T, R, D>::NewAtPoint(const PRef<T>& p) const {
  auto* c = new D();
  c->InitAtPoint(p, knots);
  // Set after InitAtPoint, so that nothing done there can overwrite the Id.
  c->Id = this->Id;
  return c;
}

template <class T, class R, class D>
Seg3<T>* SplineSeg3<T, R, D>::CopyElevated(int degree) const {
  if (degree <= knots.degree) return Clone();
  if (degree > 3 || !Evaluable()) return nullptr;
  auto* c = new D();
  c->CopyHeader(*this);
  // Raising the degree does not change the shape, so the box can be taken over as it is.
  c->box = this->box;
  bool done;
  if (knots.IsPeriodic()) {
    // Elevation needs clamped knots: clamp a copy in the thread's scratch.
    Scratch<R, T>& s = ElevationScratch<R, T>();
    SSlave<SMBuff<Refs>> holdPoints = s.points.Take();
    SSlave<SMBuff<BKnot<T>>> holdKnots = s.knots.Take();
    Refs& pts = holdPoints.Get()->buffer;
    BKnot<T>& k = holdKnots.Get()->buffer;
    pts.Copy(points);
    k.Assign(knots);
    ClampCurve(pts, k);
    done = ElevateCurveDegree(c->points, c->knots, pts, k, degree);
  } else {
    done = ElevateCurveDegree(c->points, c->knots, points, knots, degree);
  }
  // The half-built copy is still owned here, so it is deleted before null is returned.
  if (!done) {
    delete c;
    return nullptr;
  }
  // Elevation computes new references. For an open curve the first and last still lie on the old
  // ends, so copying the old references there restores their links to the model.
  if (!this->IsClosed() && !this->IsPeriodic()) {
    c->points[0].CopyFrom(points[0]);
    c->points[c->points.GetCount() - 1].CopyFrom(points[points.GetCount() - 1]);
  }
  return c;
}

template <class T, class R, class D>
Seg3<T>* SplineSeg3<T, R, D>::CopyInserted(const DynamicArray<T>& params) const {
  auto* c = new D();
  // Room for the inserted knots and points from the start.
  const int m = params.GetCount(), k = knots.GetCount();
  if (c->knots.SetCount(k + m)) c->knots.SetCount(0);
  ReservePoints(c->points, points.GetCount() + m);
  c->Assign(*this, false);
  c->InsertKnots(params);
  return c;
}

template <class T, class R, class D>
Seg3<T>* SplineSeg3<T, R, D>::CopyRemoved(const DynamicArray<std::int32_t>& indices) const {
  Seg3<T>* c = Clone();
  c->RemoveKnots(indices);
  return c;
}

template <class T, class R, class D>
Seg3<T>* SplineSeg3<T, R, D>::CopySimplified(DynamicArray<KnotTopo<T>>* removed,
                                             const std::int32_t* ids, T tol) const {
  auto* c = static_cast<D*>(Clone());
  const int p = knots.degree, n = knots.GetCount();
  // The interior knots are p + 1 to n - p - 2. A cubic with 8 knots has none, as 8 - 3 - 2 = 3,
  // while one with 10 knots has 4 and 5.
  if (p >= n - p - 2) return c;
  // Going down from the highest index keeps the remaining indices valid, because a removal only
  // moves the knots above it.
  for (int j = n - p - 2; j >= p + 1; --j) {
    const int r =
        RemoveCurveKnot(c->points, c->knots, KnotRun{j, 1}, &kRemovePointsAndKnots, &tol, nullptr);
    // knots belongs to this curve, not to the shrinking copy, so j and the value reported are
    // those of the original. The copy is simplified even when nothing is to be reported; ids, if
    // given, must hold three values.
    if (r > 0 && removed != nullptr && ids != nullptr)
      removed->Add(KnotTopo<T>{ids[0], ids[1], ids[2], -1, j, knots[j]});
  }
  return c;
}

// dst and src must be different objects, since dst.knots is cleared before src.knots is read. The
// box, range tree and length table of dst are not touched, so the caller has to refresh them.
template <class T, class R, class D>
void SplineSeg3<T, R, D>::CopyPointsAndKnots(D& dst, const D& src) {
  dst.points.Copy(src.points);
  dst.knots.Clear();
  dst.knots.Assign(src.knots);
}

// --- derived data and the points table

template <class T, class R, class D>
void SplineSeg3<T, R, D>::Reset() {
  Seg3<T>::Reset();
  points.Clear();
  knots.Clear();
  lengthTable.Clear();
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::CollectFreePoints(Points<T>& table) {
  // The last degree references of a periodic curve repeat its first ones; the call is told how
  // many there are.
  AddFreePoints(table, points, knots.IsPeriodic() ? knots.degree : 0);
}

// Writes coordinates only. After a batch of these calls UpdateBounds has to run, because the box,
// range tree and length table still describe the old positions.
template <class T, class R, class D>
void SplineSeg3<T, R, D>::UpdatePosition(const Points<T>& table, int i) {
  if (!Has(i)) return;
  R& ref = points[i];
  // A free reference, or one whose index the table does not hold, keeps its
  // own coordinates.
  if (ref.index < 0 || ref.index >= table.GetCount()) return;
  const Pnt<T>& p = table.points[ref.index];
  ref.Store({p.x, p.y, p.z});
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::UpdatePositions(const Points<T>& table) {
  for (int i = 0; i < points.GetCount(); ++i) UpdatePosition(table, i);
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::UpdateBounds() {
  Reshaped();
  this->bubble.kind = -1;
  // The box encloses the control points. With positive weights the curve stays inside their hull,
  // so the box holds the curve too, though it may be larger than needed.
  BoundsOfPoints(this->box, points);
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::Reshaped() {
  this->ReleaseTree();
  // An empty table is the signal for Table to build it again at the next length query.
  lengthTable.Clear();
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::MovedInPlane() {
  Reshaped();
  if (this->box.IsValid()) UpdateBounds();
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::RemapPoints(Remap& remap) {
  if (remap.target == nullptr || remap.source == nullptr) return;
  for (R& ref : points) {
    if constexpr (PointForm<R>::kWeighted)
      RemapPointRefW(*remap.target, ref, remap.pointMap, *remap.source, points.GetCount());
    else
      RemapPointRef(*remap.target, ref, remap.pointMap, *remap.source, points.GetCount());
  }
}

template <class T, class R, class D>
Seg3<T>* SplineSeg3<T, R, D>::UnlinkPoints() {
  for (R& ref : points) ref.Unlink();
  return this;
}

// --- editing

template <class T, class R, class D>
bool SplineSeg3<T, R, D>::SetKnots(const BKnot<T>& k) {
  const int u = knots.IsPeriodic() ? 1 : 0;
  // Without periodic knots, count - degree is the point count plus 1, so the test keeps the number
  // of references served. A cubic with 10 knots and a quadratic with 9 both give 7, for 6
  // references.
  if (k.GetCount() - (k.degree << u) != knots.GetCount() - (knots.degree << u)) return false;
  knots.Assign(k);
  Reshaped();
  return true;
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::NormalizeRange() {
  // Only the parameter is rescaled and no reference moves, so the box stays valid, but what was
  // stored against the old parameter has to go.
  knots.SetRange(knots.IsPeriodic(), 0, 1);
  Reshaped();
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::Clamp() {
  ClampCurve(points, knots);
  Reshaped();
}

template <class T, class R, class D>
Seg3<T>* SplineSeg3<T, R, D>::MakePeriodic() {
  MakeCurvePeriodic(points, knots);
  Reshaped();
  return this;
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::InsertKnots(const DynamicArray<T>& params) {
  InsertCurveKnots(points, knots, params);
  Reshaped();
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::RemoveKnots(const DynamicArray<std::int32_t>& indices) {
  // Indices must be ascending and refer to the knots before the call. For {4, 6}, removing 6 first
  // leaves 4 in place, while removing 4 first would turn 6 into 5.
  for (int i = indices.GetCount() - 1; i >= 0; --i)
    RemoveCurveKnot(points, knots, KnotRun{indices[i], 1}, &kRemovePointsAndKnots, nullptr,
                    nullptr);
  Reshaped();
}

template <class T, class R, class D>
Seg3<T>* SplineSeg3<T, R, D>::Reverse() {
  // Both steps are needed: reversed points over unmirrored knots would trace another curve
  // wherever the knot spacing is uneven.
  ReversePoints(points);
  MirrorKnots(knots);
  Reshaped();
  return this;
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::ShiftStart(int s) {
  const int p = knots.degree;
  // s < 1 changes nothing, as the knot shift does: the two stay in step.
  if (s < 1 || !Evaluable() || !knots.IsPeriodic()) return;
  BKnot<T>::ShiftPeriodic(knots, s);
  const int n = points.GetCount();
  // Only the first n - p references are distinct, so only they rotate. With n = 7 and p = 3 these
  // are 0 to 3, and 4 to 6 are then rewritten from 0 to 2.
  RotatePoints(points, n - p, -s);
  // i must rise: with n = 5 and p = 3, points[4] is copied from points[2], which the first step
  // has just written.
  for (int i = 0; i < p; ++i) points[n - p + i].CopyFrom(points[i]);
  Reshaped();
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::Append(const Seg3<T>& other, int degree) {
  const BKnot<T>* otherKnots = other.GetKnots();
  // A source without knots, or the curve itself, leaves this curve unchanged.
  if (otherKnots == nullptr || &other == this) return;
  SSlave<SMBuff<Refs>> holdOther = OtherPoints<R>().Take();
  const Refs* refs;
  if (const auto* same = dynamic_cast<const D*>(&other))
    refs = &same->points;
  else
    refs = &SegmentPoints(other, holdOther.Get()->buffer);
  Scratch<R, T>& s = AppendScratch<R, T>();
  SSlave<SMBuff<Refs>> holdPoints = s.points.Take();
  SSlave<SMBuff<BKnot<T>>> holdKnots = s.knots.Take();
  Refs& pts = holdPoints.Get()->buffer;
  BKnot<T>& k = holdKnots.Get()->buffer;
  // One degree for the joined curve: a higher other degree raises this one.
  if (otherKnots->degree > knots.degree && points.GetCount() > 0) {
    // The result goes through the scratch pair because points and knots are the input. Once it is
    // copied back, pts and k are free for the elevation of other below.
    if (ElevateCurveDegree(pts, k, points, knots, otherKnots->degree)) {
      points.Copy(pts);
      knots.Assign(k);
    }
  }
  // Appending a line to a cubic with degree = 3 skips the step above, as 1 > 3 fails, and raises
  // the line to degree 3 here. If elevation fails, other is joined as it stands.
  if (otherKnots->degree < degree && ElevateCurveDegree(pts, k, *refs, *otherKnots, degree)) {
    AppendCurve(points, knots, pts, k);
  } else {
    AppendCurve(points, knots, *refs, *otherKnots);
  }
  Reshaped();
  this->bubble.kind = -1;
  if (this->box.IsValid() && other.box.IsValid()) {
    this->box.Add(other.box.min);
    this->box.Add(other.box.max);
  } else {
    // A box that was never computed bounds nothing: bound the joined points.
    BoundsOfPoints(this->box, points);
  }
}

// --- evaluation

template <class T, class R, class D>
Vec3<T>* SplineSeg3<T, R, D>::PointAt(Vec3<T>& out, T t) const {
  using F = PointForm<R>;
  if (!Evaluable()) {
    out = {0, 0, 0};
    return &out;
  }
  const int p = knots.degree, k = knots.FindSpan(t);
  // Four values are enough, since Fits refuses degrees above 3.
  T n[4];
  BKnot<T>::BasisFuns(n, k, knots, t);
  // Span k draws on references k - p to k: for a cubic in span 5 these are 2 to 5.
  const R* at = points.GetItems() + k - p;
  typename F::V sum = n[0] * F::Get(at[0]);
  for (int i = 1; i <= p; ++i) sum += n[i] * F::Get(at[i]);
  // The sum stays in the point form until here, so a weighted curve is divided by its weight once,
  // not per reference.
  out = F::Cart(sum);
  return &out;
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::GetControlPoint(Vec3<T>& out, int i) const {
  // An index out of range leaves out as it was.
  if (Has(i)) out = PointForm<R>::Cart(PointForm<R>::Get(points[i]));
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::GetControlPointW(Vec4<T>& out, int i) const {
  if (Has(i)) out = points[i].PosW();
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::TangentAt(Vec3<T>& out, T t) const {
  SegDerivs<T, 2> d;
  Derivs(knots, points, d, t);
  // Scaling to unit length drops the speed; PointDerivAt keeps it.
  out = Unit(d.row[1]);
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::PointTangentAt(PntVec<T>& out, T t) const {
  SegDerivs<T, 2> d;
  Derivs(knots, points, d, t);
  out = {d.row[0], Unit(d.row[1])};
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::PointDerivAt(PntVec<T>& out, T t) const {
  // The qualified name bypasses virtual dispatch, so an override of PointDerivInSpan in D is not
  // reached from here.
  SplineSeg3::PointDerivInSpan(out, t, -1);
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::PointDerivInSpan(PntVec<T>& out, T t, int span) const {
  SegDerivs<T, 2> d;
  Derivs(knots, points, d, t, span);
  out = {d.row[0], d.row[1]};
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::PointDeriv2At(PntVec<T>& out, T t) const {
  Derivs2 d;
  Derivs(knots, points, d, t);
  // The vector is the second derivative. Row 1 is not returned, but the quotient rule for weighted
  // points needs it on the way.
  out = {d.row[0], d.row[2]};
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::Derivs2At(Derivs2& out, T t) const {
  Derivs(knots, points, out, t);
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::Derivs3At(Derivs3& out, T t) const {
  Derivs(knots, points, out, t);
}

template <class T, class R, class D>
T SplineSeg3<T, R, D>::RemovalError(int knot) const {
  // The removal is tried on a clone, so this curve stays as it is and can serve as the reference
  // for the deviation.
  auto* c = static_cast<D*>(Clone());
  RemoveCurveKnot(c->points, c->knots, KnotRun{knot, 1}, &kRemovePointsAndKnots, nullptr, nullptr);
  const T e = RemovalDeviation<T>(*this, *c, knot);
  delete c;
  return e;
}

// --- searches

template <class T, class R, class D>
bool SplineSeg3<T, R, D>::FootPoint(Foot& out, const Vec3<T>& p, T maxDist, T tol) const {
  // Like the searches below, this only forwards: a change in how a foot or crossing is found
  // belongs in the shared function and reaches every kind that uses it.
  return SegFootPoint<T>(*this, out, p, maxDist, tol);
}

template <class T, class R, class D>
bool SplineSeg3<T, R, D>::PlaneCrossing(Foot& out, const BRay3<T>& plane, T maxDist, T tol) const {
  return SegPlaneCrossing<T>(*this, out, plane, maxDist, tol);
}

template <class T, class R, class D>
bool SplineSeg3<T, R, D>::ClosestToLineIn(Foot& out, const BRay3<T>& line, const T range[2],
                                          T maxDist) const {
  return SegClosestToLineIn<T>(*this, out, line, range, maxDist);
}

template <class T, class R, class D>
bool SplineSeg3<T, R, D>::CrossXYIn(Foot& out, const BRay3<T>& line, const T range[2],
                                    T maxDist) const {
  return SegCrossXYIn<T>(*this, out, line, range, maxDist);
}

template <class T, class R, class D>
bool SplineSeg3<T, R, D>::FootPointIn(Foot& out, const Vec3<T>& p, T t0, T t1, T maxDist) const {
  return SegFootPointIn<T>(*this, out, p, t0, t1, maxDist);
}

template <class T, class R, class D>
bool SplineSeg3<T, R, D>::ClosestToLine(Foot& out, const BRay3<T>& line, T maxDist) const {
  return SegClosestToLine<T>(*this, out, line, maxDist);
}

template <class T, class R, class D>
bool SplineSeg3<T, R, D>::FootPointView(Foot& out, const Vec3<T>& p, int view, T maxDist,
                                        T tol) const {
  return SegFootPointView<T>(*this, out, p, view, maxDist, tol);
}

template <class T, class R, class D>
bool SplineSeg3<T, R, D>::FootPointViewIn(Foot& out, const Vec3<T>& p, int view, T t0, T t1,
                                          T maxDist) const {
  return SegFootPointViewIn<T>(*this, out, p, view, t0, t1, maxDist);
}

// --- measures

template <class T, class R, class D>
const typename SplineSeg3<T, R, D>::LengthTable& SplineSeg3<T, R, D>::Table() const {
  // Fills a mutable member from a const method, so the first length query after an edit counts as
  // a write when threads share the segment.
  if (lengthTable.GetCount() == 0)
    LenArc<T, Seg3<T>>::BuildTable(lengthTable, *this, knots, T(1e-10));
  return lengthTable;
}

template <class T, class R, class D>
T SplineSeg3<T, R, D>::Length() const {
  return LenArc<T, Seg3<T>>::TableLength(Table(), *this);
}

template <class T, class R, class D>
T SplineSeg3<T, R, D>::LengthAt(T t) const {
  return LenArc<T, Seg3<T>>::LengthAt(Table(), *this, t);
}

template <class T, class R, class D>
T SplineSeg3<T, R, D>::ParamAtLength(T s) const {
  return LenArc<T, Seg3<T>>::ParamAt(Table(), *this, s);
}

template <class T, class R, class D>
void SplineSeg3<T, R, D>::Hash(std::uint32_t& h) const {
  // Knots, degree and indices stay out of the hash, so curves with the same coordinates but
  // different knots hash alike.
  for (const R& ref : points) {
    const auto v = PointForm<R>::Get(ref);
    for (int c = 0; c < PointForm<R>::kDim; ++c) HashCoord(h, v[c]);
  }
}

template <class T, class R, class D>
bool SplineSeg3<T, R, D>::HasNaN() const {
  // Looks at the stored coordinates, and the weight where there is one. Infinite values and the
  // knots are not examined.
  for (const R& ref : points) {
    const auto v = PointForm<R>::Get(ref);
    for (int c = 0; c < PointForm<R>::kDim; ++c)
      if (std::isnan(v[c])) return true;
  }
  return false;
}

// --- model stream

template <class T, class R, class D>
bool SplineSeg3<T, R, D>::ReadBody(MemReader& reader, double) {
  constexpr bool weighted = PointForm<R>::kWeighted;
  // Index, uvFirst and uvCount take 4 bytes each, which makes 12; a weight adds 8.
  constexpr std::uint64_t recordBytes = weighted ? 20 : 12;
  std::int32_t n = 0;
  if (!reader.Read(&n, 4)) return false;
  // A count the rest cannot hold is refused before anything is allocated.
  if (n < 0 || static_cast<std::uint64_t>(n) * recordBytes > reader.Remaining()) return false;
  SetPointCount(n);
  // The stream holds indices, not coordinates, so the positions have to come from the points table
  // afterwards, through UpdatePositions.
  for (R& ref : points) {
    std::int32_t uv[2];
    if (!reader.Read(&ref.index, 4)) return false;
    if constexpr (weighted) {
      double w = 0;
      // Negative weights stay readable (an arc whose leg meets the chord at
      // more than 90 degrees has one).
      if (!reader.Read(&w, 8) || !std::isfinite(w)) return false;
      ref.w = w == 0 ? kMinWeight : static_cast<T>(w);
    }
    if (!ReadIntPair(reader, uv)) return false;
    ref.uvFirst = uv[0];
    ref.uvCount = uv[1];
    ref.kind = -1;
  }
  // Read last because the knots are checked against n. A false return from here or from the loop
  // leaves the segment partly filled, so the caller must not use it.
  return ReadCurveKnots(reader, knots, n);
}

template <class T, class R, class D>
bool SplineSeg3<T, R, D>::WriteBody(MemWriter& writer) const {
  const std::int32_t n = points.GetCount();
  if (!writer.Write(&n, 4)) return false;
  for (const R& ref : points) {
    // Order and widths have to match ReadBody. A weighted cubic with 4 references and 8 knots
    // takes 4 + 4 * 20 + 4 + 4 + 8 * 8 = 156 bytes.
    if (!writer.Write(&ref.index, 4)) return false;
    if constexpr (PointForm<R>::kWeighted) {
      const double w = ref.w;
      if (!writer.Write(&w, 8)) return false;
    }
    if (!writer.Write(&ref.uvFirst, 4) || !writer.Write(&ref.uvCount, 4)) return false;
  }
  if (!writer.Write(&knots.degree, 4)) return false;
  const std::int32_t count = knots.GetCount();
  writer.Write(&count, 4);
  if (count > 0) writer.Write(knots.GetItems(), static_cast<std::uint64_t>(count) * sizeof(T));
  return true;
}

// The header declares these two instances extern, so another reference kind needs a line both here
// and there.
template class SplineSeg3<double, PntPos<double>, BSeg3<double>>;
template class SplineSeg3<double, PntPw4<double>, NSeg3<double>>;
