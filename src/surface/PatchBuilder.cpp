/*
 * Turns a chain of three or four boundary segments into a freeform face. SplitPatchBoundary copies
 * the chain into two pairs of opposite curves, and MakeCurvesCompatible gives a pair one degree,
 * range and knot vector, with CollapseDegenerateKnots called between the range and the knot step.
 * BuildPatchSurface then lofts when one pair is straight across and otherwise builds from all four
 * boundaries. Curves are replaced inside their lists, so a pointer to a segment or its knots must
 * be read again after a replacement.
 */
#include "surface/PatchBuilder.h"

#include <cmath>
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SMBuff.h"
#include "geom/SegChain.h"
#include "surface/BezierSurface.h"
#include "surface/GridKnots.h"
#include "surface/KnotInsert.h"
#include "surface/NurbsSurface.h"

namespace {

using Seg = Seg3<double>;
using Segs = Container<Seg>;

// Equal-point test of the knot collapse's callers (model units).
constexpr double kCollapseTol = 1e-10;

// Samples a pair's first curve needs across the patch: 2 for a straight
// curve, else one per control point.
int SampleCount(const Seg& seg) {
  if (seg.IsLine()) return 2;
  const BKnot<double>* k = seg.GetKnots();
  // Zero matches neither loft test in BuildPatchSurface, so such a curve leads to the construction
  // from boundaries.
  if (k == nullptr) return 0;
  DynamicArray<double> params;
  k->SpanSamples(params, 1, seg.IsPeriodic(), 2);
  return params.GetCount();
}

GSur* NewSurfaceFor(Nurbs* model, const Seg& first) {
  if (first.IsRational()) return new NurbsSurface(model);
  return new BezierSurface(model);
}

// The segment at slot i is replaced by repl (null keeps the old one).
void Replace(Segs& list, std::int32_t i, Seg* repl) {
  // The second test matters: without it the segment would be deleted and its dead pointer stored
  // again.
  if (repl == nullptr || repl == list[i]) return;
  delete list[i];
  list[i] = repl;
}

// A segment of kind whose every control point names the model point of
// apex, over the knots of like.
Seg* PointCurve(int kind, const PRef<double>& apex, const Seg& like) {
  Seg* seg = Seg::NewOfKind(kind);
  if (seg == nullptr) return nullptr;
  if (seg->IsLine()) {
    seg->InitLine(apex, apex);
  } else {
    // A line needs no knots. Another kind takes those of like, so the point curve fits the curve
    // it is paired with.
    const BKnot<double>* k = like.GetKnots();
    if (k == nullptr || seg->InitAtPoint(apex, *k) == nullptr) {
      delete seg;
      return nullptr;
    }
  }
  // Ids are set after the points exist, so that the whole curve refers to the apex and not to free
  // points.
  for (int i = 0; i < seg->GetPointCount(); ++i)
    if (PRef<double>* ref = seg->GetPointRef(i)) ref->CopyIds(apex);
  seg->UpdateBounds();
  return seg;
}

}  // namespace

