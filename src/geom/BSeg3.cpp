#include "geom/BSeg3.h"

#include <cmath>
#include <limits>

#include "base/SMBuff.h"
#include "geom/BSplineSegment2D.h"
#include "geom/SegSearch.h"

namespace {

// Scratch pairs of the calling thread: the clamped copy of CopyElevated and
// the elevated other curve of Append.
template <class T>
struct Scratch {
  SMBuff<PntArray<T>> points;
  SMBuff<BKnot<T>> knots;
};

template <class T>
Scratch<T>& ElevationScratch() {
  static thread_local ThreadLocal<Scratch<T>> s;
  return *s;
}

template <class T>
Scratch<T>& AppendScratch() {
  static thread_local ThreadLocal<Scratch<T>> s;
  return *s;
}

// References of another segment kind.
template <class T>
SMBuff<PntArray<T>>& OtherPoints() {
  static thread_local ThreadLocal<SMBuff<PntArray<T>>> s;
  return *s;
}

template <class T>
bool NotFinite(T v) {
  return !std::isfinite(v);
}

}  // namespace

template <class T>
BSeg3<T>::BSeg3(const ObjectArray<PntPw4<T>>& refs, const BKnot<T>& k, int id, const int* tag) {
  this->Id = id;
  if (tag != nullptr) this->tag0 = *tag;
  points.SetCount(refs.GetCount());
  for (int i = 0; i < refs.GetCount(); ++i) points[i].CopyFrom(refs[i]);
  knots.Assign(k);
  UpdateBounds();
}

// --- building

template <class T>
void BSeg3<T>::SetPointCount(int n) {
  points.Clear();
  if (n > 0) points.SetCount(n);
}

template <class T>
void BSeg3<T>::CopyPoints(const Seg3<T>& src, KnotRun run) {
  const int n = src.GetPointCount();
  if (run.first < 0 || run.count <= 0 || run.first + run.count > n) return;
  if (const auto* b = dynamic_cast<const BSeg3*>(&src)) {
    points.Append(b->points.GetItems() + run.first, run.count);
    return;
  }
  const int at = points.GetCount();
  if (!points.SetCount(at + run.count)) return;
  for (int i = 0; i < run.count; ++i) {
    PntPos<T>& ref = points[at + i];
    src.GetControlPoint(ref.pos, run.first + i);
    if (const PRef<T>* r = src.GetPoint(run.first + i)) ref.CopyIds(*r);
  }
}

template <class T>
void BSeg3<T>::InitLine(const PRef<T>& a, const PRef<T>& b) {
  SetPointCount(2);
  points[0].CopyFrom(a);
  points[1].CopyFrom(b);
  knots.Init(1, false, 2);
  UpdateBounds();
}

template <class T>
void BSeg3<T>::InitLineRange(const PRef<T>& a, const PRef<T>& b, T t0, T t1) {
  SetPointCount(2);
  points[0].CopyFrom(a);
  points[1].CopyFrom(b);
  knots.SetBezier(1, t0, t1);
  UpdateBounds();
}

template <class T>
void BSeg3<T>::InitLinePoints(const Vec3<T>& a, const Vec3<T>& b) {
  SetPointCount(2);
  points[0].SetFree(a);
  points[1].SetFree(b);
  knots.SetBezier(1, 0, 1);
  knots.SetRange(false, 0, 1);
  UpdateBounds();
}

template <class T>
Seg3<T>* BSeg3<T>::InitAtPoint(const PRef<T>& p, const BKnot<T>& k) {
  // As many references as the knots serve, clamped or not: fewer would let
  // evaluation near the end read past them.
  const int n = k.GetCount() - k.degree - 1;
  SetPointCount(n);
  const Vec3<T> at = p.Pos();
  for (PntPos<T>& ref : points) ref.SetAt(at, ref.index);
  knots.Assign(k);
  this->box.SetPoint(at);
  return this;
}

