#include "element/CSur2dCache.h"

#include <cfloat>
#include <cmath>

#include "base/SMBuff.h"
#include "element/NurbsCurve.h"
#include "geom/ClosestOnCurve2D.h"
#include "geom/Seg3.h"

namespace {

using Foot2 = CurFootPnt<double, Vec2<double>>;

// The crossing list of one segment, reused by every query of the thread.
SMBuff<DynamicArray<Foot2>>& CrossingScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<Foot2>>> scratch;
  return *scratch;
}

// The sign of the segment's direction across the ray at t.
int CrossSign(const Seg2<double>& seg, double t) {
  Vec2<double> d{0, 0};
  seg.TangentAt(d, t);
  return d.y > 0 ? 1 : (d.y < 0 ? -1 : 0);
}

// Samples per segment when walking off the band [p.y - tol, p.y + tol].
constexpr int kBandSamples = 16;

// Which side of the band the segment lies on next to its end at `from`,
// walking towards `to`: 1 above, -1 below, 0 when no sample leaves it.
int SideNextTo(const Seg2<double>& seg, double from, double to, const Vec2<double>& p, double tol) {
  for (int k = 1; k <= kBandSamples; ++k) {
    Vec2<double> q{0, 0};
    seg.PointAt(q, from + (to - from) * k / kBandSamples);
    if (q.y > p.y + tol) return 1;
    if (q.y < p.y - tol) return -1;
  }
  return 0;
}

// A parameter whose point lies off the band, halving the range first, then
// quartering and so on; false when every sample lies in the band.
bool OffBandParam(const Seg2<double>& seg, const Vec2<double>& p, double tol, double& t) {
  const double t0 = seg.StartParam(), t1 = seg.EndParam();
  for (int den = 2; den <= kBandSamples; den *= 2) {
    for (int num = 1; num < den; num += 2) {
      t = t0 + (t1 - t0) * num / den;
      Vec2<double> q{0, 0};
      seg.PointAt(q, t);
      if (std::fabs(q.y - p.y) > tol) return true;
    }
  }
  return false;
}

// What the crossings [lo, hi) of a piece [t0, t1] of a segment add, with
// the piece's start (startOn) or end (endOn) on the ray or neither. An end
// on the ray counts 1 by the side the piece leaves it to (or arrives from),
// read from the crossings or, when the search found none there (its
// crossing may lie a rounding beyond the end), from the piece itself.
std::int64_t PieceCrossings(const Seg2<double>& seg, const Foot2* c, std::int32_t lo,
                            std::int32_t hi, double t0, double t1, bool startOn, bool endOn,
                            const Vec2<double>& p, double tol) {
  if (lo >= hi) {
    if (startOn) return SideNextTo(seg, t0, t1, p, tol);
    if (endOn) return -SideNextTo(seg, t1, t0, p, tol);
    return 0;
  }
  const int first = CrossSign(seg, c[lo].param), last = CrossSign(seg, c[hi - 1].param);
  if (startOn && last != 0) return last;
  if (endOn) return first;
  // A single crossing counts twice.
  return first + last;
}

}  // namespace

CSur2dCache::CSur2dCache(const Container<NurbsCurve>& loopList, const CSys<double>& plane)
    : Frame2dCache(plane), loops(&loopList) {
  const std::int32_t n = loopList.GetCount();
  for (std::int32_t l = 0; l < n; ++l) {
    auto* list = new Loop2();
    if (!planar.Add(list, n)) {
      delete list;
      break;
    }
    const NurbsCurve* loop = loopList[l];
    if (loop == nullptr) continue;
    const std::int32_t segCount = loop->segments.GetCount();
    for (const Seg3<double>* s : loop->segments) {
      // A slot stays for every segment, so segment k of loop l is planar[l][k].
      Seg2<double>* flat = s != nullptr ? s->New2D(frame, 0) : nullptr;
      if (flat != nullptr) flat->UpdateBounds();
      if (!list->Add(flat, segCount)) delete flat;
      if (s == nullptr) continue;
      for (int i = 0; i < s->GetPointCount(); ++i) {
        Vec p{0, 0, 0};
        s->GetControlPoint(p, i);
        Widen(p);
      }
    }
  }
}