int SplitPatchBoundary(Segs& pairA, Segs& pairB, const Segs& chain) {
  const std::int32_t n = chain.GetCount();
  if (n != 3 && n != 4) return -1;
  for (const Seg* s : chain)
    if (s == nullptr) return -1;
  if (!ChainIsLinked(chain, true)) return -1;
  int kind = 0;
  for (const Seg* s : chain)
    if (s->GetKind() > kind) kind = s->GetKind();

  // The copies gather in local lists, which lets a failure at any step return with the caller's
  // pairs unchanged.
  Segs a, b;
  auto copy = [&](Segs& into, const Seg* src, int reverse) {
    Seg* c = Seg::CopyAsKind(*src, kind, reverse);
    into.Append(c);
    return c != nullptr;
  };
  bool ok;
  if (n == 4) {
    // With corners P0 to P3 the chain runs P0-P1, P1-P2, P2-P3, P3-P0. Reversing segments 2 and 3
    // gives a = P0-P1 and P3-P2, b = P0-P3 and P1-P2, so opposite curves run the same way.
    ok = copy(a, chain[0], 0) && copy(a, chain[2], 1) && copy(b, chain[3], 1) &&
         copy(b, chain[1], 0);
  } else {
    // With corners P0, P1, P2, b becomes P0-P2 and P1-P2. Both end at P2, the apex, and the point
    // curve there stands in for the missing side of a.
    ok = copy(a, chain[0], 0) && copy(b, chain[2], 1) && copy(b, chain[1], 0);
    if (ok) {
      const Seg* toApex = b[0];
      const PRef<double>* apex = toApex->GetPoint(toApex->GetPointCount() - 1);
      Seg* point = apex != nullptr ? PointCurve(kind, *apex, *a[0]) : nullptr;
      a.Append(point);
      ok = point != nullptr;
    }
  }
  if (!ok) return -1;
  // The pairs are matched separately, since curves of a and of b describe different directions of
  // the patch.
  MakeCurvesCompatible(a);
  MakeCurvesCompatible(b);
  pairA.Clear();
  pairB.Clear();
  for (std::int32_t i = 0; i < 2; ++i) {
    // Take hands the segment over without closing the gap in the list, so index 1 still names the
    // second curve after the first has gone.
    pairA.Append(a.Take(i));
    pairB.Append(b.Take(i));
  }
  return kind;
}

GSur* LoftCurveList(Nurbs* model, const Segs& curves) {
  if (curves.GetCount() == 0 || curves[0] == nullptr) return nullptr;
  GSur* surface = NewSurfaceFor(model, *curves[0]);
  if (!surface->LoftSections(curves, false, nullptr, nullptr)) {
    delete surface;
    return nullptr;
  }
  return surface;
}

GSur* BuildPatchSurface(Nurbs* model, const Segs& chain) {
  Segs pairA, pairB;
  if (SplitPatchBoundary(pairA, pairB, chain) < 0) return nullptr;
  // The first curve can speak for its pair because both were given the same degree and knots.
  const int countA = SampleCount(*pairA[0]), countB = SampleCount(*pairB[0]);
  // If b is straight, the patch is a loft between the two curves of a; the next line is the same
  // case with the roles exchanged.
  if (countB == 2) return LoftCurveList(model, pairA);
  if (countA == 2) return LoftCurveList(model, pairB);
  GSur* surface = NewSurfaceFor(model, *pairA[0]);
  if (!surface->BuildFromBoundaries(pairA, pairB)) {
    delete surface;
    return nullptr;
  }
  return surface;
}

void MakeCurvesCompatible(Segs& curves) {
  const std::int32_t n = curves.GetCount();
  for (const Seg* s : curves)
    if (s == nullptr) return;
  int lowest = 3, highest = 0;
  for (const Seg* s : curves) {
    const int d = s->GetDegree();
    if (d < lowest) lowest = d;
    if (d > highest) highest = d;
  }
  if (lowest != highest) {
    for (std::int32_t i = 0; i < n; ++i) {
      Seg* s = curves[i];
      if (s->GetDegree() < highest)
        Replace(curves, i, s->CopyElevated(highest));
      else if (s->IsPeriodic())
        s->Clamp();
    }
  }
  // Knot values can be compared between curves only over one range, and the collapse tests its
  // runs against exactly 0 and 1.
  for (Seg* s : curves) s->NormalizeRange();
  CollapseDegenerateKnots(curves, true, kCollapseTol);

  KnotInsert<double> missing;
  for (std::int32_t i = 0; i < n; ++i) {
    // own belongs to the curve that Replace may delete, so the replacement waits until the inner
    // loop has finished with it. With own interior knots 0.5 and others 0.25 and 0.75, missing
    // holds 0.25 and 0.75.
    const BKnot<double>* own = curves[i]->GetKnots();
    if (own == nullptr) continue;
    missing.Clear();
    for (std::int32_t j = 0; j < n; ++j) {
      const BKnot<double>* other = curves[j]->GetKnots();
      if (j != i && other != nullptr) MergeKnots(missing, *own, *other);
    }
    if (missing.GetCount() > 0) Replace(curves, i, curves[i]->CopyInserted(missing));
  }
}