template <class T>
void BSeg3<T>::InitArc(const Vec3<T>& start, const Vec3<T>& corner, const Vec3<T>& end) {
  Vec3<T> q[4];
  ArcBezierPoints(q, start, corner, end);
  SetPointCount(4);
  for (int i = 0; i < 4; ++i) points[i].SetFree(q[i]);
  InitCubicKnots(false);
  UpdateBounds();
}

template <class T>
void BSeg3<T>::InitCubicKnots(bool periodic) {
  knots.Init(3, periodic, points.GetCount());
}

// --- copies

template <class T>
Seg3<T>* BSeg3<T>::Clone() const {
  auto* c = new BSeg3();
  c->Assign(*this, false);
  return c;
}

template <class T>
Seg3<T>* BSeg3<T>::CloneFree() const {
  auto* c = new BSeg3();
  c->Assign(*this, true);
  return c;
}

template <class T>
Seg3<T>* BSeg3<T>::NewAtPoint(const PRef<T>& p) const {
  auto* c = new BSeg3();
  c->InitAtPoint(p, knots);
  c->Id = this->Id;
  return c;
}

template <class T>
Seg2<T>* BSeg3<T>::New2D(const CSys<T>& plane, int mode) const {
  return new BSplineSegment2D<T>(points, knots, plane, mode);
}

template <class T>
template <class Map>
Seg3<T>* BSeg3<T>::MappedCopy(Map map) const {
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
  if (mode != 0 && mode != 1 && points.GetCount() > 0) return nullptr;
  return MappedCopy(
      [&](PntPos<T>& to, const PntPos<T>& from) { to.SetTransformed(from, cs, mode); });
}

template <class T>
Seg3<T>* BSeg3<T>::CopyElevated(int degree) const {
  if (degree <= knots.degree) return Clone();
  if (degree > 3 || !Evaluable()) return nullptr;
  auto* c = new BSeg3();
  c->CopyHeader(*this);
  c->box = this->box;
  bool done;
  if (knots.IsPeriodic()) {
    // Elevation needs clamped knots: clamp a copy in the thread's scratch.
    Scratch<T>& s = ElevationScratch<T>();
    SSlave<SMBuff<PntArray<T>>> holdPoints = s.points.Take();
    SSlave<SMBuff<BKnot<T>>> holdKnots = s.knots.Take();
    PntArray<T>& pts = holdPoints.Get()->buffer;
    BKnot<T>& k = holdKnots.Get()->buffer;
    pts.Copy(points);
    k.Assign(knots);
    ClampCurve(pts, k);
    done = ElevateCurveDegree(c->points, c->knots, pts, k, degree);
  } else {
    done = ElevateCurveDegree(c->points, c->knots, points, knots, degree);
  }
  if (!done) {
    delete c;
    return nullptr;
  }
  if (!this->IsClosed() && !this->IsPeriodic()) {
    c->points[0].CopyFrom(points[0]);
    c->points[c->points.GetCount() - 1].CopyFrom(points[points.GetCount() - 1]);
  }
  return c;
}

template <class T>
Seg3<T>* BSeg3<T>::CopyInserted(const DynamicArray<T>& params) const {
  auto* c = new BSeg3();
  // Room for the inserted knots from the start.
  const int m = params.GetCount(), k = knots.GetCount();
  if (c->knots.SetCount(k + m)) c->knots.SetCount(0);
  c->Assign(*this, false);
  c->InsertKnots(params);
  return c;
}

template <class T>
Seg3<T>* BSeg3<T>::CopyRemoved(const DynamicArray<std::int32_t>& indices) const {
  Seg3<T>* c = Clone();
  c->RemoveKnots(indices);
  return c;
}

template <class T>
Seg3<T>* BSeg3<T>::CopySimplified(DynamicArray<KnotTopo<T>>* removed, const std::int32_t* ids,
                                  T tol) const {
  auto* c = static_cast<BSeg3*>(Clone());
  const int p = knots.degree, n = knots.GetCount();
  if (p >= n - p - 2) return c;
  for (int j = n - p - 2; j >= p + 1; --j) {
    const int r =
        RemoveCurveKnot(c->points, c->knots, KnotRun{j, 1}, &kRemovePointsAndKnots, &tol, nullptr);
    if (r > 0 && removed != nullptr && ids != nullptr)
      removed->Add(KnotTopo<T>{ids[0], ids[1], ids[2], -1, j, knots[j]});
  }
  return c;
}