// --- classification

std::int32_t CSur2dCache::ClassifyPoint(double u, double v, double tol, CSurLoopHit& hit,
                                         const IterDebugCtx* debug) const {
  if (u < box.min.x - tol || u > box.max.x + tol || v < box.min.y - tol || v > box.max.y + tol)
    return 1;
  hit.loop = 0;
  hit.seg = -1;
  hit.t = DBL_MAX;
  const V2 p{u, v};
  const std::int32_t n = planar.GetCount();
  if (n == 0 || planar[0] == nullptr) return 1;
  const std::int32_t island = ClassifyLoop(*planar[0], p, tol, hit.seg, hit.t, debug);
  if (island != 0) return island;
  for (std::int32_t l = 1; l < n; ++l) {
    hit.loop = l;
    if (planar[l] == nullptr) continue;
    const std::int32_t hole = ClassifyLoop(*planar[l], p, tol, hit.seg, hit.t, debug);
    if (hole == 0) return 1;
    if (hole == 2) return 2;
  }
  return 0;
}

std::int32_t CSur2dCache::ClassifyLoop(const Loop2& segs, const V2& p, double tol,
                                       std::int32_t& segOut, double& tOut,
                                       const IterDebugCtx* debug) {
  std::int64_t s = 0;
  SSlave<SMBuff<DynamicArray<Foot2>>> hold = CrossingScratch().Take();
  DynamicArray<Foot2>& crossings = hold.Get()->buffer;
  auto onBoundary = [&](std::int32_t i, double t) {
    segOut = i;
    tOut = t;
    return std::int32_t{2};
  };
  for (std::int32_t i = 0; i < segs.GetCount(); ++i) {
    const Seg2<double>* seg = segs[i];
    if (seg == nullptr) continue;
    const Box2<double>& b = seg->box;
    // Segments that miss the band or lie left of the point do no curve work.
    if (b.min.y > p.y + tol || b.max.y < p.y - tol || b.max.x < p.x - tol) continue;
    bool startOn = false, endOn = false;
    if (!seg->IsPeriodic()) {
      V2 a{0, 0}, e{0, 0};
      seg->GetControlPoint(a, 0);
      seg->GetControlPoint(e, seg->GetPointCount() - 1);
      auto onRay = [&](const V2& q) { return std::fabs(q.y - p.y) <= tol && q.x >= p.x - tol; };
      const bool aOn = onRay(a), eOn = onRay(e);
      if (aOn && a.x <= p.x + tol) return onBoundary(i, seg->StartParam());
      if (eOn && e.x <= p.x + tol) return onBoundary(i, seg->EndParam());
      startOn = aOn;
      endOn = eOn;
      const bool right = b.min.x > p.x + tol;
      // Both ends on the ray: wholly to the right the segment cannot go
      // round the point; otherwise (a closed circle) it is counted below.
      if (aOn && eOn && right) continue;
      // An end on the ray of a segment wholly to the right is settled from
      // its box: which side of the band the rest of it lies on.
      if (endOn && !startOn && right) {
        if (b.max.y <= p.y + tol) {
          ++s;
          continue;
        }
        if (b.min.y >= p.y - tol) {
          --s;
          continue;
        }
      } else if (startOn && !endOn && right) {
        if (b.min.y >= p.y - tol) {
          ++s;
          continue;
        }
        if (b.max.y <= p.y + tol) {
          --s;
          continue;
        }
      }
    }
    crossings.Clear();
    RayXApprox<double> ray(p, tol);
    ClosestOnCurve2D(ray, crossings, *seg, debug);
    const std::int32_t count = crossings.GetCount();
    for (const Foot2& c : crossings)
      if (std::fabs(c.point.x - p.x) < tol && std::fabs(c.point.y - p.y) < tol)
        return onBoundary(i, c.param);
    const Foot2* c = crossings.GetItems();
    const double t0 = seg->StartParam(), t1 = seg->EndParam();
    if (!(startOn && endOn)) {
      s += PieceCrossings(*seg, c, 0, count, t0, t1, startOn, endOn, p, tol);
      continue;
    }
    // Split at a point off the band: each piece has one end on the ray.
    double tm = 0;
    if (!OffBandParam(*seg, p, tol, tm)) continue;
    std::int32_t mid = 0;
    while (mid < count && c[mid].param < tm) ++mid;
    s += PieceCrossings(*seg, c, 0, mid, t0, tm, true, false, p, tol);
    s += PieceCrossings(*seg, c, mid, count, tm, t1, false, true, p, tol);
  }
  return s == 0 ? 1 : 0;
}