void CollapseDegenerateKnots(Segs& curves, bool removeEnds, double tol) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> knotBuf;
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> indexBuf;
  static thread_local ThreadLocal<SMBuff<DynamicArray<Range<double>>>> rangeBuf;
  SSlave<SMBuff<DynamicArray<double>>> knotHold = knotBuf->Take();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> indexHold = indexBuf->Take();
  SSlave<SMBuff<DynamicArray<Range<double>>>> rangeHold = rangeBuf->Take();
  // values and ranges are filled without a Clear, so the code relies on Take handing out empty
  // buffers.
  DynamicArray<double>& values = knotHold->buffer;
  DynamicArray<std::int32_t>& removal = indexHold->buffer;
  DynamicArray<Range<double>>& ranges = rangeHold->buffer;

  // The distinct knots of the range and the interior over every curve, and
  // the longest curve (the first on ties).
  const Seg* longest = nullptr;
  double longestLength = 0;
  for (const Seg* s : curves) {
    if (s == nullptr || s->IsLine()) continue;
    const BKnot<double>* k = s->GetKnots();
    if (k == nullptr) continue;
    const int d = k->degree, m = k->GetCount();
    // Skips the d outer knots at both ends. With degree 3 and 10 knots, j runs from 3 to 6: the
    // two range limits and the interior knots 4 and 5.
    for (int j = d; j <= m - d - 1; ++j)
      if (!InsertSorted(values, (*k)[j])) return;
    const double len = s->LengthEstimate();
    if (longest == nullptr || len > longestLength) {
      longest = s;
      longestLength = len;
    }
  }
  if (longest == nullptr || values.GetCount() == 0) return;

  // Runs of knots over which the longest curve does not move.
  Vec3<double> prev{}, here{};
  longest->PointAt(prev, values[0]);
  if (!ranges.Add(Range<double>{values[0], values[0]})) return;
  for (std::int32_t k = 1; k < values.GetCount(); ++k) {
    longest->PointAt(here, values[k]);
    // The comparison is with the previous distinct knot and not with the start of the run.
    const bool still = std::fabs(here.x - prev.x) < tol && std::fabs(here.y - prev.y) < tol &&
                       std::fabs(here.z - prev.z) < tol;
    if (still)
      ranges[ranges.GetCount() - 1].max = values[k];
    else if (!ranges.Add(Range<double>{values[k], values[k]}))
      return;
    prev = here;
  }

  for (Seg* s : curves) {
    if (s == nullptr) continue;
    const BKnot<double>* own = s->GetKnots();
    if (own == nullptr) continue;
    const int d = own->degree, m = own->GetCount();
    // No interior knots, nothing to move: degree 3 with 8 knots gives 4 <= 4.
    if (m - d - 1 <= d + 1) continue;
    BKnot<double> k;
    k.Assign(*own);
    removal.Clear();
    bool changed = false;
    for (int j = d + 1; j < m - d - 1; ++j) {
      const double v = k[j];
      std::int32_t lo = 0, hi = ranges.GetCount();
      // Finds the first run whose end is not below v; the runs are ascending and disjoint, so no
      // other can hold v.
      while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (ranges[mid].max < v)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo >= ranges.GetCount() || ranges[lo].min > v) continue;
      const double a = ranges[lo].min, b = ranges[lo].max;
      double to = v;
      // A run from 0.4 to 0.6 sends its knots to 0.5. A run of a single value gives that value
      // back, and a run that covers 0 to 1 matches no branch, so its knots stay.
      if (a > 0 && b < 1) {
        to = (a + b) / 2;
      } else if (a == 0 && b < 1) {
        to = 0;
        if (!removal.Add(j)) return;
      } else if (a > 0 && b == 1) {
        to = 1;
        if (!removal.Add(j)) return;
      }
      if (to != v) {
        k[j] = to;
        changed = true;
      }
    }
    // The moved knots go in first, because removal holds positions in this vector.
    if (changed) s->SetKnots(k);
    if (removeEnds && removal.GetCount() > 0) s->RemoveKnots(removal);
  }
}