template <class T>
void BSeg3<T>::CopyPointsAndKnots(BSeg3& dst, const BSeg3& src) {
  dst.points.Copy(src.points);
  dst.knots.Clear();
  dst.knots.Assign(src.knots);
}

template <class T>
void BSeg3<T>::Assign(const Seg3<T>& src, bool free) {
  if (&src == this) {
    if (free) UnlinkPoints();
    return;
  }
  this->CopyHeader(src);
  if (src.box.IsValid()) this->box = src.box;
  if (const auto* b = dynamic_cast<const BSeg3*>(&src)) {
    CopyPointsAndKnots(*this, *b);
  } else if (src.IsLine()) {
    SetPointCount(2);
    for (int i = 0; i < 2; ++i) {
      src.GetControlPoint(points[i].pos, i);
      if (const PRef<T>* r = src.GetPoint(i)) points[i].CopyIds(*r);
    }
    src.GetKnotVector(knots);
  }
  if (free) UnlinkPoints();
}

// --- derived data and the points table

template <class T>
void BSeg3<T>::Reset() {
  Seg3<T>::Reset();
  points.Clear();
  knots.Clear();
  lengthTable.Clear();
}

template <class T>
void BSeg3<T>::CollectFreePoints(Points<T>& table) {
  AddFreePoints(table, points, knots.IsPeriodic() ? knots.degree : 0);
}

template <class T>
void BSeg3<T>::UpdatePosition(const Points<T>& table, int i) {
  if (Has(i)) PositionFromTable(points[i], table);
}

template <class T>
void BSeg3<T>::UpdatePositions(const Points<T>& table) {
  for (int i = 0; i < points.GetCount(); ++i) UpdatePosition(table, i);
}

template <class T>
void BSeg3<T>::UpdateBounds() {
  Reshaped();
  this->bubble.kind = -1;
  BoundsOfPoints(this->box, points);
}

template <class T>
void BSeg3<T>::Reshaped() {
  this->ReleaseTree();
  lengthTable.Clear();
}

template <class T>
void BSeg3<T>::RemapPoints(Remap& remap) {
  if (remap.target == nullptr || remap.source == nullptr) return;
  for (PntPos<T>& ref : points)
    RemapPointRef(*remap.target, ref, remap.pointMap, *remap.source, points.GetCount());
}

template <class T>
Seg3<T>* BSeg3<T>::UnlinkPoints() {
  for (PntPos<T>& ref : points) ref.Unlink();
  return this;
}

// --- editing

template <class T>
bool BSeg3<T>::SetKnots(const BKnot<T>& k) {
  const int u = knots.IsPeriodic() ? 1 : 0;
  if (k.GetCount() - (k.degree << u) != knots.GetCount() - (knots.degree << u)) return false;
  knots.Assign(k);
  Reshaped();
  return true;
}

template <class T>
void BSeg3<T>::NormalizeRange() {
  knots.SetRange(knots.IsPeriodic(), 0, 1);
  Reshaped();
}

template <class T>
Seg3<T>* BSeg3<T>::MakePeriodic() {
  MakeCurvePeriodic(points, knots);
  return this;
}

template <class T>
void BSeg3<T>::InsertKnots(const DynamicArray<T>& params) {
  InsertCurveKnots(points, knots, params);
}

template <class T>
void BSeg3<T>::RemoveKnots(const DynamicArray<std::int32_t>& indices) {
  for (int i = indices.GetCount() - 1; i >= 0; --i)
    RemoveCurveKnot(points, knots, KnotRun{indices[i], 1}, &kRemovePointsAndKnots, nullptr,
                    nullptr);
  Reshaped();
}

