#include "surface/GSur.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "base/BRay3.h"
#include "base/ThreadLocal.h"
#include "element/Nurbs.h"
#include "element/SurFootPnt.h"
#include "geom/BSpline.h"
#include "geom/GeomRandomState.h"
#include "geom/LSeg3.h"
#include "geom/PRef.h"
#include "geom/Seg3.h"
#include "surface/SurCurveCut.h"
#include "surface/SurSpaceSearch.h"

GSur::~GSur() {
  // The patch tree goes first, then the iso tables and loops with the members.
  tree.Clear();
}

namespace {

double MiddleOf(const BKnot<double>& knots) {
  double a = 0, b = 0;
  if (!GSur::ParamRange(knots, a, b)) return 0;
  return 0.5 * (a + b);
}

bool SamePoint(const PRef<double>* a, const PRef<double>* b) {
  return a != nullptr && b != nullptr && a->index >= 0 && a->kind == b->kind &&
         a->index == b->index;
}

}  // namespace

// --- element and surface bodies

void GSur::BuildKnotIso(std::int32_t samplesPerSpan) {
  isoU.Clear();
  KnotIso<double>::Build(isoU, knotU, samplesPerSpan);
  isoV.Clear();
  KnotIso<double>::Build(isoV, knotV, samplesPerSpan);
}

void GSur::Update() {
  Surface::Update();
  tree.Clear();
}

void GSur::SnapIsoToKnots() {
  double a = 0, b = 0;
  if (GSur::ParamRange(knotU, a, b))
    KnotIso<double>::SnapToKnots(isoU, knotU, kIsoSnapRatio * (b - a));
  if (GSur::ParamRange(knotV, a, b))
    KnotIso<double>::SnapToKnots(isoV, knotV, kIsoSnapRatio * (b - a));
}

void GSur::NormalizeParams() {
  knotU.SetRange(ClosedU(), 0, 1);
  knotV.SetRange(ClosedV(), 0, 1);
}

void GSur::NormalizeEdgeParams(const EdgTopo& edge) {
  if ((edge.edgI & 1) != 0)
    knotV.SetRange(ClosedV(), 0, 1);
  else
    knotU.SetRange(ClosedU(), 0, 1);
}

std::int32_t GSur::PointCount() const {
  const std::int64_t n = std::int64_t{GetPointCountU()} * GetPointCountV();
  return n > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(n);
}

void GSur::EdgeParamRange(const EdgTopo& edge, double& start, double& end) const {
  GSur::ParamRange((edge.edgI & 1) != 0 ? knotV : knotU, start, end);
}

void GSur::GetCenter(Vec& out) const {
  PointAt(out, MiddleOf(knotU), MiddleOf(knotV));
}

bool GSur::CheckPointRefs() const {
  if (!Element::CheckPointRefs()) return false;
  const bool trimmed = IsTrimmed();
  if (!trimmed && (LoopCount() != 1 || EdgeCount(0) != 4)) return false;
  const bool closedU = ClosedU(), closedV = ClosedV();
  if (closedU && closedV) return false;
  if ((closedU || closedV) && trimmed) return false;
  if (trimmed) return true;
  int collapsed = 0;
  for (std::int32_t k = 0; k < 4; ++k)
    if (EdgeIsOnePoint(*this, k)) ++collapsed;
  return collapsed < 3;
}

Element* GSur::DeletePoints(Nurbs* owner, const Flags&, const DynamicArray<std::int32_t>*) const {
  return Clone(owner);
}

void GSur::Reverse() {
  if (knotU.GetCount() > 1) MirrorKnots(knotU);
  const std::int32_t rows = GetPointCountU(), columns = GetPointCountV();
  for (std::int32_t i = 0; i < rows / 2; ++i) {
    for (std::int32_t j = 0; j < columns; ++j) {
      Ref* a = GetGridRefEdit(i, j);
      Ref* b = GetGridRefEdit(rows - 1 - i, j);
      if (a != nullptr && b != nullptr) a->Swap(*b);
    }
  }
  ClearCaches();
  tree.Clear();
}

bool GSur::GetCenterNormal(Vec& center, Vec& normal) const {
  return NormalAt(center, normal, MiddleOf(knotU), MiddleOf(knotV));
}