// --- face queries

const Seg2<double>* CSur2dCache::PlanarAt(const EdgTopo& edge) const {
  if (edge.loopI < 0 || edge.loopI >= planar.GetCount() || planar[edge.loopI] == nullptr)
    return nullptr;
  const Loop2& list = *planar[edge.loopI];
  return edge.edgI >= 0 && edge.edgI < list.GetCount() ? list[edge.edgI] : nullptr;
}

std::int32_t CSur2dCache::GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const {
  const Seg2<double>* flat = PlanarAt(edge);
  const NurbsCurve* loop = flat != nullptr ? (*loops)[edge.loopI] : nullptr;
  const Seg3<double>* seg = loop != nullptr && edge.edgI < loop->segments.GetCount()
                                ? loop->segments[edge.edgI]
                                : nullptr;
  if (seg == nullptr || seg->GetPointCount() <= 0) {
    out.Reset();
    return -1;
  }
  const int i = end == 0 ? 0 : seg->GetPointCount() - 1;
  seg->GetControlPoint(out.pos, i);
  flat->GetControlPoint(out.uv, i);
  out.SetOnEdge(edge.elemI, edge.loopI, edge.edgI,
                end == 0 ? flat->StartParam() : flat->EndParam());
  // Kind and index of the face's own reference: the planar copy's points
  // are free.
  const PRef<double>* r = seg->GetPoint(i);
  out.pntKind = r != nullptr ? r->kind : -1;
  out.pntI = r != nullptr ? r->index : -1;
  return out.pntI;
}

void CSur2dCache::EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const {
  const Seg2<double>* flat = PlanarAt(edge);
  if (flat == nullptr) return out.Reset();
  flat->PointAt(out.uv, t);
  out.pos = To3D(out.uv);
  out.SetOnEdge(edge.elemI, edge.loopI, edge.edgI, t);
}

void CSur2dCache::ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const {
  ClosestPoint(out, p, tol, nullptr);
}

void CSur2dCache::ClosestPoint(SurFootPnt& out, const Vec& p, double tol,
                               const IterDebugCtx* debug) const {
  const V2 uv = To2D(p);
  CSurLoopHit hit;
  const std::int32_t where = ClassifyPoint(uv.x, uv.y, tol, hit, debug);
  if (where == 2) {
    const Seg2<double>* flat = PlanarAt(EdgTopo{-1, hit.loop, hit.seg});
    V2 c{0, 0};
    if (flat != nullptr) flat->PointAt(c, hit.t);
    const Vec q = To3D(c);
    const double dist = Length(p - q);
    if (flat == nullptr || dist > tol) {
      out.kind = 1;
      return;
    }
    out.uv = c;
    out.pos = q;
    out.dist = dist;
    out.kind = 2;
    out.surfI = -1;
    out.ih = hit.loop;
    out.edgI = hit.seg;
    out.t = hit.t;
    return;
  }
  const Vec q = To3D(uv);
  const double dist = Length(p - q);
  if (where == 0 && dist > tol) {
    out.kind = 1;
    return;
  }
  out.uv = uv;
  out.pos = q;
  out.dist = dist;
  out.kind = where;
}