template <class T>
Seg3<T>* BSeg3<T>::Reverse() {
  ReversePoints(points);
  const int n = knots.GetCount(), p = knots.degree;
  if (n > 1 && p >= 0 && p < n) {
    T* k = knots.GetItems();
    const T a = k[p], b = k[n - 1 - p];
    for (int i = 0; i < n / 2; ++i) {
      const T lo = k[i], hi = k[n - 1 - i];
      k[i] = a + b - hi;
      k[n - 1 - i] = a + b - lo;
    }
    if (n % 2 == 1) k[n / 2] = a + b - k[n / 2];
  }
  Reshaped();
  return this;
}

template <class T>
void BSeg3<T>::ShiftStart(int s) {
  const int p = knots.degree;
  if (s < 1 || !Evaluable() || !knots.IsPeriodic()) return;
  BKnot<T>::ShiftPeriodic(knots, s);
  const int n = points.GetCount();
  RotatePoints(points, n - p, -s);
  for (int i = 0; i < p; ++i) points[n - p + i].CopyFrom(points[i]);
  Reshaped();
}

template <class T>
void BSeg3<T>::Append(const Seg3<T>& other, int degree) {
  const BKnot<T>* otherKnots = other.GetKnots();
  if (otherKnots == nullptr || &other == this) return;
  SSlave<SMBuff<PntArray<T>>> holdOther = OtherPoints<T>().Take();
  const PntArray<T>* refs;
  if (const auto* b = dynamic_cast<const BSeg3*>(&other))
    refs = &b->points;
  else
    refs = &SegmentPoints(other, holdOther.Get()->buffer);
  Scratch<T>& s = AppendScratch<T>();
  SSlave<SMBuff<PntArray<T>>> holdPoints = s.points.Take();
  SSlave<SMBuff<BKnot<T>>> holdKnots = s.knots.Take();
  PntArray<T>& pts = holdPoints.Get()->buffer;
  BKnot<T>& k = holdKnots.Get()->buffer;
  // One degree for the joined curve: a higher other degree raises this one.
  if (otherKnots->degree > knots.degree && points.GetCount() > 0) {
    if (ElevateCurveDegree(pts, k, points, knots, otherKnots->degree)) {
      points.Copy(pts);
      knots.Assign(k);
    }
  }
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

template <class T>
void BSeg3<T>::MovedInPlane() {
  if (this->box.IsValid()) UpdateBounds();
}

template <class T>
void BSeg3<T>::Translate2D(const Vec2<T>& d) {
  for (PntPos<T>& ref : points) {
    ref.pos.x += d.x;
    ref.pos.y += d.y;
  }
  MovedInPlane();
}

template <class T>
void BSeg3<T>::Scale2D(const Vec2<T>& s) {
  for (PntPos<T>& ref : points) {
    ref.pos.x *= s.x;
    ref.pos.y *= s.y;
  }
  Reshaped();
  MovedInPlane();
}

template <class T>
void BSeg3<T>::Rotate2D(T angle) {
  const T c = std::cos(angle), s = std::sin(angle);
  for (PntPos<T>& ref : points) RotateXY(ref.pos, c, s);
  MovedInPlane();
}

// --- evaluation

template <class T>
Vec3<T>* BSeg3<T>::PointAt(Vec3<T>& out, T t) const {
  if (!Evaluable()) {
    out = {0, 0, 0};
    return &out;
  }
  const int p = knots.degree, k = knots.FindSpan(t);
  T n[4];
  BKnot<T>::BasisFuns(n, k, knots, t);
  const PntPos<T>* at = points.GetItems() + k - p;
  Vec3<T> sum = n[0] * at[0].pos;
  for (int i = 1; i <= p; ++i) sum += n[i] * at[i].pos;
  out = sum;
  return &out;
}

namespace {

// Point and derivatives to order R - 1 at t.
template <class T, int R>
void Derivs(const BKnot<T>& knots, const PntArray<T>& points, SegDerivs<T, R>& out, T t) {
  if (!knots.Fits(points.GetCount())) {
    out.rows = R;
    for (Vec3<T>& row : out.row) row = {0, 0, 0};
    return;
  }
  const int k = knots.FindSpan(t);
  BasisDerivTable<T, R> table;
  table.Prepare(knots.degree, k);
  BKnot<T>::template BasisDerivs<R>(k, R - 1, knots, table, t);
  SumDerivs(table, out, points);
}

}  // namespace

template <class T>
void BSeg3<T>::GetControlPoint(Vec3<T>& out, int i) const {
  if (Has(i)) out = points[i].pos;
}

template <class T>
void BSeg3<T>::GetControlPointW(Vec4<T>& out, int i) const {
  if (Has(i)) out = points[i].PosW();
}

template <class T>
void BSeg3<T>::TangentAt(Vec3<T>& out, T t) const {
  SegDerivs<T, 2> d;
  Derivs(knots, points, d, t);
  out = Unit(d.row[1]);
}

template <class T>
void BSeg3<T>::PointTangentAt(PntVec<T>& out, T t) const {
  SegDerivs<T, 2> d;
  Derivs(knots, points, d, t);
  out = {d.row[0], Unit(d.row[1])};
}

template <class T>
void BSeg3<T>::PointDerivAt(PntVec<T>& out, T t) const {
  SegDerivs<T, 2> d;
  Derivs(knots, points, d, t);
  out = {d.row[0], d.row[1]};
}

template <class T>
void BSeg3<T>::PointDeriv2At(PntVec<T>& out, T t) const {
  Derivs2 d;
  Derivs(knots, points, d, t);
  out = {d.row[0], d.row[2]};
}

template <class T>
void BSeg3<T>::Derivs2At(Derivs2& out, T t) const {
  Derivs(knots, points, out, t);
}

template <class T>
void BSeg3<T>::Derivs3At(Derivs3& out, T t) const {
  Derivs(knots, points, out, t);
}

template <class T>
T BSeg3<T>::RemovalError(int knot) const {
  auto* c = static_cast<BSeg3*>(Clone());
  RemoveCurveKnot(c->points, c->knots, KnotRun{knot, 1}, &kRemovePointsAndKnots, nullptr, nullptr);
  const T e = RemovalDeviation<T>(*this, *c, knot);
  delete c;
  return e;
}

// --- searches

template <class T>
bool BSeg3<T>::FootPoint(Foot& out, const Vec3<T>& p, T maxDist, T tol) const {
  return SegFootPoint<T>(*this, out, p, maxDist, tol);
}

template <class T>
bool BSeg3<T>::PlaneCrossing(Foot& out, const BRay3<T>& plane, T maxDist, T tol) const {
  return SegPlaneCrossing<T>(*this, out, plane, maxDist, tol);
}

template <class T>
bool BSeg3<T>::ClosestToLineIn(Foot& out, const BRay3<T>& line, const T range[2], T maxDist) const {
  return SegClosestToLineIn<T>(*this, out, line, range, maxDist);
}

template <class T>
bool BSeg3<T>::CrossXYIn(Foot& out, const BRay3<T>& line, const T range[2], T maxDist) const {
  return SegCrossXYIn<T>(*this, out, line, range, maxDist);
}

template <class T>
bool BSeg3<T>::FootPointIn(Foot& out, const Vec3<T>& p, T t0, T t1, T maxDist) const {
  return SegFootPointIn<T>(*this, out, p, t0, t1, maxDist);
}

template <class T>
bool BSeg3<T>::ClosestToLine(Foot& out, const BRay3<T>& line, T maxDist) const {
  return SegClosestToLine<T>(*this, out, line, maxDist);
}

template <class T>
bool BSeg3<T>::FootPointView(Foot& out, const Vec3<T>& p, int view, T maxDist, T tol) const {
  return SegFootPointView<T>(*this, out, p, view, maxDist, tol);
}

template <class T>
bool BSeg3<T>::FootPointViewIn(Foot& out, const Vec3<T>& p, int view, T t0, T t1, T maxDist) const {
  return SegFootPointViewIn<T>(*this, out, p, view, t0, t1, maxDist);
}

// --- measures

template <class T>
const typename BSeg3<T>::LengthTable& BSeg3<T>::Table() const {
  if (lengthTable.GetCount() == 0)
    LenArc<T, Seg3<T>>::BuildTable(lengthTable, *this, knots, T(1e-10));
  return lengthTable;
}

template <class T>
T BSeg3<T>::Length() const {
  return LenArc<T, Seg3<T>>::TableLength(Table(), *this);
}

template <class T>
T BSeg3<T>::LengthAt(T t) const {
  return LenArc<T, Seg3<T>>::LengthAt(Table(), *this, t);
}

template <class T>
T BSeg3<T>::ParamAtLength(T s) const {
  return LenArc<T, Seg3<T>>::ParamAt(Table(), *this, s);
}

template <class T>
void BSeg3<T>::Hash(std::uint32_t& h) const {
  for (const PntPos<T>& ref : points) {
    HashCoord(h, ref.pos.x);
    HashCoord(h, ref.pos.y);
    HashCoord(h, ref.pos.z);
  }
}

template <class T>
bool BSeg3<T>::HasNaN() const {
  for (const PntPos<T>& ref : points)
    for (int i = 0; i < 3; ++i)
      if (std::isnan(ref.pos[i])) return true;
  return false;
}

template <class T>
bool BSeg3<T>::IsDegenerate(T tol) const {
  const int n = points.GetCount();
  for (int i = 1; i < n; ++i)
    if (::Length(points[i].pos - points[0].pos) > tol) return false;
  return true;
}

template <class T>
bool BSeg3<T>::IsSame(const Seg3<T>& other) const {
  if (!Seg3<T>::IsSame(other) || other.GetPointCount() != points.GetCount()) return false;
  for (int i = 0; i < points.GetCount(); ++i) {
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

// --- model stream

template <class T>
bool BSeg3<T>::ReadBody(MemReader& reader, double) {
  std::int32_t n = 0;
  if (!reader.Read(&n, 4)) return false;
  // Each reference takes 12 bytes: a count the rest cannot hold is refused
  // before anything is allocated.
  if (n < 0 || static_cast<std::uint64_t>(n) * 12 > reader.Remaining()) return false;
  SetPointCount(n);
  for (PntPos<T>& ref : points) {
    std::int32_t uv[2];
    if (!reader.Read(&ref.index, 4) || !ReadIntPair(reader, uv)) return false;
    ref.uvFirst = uv[0];
    ref.uvCount = uv[1];
    ref.kind = -1;
  }
  if (!knots.Read(reader)) return false;
  const int p = knots.degree, count = knots.GetCount();
  if (count != n + p + 1) return false;
  for (int i = 0; i < count; ++i)
    if (NotFinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return false;
  // An interior run longer than degree + 1 makes no curve, and the knot
  // removal could not handle it.
  int run = 1;
  for (int i = p + 2; i <= count - p - 2; ++i) {
    run = knots[i] == knots[i - 1] ? run + 1 : 1;
    if (run > p + 1) return false;
  }
  return true;
}

template <class T>
bool BSeg3<T>::WriteBody(MemWriter& writer) const {
  const std::int32_t n = points.GetCount();
  if (!writer.Write(&n, 4)) return false;
  for (const PntPos<T>& ref : points) {
    if (!writer.Write(&ref.index, 4) || !writer.Write(&ref.uvFirst, 4) ||
        !writer.Write(&ref.uvCount, 4))
      return false;
  }
  if (!writer.Write(&knots.degree, 4)) return false;
  const std::int32_t count = knots.GetCount();
  writer.Write(&count, 4);
  if (count > 0) writer.Write(knots.GetItems(), static_cast<std::uint64_t>(count) * sizeof(T));
  return true;
}

template class BSeg3<double>;