bool GSur::GetStartRay(Vec& point, Vec& dir) const {
  const Ref* a = GetGridRef(0, 0);
  const Ref* b = GetGridRef(1, 0);
  dir = {0, 0, 0};
  if (a == nullptr) return false;
  point = a->Pos();
  if (b == nullptr) return false;
  dir = Unit(b->Pos() - point);
  return Length2(dir) > 0;
}

bool GSur::EdgePointNormal(Vec&, Vec&, const EdgSide&, double) const {
  return false;
}

// A foot counts as on an edge within the caller's tolerance, but never
// farther than this share of the surface's box diagonal: a search radius of
// the whole surface would put every foot on an edge.
static constexpr double kEdgeFootShare = 1e-6;

bool GSur::ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const {
  return ClosestPointWatched(out, p, tol, nullptr);
}

bool GSur::ClosestPointWatched(SurFootPnt& out, const Vec& p, double tol,
                               const IterDebugCtx* debug) const {
  VecApprox<double, Vec> query(p, tol);
  SurFootPnt found;
  if (!FindClosestFoot(found, query, *this, debug)) return false;
  out = found;
  double edgeTol = tol;
  if (box.IsValid()) edgeTol = std::min(tol, kEdgeFootShare * Length(box.max - box.min));
  ClassifyFoot(*this, out, edgeTol);
  return true;
}

namespace {

// The stretch [lo, hi] of the line p0 + s d, s in [0, 1], inside the
// oriented box widened by tol; false when the line misses it.
bool ClipToBox(const GSurObb3& b, const Vec3<double>& p0, const Vec3<double>& d, double tol,
               double& lo, double& hi) {
  const Vec3<double> r = p0 - b.origin;
  const Vec3<double> axes[3] = {b.x, b.y, b.z};
  lo = 0;
  hi = 1;
  for (int i = 0; i < 3; ++i) {
    const double o = Dot(axes[i], r), v = Dot(axes[i], d);
    const double mn = b.local.min[i] - tol, mx = b.local.max[i] + tol;
    if (v == 0) {
      if (o < mn || o > mx) return false;
      continue;
    }
    double t1 = (mn - o) / v, t2 = (mx - o) / v;
    if (t1 > t2) std::swap(t1, t2);
    lo = std::max(lo, t1);
    hi = std::min(hi, t2);
    if (!(lo <= hi)) return false;
  }
  return true;
}

}  // namespace

// Passes of the ray query over ever shorter lines on one patch, and the
// share of the line (over the sphere's diameter) each cut keeps clear of
// the hit before it (see IntersectRay).
static constexpr int kNearerPasses = 8;
static constexpr double kNearerGap = 1e-3;
// Lines steeper than this to the surface (the sine of 12 degrees, a margin
// over twice the patch tree's turn) cross a patch once.
static constexpr double kShallowHit = 0.2079116908177593;

bool GSur::IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                        double tol) const {
  auto none = [&out] {
    out.uv = {DBL_MAX, DBL_MAX};
    out.dist = DBL_MAX;
    out.kind = -1;
    out.pntKind = -1;
    out.pntI = -1;
    return false;
  };
  // A clone or a constructed surface has no sphere yet: the box's, unkept.
  Bubble3<double> sphere = bubble;
  if (sphere.kind < 0) sphere.SetFromBox(box, 6);
  const Vec& o = ray.origin;
  const Vec& d = ray.direction;
  const double dd = Dot(d, d);
  const double s = dd == 0 ? 0 : Dot(sphere.centre - o, d) / dd;
  const Vec p0 = o + (s - sphere.radius) * d, p1 = o + (s + sphere.radius) * d;
  for (int i = 0; i < 3; ++i) {
    const double lo = std::min(p0[i], p1[i]) - tol, hi = std::max(p0[i], p1[i]) + tol;
    if (hi < box.min[i] || lo > box.max[i]) return none();
  }
  const SurTree* tree = GetSurSpace(*this);
  if (tree == nullptr || !tree->root.box.IsValid()) return none();
  // One segment per thread: a new one would allocate its link counter.
  static thread_local ThreadLocal<LSeg3<double>> segment;
  LSeg3<double>& line = segment.Get();
  Box3<double> reach;
  reach.SetPoint(p0);
  reach.Add(p1);
  SSlave<PatchCandidates> hold = TakePatchCandidates();
  DynamicArray<IdT<double>>& list = hold->buffer;
  tree->CollectBoxHits(list, reach, tol);
  // Patches in the order the line enters their boxes: once the best hit
  // lies before the next patch's entry, no later patch can beat it.
  const Vec dir = p1 - p0;
  const double dir2 = Dot(dir, dir);
  // PatchObb answers an invalid box for an id without a patch (a made
  // patch's box is always valid), so the patch is not looked up twice.
  for (IdT<double>& c : list) {
    double lo = 0, hi = 0;
    const GSurObb3 obb = tree->PatchObb(c.id);
    c.value = obb.valid != 0 && ClipToBox(obb, p0, dir, tol, lo, hi) ? lo : DBL_MAX;
  }
  NearestFirst order(list);
  // A patch gives one crossing of a stretch of the line, so a patch crossed
  // twice may hide the nearer one: its stretch is cut short before each hit
  // and asked again. The cut keeps clear of the hit by a share of the line
  // (a stretch ending on the surface finds that hit again), so a nearer
  // crossing within that share of it is not told apart. Each search starts
  // on the stretch inside the patch's box: from the whole line, a small
  // patch of a long line lets the search stall.
  const double gap = dir2 > 0 ? std::max(2 * tol / std::sqrt(dir2), kNearerGap) : 1;
  line.InitLinePoints(p0, p1);
  const double t0 = line.StartParam(), t1 = line.EndParam();
  IntSurApprox<double> query({p0, dir}, tol);
  bool found = false;
  double bestS = DBL_MAX;
  IdT<double> next{-1, 0};
  while (order.Next(next) && next.value < bestS) {
    const SurSpace* at = tree->Patch(next.id);
    if (at == nullptr) continue;
    const SurSpace& patch = *at;
    double lo = 0, hi = 0;
    if (!ClipToBox(tree->PatchObb(next.id), p0, dir, tol, lo, hi)) continue;
    double end = std::min(hi, bestS);
    for (int pass = 0; pass < kNearerPasses && end > lo; ++pass) {
      SurFootPnt surfaceOut;
      CurFootPnt<double, Vec3<double>> segmentOut = CurFootPnt<double, Vec3<double>>::Fresh();
      SurSpaceSearch x;
      SurSpaceSearch::Init(x, *this, patch);
      SegRefine<double> r;
      const double seed[2] = {t0 + (t1 - t0) * lo, t0 + (t1 - t0) * end};
      SegRefine<double>::Init(r, &line, nullptr, seed);
      bool met = SurCurveCut::RefinePair(query, surfaceOut, x, segmentOut, r, nullptr) &&
                 Length2(surfaceOut.pos - segmentOut.point) <= tol * tol;
      if (!met)
        met = SurCurveCut::NewtonPair(*this, patch, line, true, seed[0], seed[1],
                                      (seed[0] + seed[1]) / 2, tol, surfaceOut, segmentOut);
      // The cut recording's rule: an interior point within tol of the line.
      if (!met || surfaceOut.kind != 0) break;
      const double s = Dot(surfaceOut.pos - p0, dir) / dir2;
      if (!(s < bestS)) break;
      bestS = s;
      out = surfaceOut;
      out.pntKind = 3;
      out.pntI = 0;
      found = true;
      // A patch turns by at most kPatchTurn along each side, so only a line
      // that meets it within about twice that of its tangent plane can cross
      // it again.
      Vec at{0, 0, 0}, normal{0, 0, 0};
      if (NormalAt(at, normal, out.uv.x, out.uv.y) &&
          std::fabs(Dot(normal, dir)) >= kShallowHit * std::sqrt(dir2))
        break;
      end = s - gap;
    }
  }
  if (!found) return none();
  rayParam = 0;
  return true;
}

bool GSur::IsLinear() const {
  return knotU.degree == 1 && knotV.degree == 1;
}

bool GSur::GetNormal(Vec&) const {
  return false;
}

bool GSur::IsEqual(const Element& other) const {
  if (other.GetTypeId() != GetTypeId() || !Element::IsEqual(other)) return false;
  const auto& o = static_cast<const GSur&>(other);
  if (ClosedU() != o.ClosedU() || ClosedV() != o.ClosedV()) return false;
  auto same = [](const BKnot<double>& a, const BKnot<double>& b) {
    if (a.GetCount() != b.GetCount() || a.degree != b.degree) return false;
    for (std::int32_t i = 0; i < a.GetCount(); ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  };
  return same(knotU, o.knotU) && same(knotV, o.knotV);
}

// --- counts and properties

std::int32_t GSur::LoopCount() const {
  return IsTrimmed() ? trims.GetCount() : 1;
}

std::int32_t GSur::EdgeCount(std::int32_t loopI) const {
  if (!IsTrimmed()) return 4;
  if (loopI < 0 || loopI >= trims.GetCount() || trims[loopI] == nullptr) return 0;
  return trims[loopI]->segs.GetCount();
}

std::int32_t GSur::EdgePointCount(const EdgTopo& edge) const {
  if (IsTrimmed()) return 2;
  return (edge.edgI & 1) != 0 ? GetPointCountV() : GetPointCountU();
}

std::int32_t GSur::EdgeUniquePointCount(const EdgTopo& edge) const {
  if (IsTrimmed()) return 1;
  const bool alongV = (edge.edgI & 1) != 0;
  const BKnot<double>& knots = alongV ? knotV : knotU;
  const std::int32_t n = alongV ? GetPointCountV() : GetPointCountU();
  return knots.IsPeriodic() ? n - knots.degree : n;
}

std::int32_t GSur::EdgeDegree(const EdgTopo& edge) const {
  if (IsTrimmed()) return 3;
  return (edge.edgI & 1) != 0 ? knotV.degree : knotU.degree;
}

bool GSur::HasPoints() const {
  return GetPointCountU() >= 1 && GetPointCountV() >= 1;
}

bool GSur::IsEdgePeriodic(const EdgTopo& edge) const {
  return (edge.edgI & 1) != 0 ? ClosedV() : ClosedU();
}

bool GSur::IsEdgeClosed(const EdgTopo& edge) const {
  if (IsEdgePeriodic(edge)) return true;
  const std::int32_t n = EdgePointCount(edge);
  if (n < 1) return false;
  PntTopo first;
  first.elemI = edge.elemI;
  first.loopI = edge.loopI;
  first.edgI = edge.edgI;
  PntTopo last = first;
  last.pntI = n - 1;
  return SamePoint(BoundaryRef(first), BoundaryRef(last));
}

bool GSur::IsEdgeCollapsed(const EdgTopo& edge) const {
  if (IsTrimmed()) return false;
  const bool odd = (edge.edgI & 1) != 0;
  // An edge on the seam of a closed direction.
  if (odd ? ClosedU() : ClosedV()) return true;
  return EdgeIsOnePoint(*this, edge.edgI & 3);
}

bool GSur::IsEdgeWrapped(const EdgTopo& edge) const {
  if (IsTrimmed()) return false;
  return (edge.edgI & 1) != 0 ? ClosedU() : ClosedV();
}

void GSur::GridSize(const EdgTopo& edge, std::int32_t& rows, std::int32_t& columns) const {
  if ((edge.edgI & 1) != 0) {
    rows = GetPointCountV();
    columns = GetPointCountU();
  } else {
    rows = GetPointCountU();
    columns = GetPointCountV();
  }
}

// --- freeform operations with a body here

std::int32_t GSur::ShiftSeamU(std::int32_t) {
  return GetPointCountV();
}
std::int32_t GSur::ShiftSeamV(std::int32_t) {
  return GetPointCountU();
}
void GSur::DerivativeUAt(Vec*, double, double) const {}
void GSur::DerivativeVAt(Vec*, double, double) const {}

std::int32_t GSur::GetPointIndex(GridPos at) const {
  return GetPointIndexAt(at.row, at.column);
}

std::int32_t GSur::GetPointIndexAt(std::int32_t row, std::int32_t column) const {
  const Ref* r = GetGridRef(row, column);
  return r != nullptr ? r->index : -1;
}

const GSur::Ref* GSur::GetCornerRef(std::int32_t corner) const {
  GridPos at{0, 0};
  if (corner < 0 || corner > 3 || !EdgeGridPos(at, corner, 0, 0)) return nullptr;
  return GetGridRef(at.row, at.column);
}

GSur::Ref* GSur::GetCornerRefEdit(std::int32_t corner) {
  GridPos at{0, 0};
  if (corner < 0 || corner > 3 || !EdgeGridPos(at, corner, 0, 0)) return nullptr;
  return GetGridRefEdit(at.row, at.column);
}

const GSur::Ref* GSur::GetEdgeRef(std::int32_t e, std::int32_t k, std::int32_t m) const {
  GridPos at{0, 0};
  if (!EdgeGridPos(at, e, k, m)) at = {0, 0};
  return GetGridRef(at.row, at.column);
}

void GSur::GetPosition(Vec& out, GridPos at) const {
  const Ref* r = GetGridRef(at.row, at.column);
  if (r != nullptr) out = r->Pos();
}

void GSur::CopyGridRef(Ref& out, GridPos at) const {
  const Ref* r = GetGridRef(at.row, at.column);
  if (r != nullptr) out.CopyFrom(*r);
}

double GSur::GetWeight(GridPos at) const {
  const Ref* r = GetGridRef(at.row, at.column);
  return r != nullptr ? r->Weight() : 1.0;
}

void GSur::RandomPoint(SurFootPnt& out, const Vec& offset, bool) const {
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  GSur::ParamRange(knotU, u0, u1);
  GSur::ParamRange(knotV, v0, v1);
  const double u = u0 + GeomRandomState::Draw() * (u1 - u0);
  const double v = v0 + GeomRandomState::Draw() * (v1 - v0);
  Vec p{0, 0, 0};
  PointAt(p, u, v);
  out.uv = {u, v};
  out.pos = p + offset;
  out.dist = Length(offset);
}

// --- shared routines

bool GSur::EdgeIsOnePoint(const GSur& s, std::int32_t k) {
  const std::int32_t rows = s.GetPointCountU(), columns = s.GetPointCountV();
  const std::int32_t lastRow = rows - 1, lastColumn = columns - 1;
  const Ref* first = nullptr;
  std::int32_t n = 0;
  GridPos at{0, 0};
  // Entry i of the edge, compared with the edge's first entry.
  auto entry = [&](std::int32_t i) -> GridPos {
    switch (k) {
      case 0:
        return {i, 0};
      case 1:
        return {lastRow, i};
      case 2:
        return {i, lastColumn};
      default:
        return {0, i};
    }
  };
  switch (k) {
    case 0:
    case 2:
      n = rows;
      break;
    case 1:
    case 3:
      n = columns;
      break;
    default:
      return true;
  }
  if (n < 2) return true;
  at = entry(0);
  first = s.GetGridRef(at.row, at.column);
  for (std::int32_t i = 1; i < n; ++i) {
    at = entry(i);
    if (!SamePoint(first, s.GetGridRef(at.row, at.column))) return false;
  }
  return true;
}

void GSur::CopyTrimsAndKnots(const GSur& other) {
  id = other.id;
  matI = other.matI;
  attr = other.attr;
  srcI = other.srcI;
  box = other.box;
  trims.Clear();
  trims.AppendAll(other.trims);
  knotU.Assign(other.knotU);
  knotV.Assign(other.knotV);
}

bool GSur::EdgeGridPos(GridPos& out, std::int32_t e, std::int32_t k, std::int32_t m) const {
  const std::int32_t lastRow = GetPointCountU() - 1, lastColumn = GetPointCountV() - 1;
  switch (e) {
    case 0:
      out = {k, m};
      return true;
    case 1:
      out = {lastRow - m, k};
      return true;
    case 2:
      out = {lastRow - k, lastColumn - m};
      return true;
    case 3:
      out = {m, lastColumn - k};
      return true;
    default:
      return false;
  }
}

const GSur::Ref* GSur::BoundaryRef(const PntTopo& at) const {
  if (IsTrimmed()) {
    if (at.loopI < 0 || at.loopI >= trims.GetCount() || trims[at.loopI] == nullptr) return nullptr;
    const ObjectArray<TrimSeg>& segs = trims[at.loopI]->segs;
    if (at.edgI < 0 || at.edgI >= segs.GetCount()) return nullptr;
    return at.pntI == 0 ? &segs[at.edgI].pnt0 : &segs[at.edgI].pnt1;
  }
  GridPos g{0, 0};
  if (!EdgeGridPos(g, at.edgI, at.pntI, 0)) return nullptr;
  return GetGridRef(g.row, g.column);
}
