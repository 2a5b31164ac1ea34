#include "ops/IntCutNurbs.h"

#include "base/Interval.h"
#include "base/SMBuff.h"

namespace {

// Whether every sample of the piece (its segments' middles, then ever
// finer, down to 1/64 of each) lies within tol of the segments: the piece
// runs along them all its length.
bool RunsAlong(const BaseCurve& piece, const NearSegments& segs, double tol) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = scratch->Take();
  for (int den = 2; den <= 64; den *= 2) {
    for (int k = 1; k < den; k += 2) {
      for (const Seg3<double>* s : piece.GetSegments()) {
        if (s == nullptr) continue;
        Vec3<double> p{0, 0, 0};
        s->PointAt(p, s->StartParam() + (s->EndParam() - s->StartParam()) * k / den);
        if (!segs.Near(p, tol, hold->buffer)) return false;
      }
    }
  }
  return true;
}

// The direction in which the piece leaves its start (last false) or its
// end, and the new-point number there (-1 for any other point).
std::int32_t EndDir(const BaseCurve& c, bool last, Vec3<double>& dir) {
  const std::int32_t n = c.GetSegmentCount();
  const Seg3<double>* s = n > 0 ? c.GetSegments()[last ? n - 1 : 0] : nullptr;
  if (s == nullptr) return -1;
  const PRef<double>* r = s->GetPoint(last ? s->GetPointCount() - 1 : 0);
  s->TangentAt(dir, last ? s->EndParam() : s->StartParam());
  if (last) dir = dir * -1.0;
  return r != nullptr && r->kind == 3 ? r->index : -1;
}

bool Parallel(const Vec3<double>& a, const Vec3<double>& b) {
  const Vec3<double> c = Cross(a, b);
  return Dot(c, c) <= 0.0025 * Dot(a, a) * Dot(b, b);
}

}  // namespace

void IntCutNurbs::Cut() {
  if (!HasSource()) {
    SetStatus(EditStatus::kNoSource);
    return;
  }
  SetStatus(EditStatus::kBuilt);
  NewPntCnt counter;
  if (!CutSurfaces(counter)) {
    SetStatus(EditStatus::kFailed);
    return;
  }
  Container<BaseCurve> curves;
  SplitCutCurves(sourceCurves, curves, true);
  if (mode == 0) {
    // Where B runs along A's pieces, A's pieces stand for the shared
    // stretch: B's pieces there would only repeat it.
    const std::int32_t fromA = curves.GetCount();
    SplitCutCurves(operandCurves, curves, false);
    // Only a B piece that leaves a new point along an A piece leaving it
    // can run along A: the directions of A's pieces at their new points.
    const std::int32_t numbers = counter.count;
    DynamicArray<Interval> at;
    DynamicArray<Vec3<double>> dirs;
    bool listed = numbers > 0 && at.SetCount(numbers);
    if (listed) {
      for (Interval& r : at) r = {0, 0};
      for (int pass = 0; pass < 2 && listed; ++pass) {
        for (std::int32_t i = 0; i < fromA; ++i)
          for (bool last : {false, true}) {
            Vec3<double> d{0, 0, 0};
            const std::int32_t n = curves[i] != nullptr ? EndDir(*curves[i], last, d) : -1;
            if (n < 0 || n >= numbers) continue;
            if (pass == 0)
              ++at[n].count;
            else
              dirs[at[n].first + at[n].count++] = d;
          }
        if (pass == 0) {
          std::int32_t total = 0;
          for (Interval& r : at) {
            r.first = total;
            total += r.count;
            r.count = 0;
          }
          listed = dirs.SetCount(total);
        }
      }
    }
    auto leavesAlongA = [&](const BaseCurve& c) {
      if (!listed) return true;
      for (bool last : {false, true}) {
        Vec3<double> d{0, 0, 0};
        const std::int32_t n = EndDir(c, last, d);
        if (n < 0 || n >= numbers) continue;
        for (std::int32_t k = at[n].first; k < at[n].first + at[n].count; ++k)
          if (Parallel(d, dirs[k])) return true;
      }
      return false;
    };
    NearSegments segs;
    bool built = false;
    const double tol = tolerance > 0 ? tolerance : 1e-10;
    for (std::int32_t i = curves.GetCount() - 1; i >= fromA; --i) {
      if (curves[i] == nullptr || !leavesAlongA(*curves[i])) continue;
      if (!built) {
        for (std::int32_t k = 0; k < fromA; ++k)
          if (curves[k] != nullptr) segs.AddCurve(*curves[k]);
        segs.Build(tol);
        built = true;
      }
      if (RunsAlong(*curves[i], segs, tol)) curves.Remove(i);
    }
  }
  MoveElements(curves);
  Container<Element> faces;
  RebuildCutFaces(sourceFaces, faces, true);
  if (mode == 0) RebuildCutFaces(operandFaces, faces, false);
  MoveElements(faces);
  if (mode == 0) {
    for (std::int32_t j : operandUntouched) {
      Element* copy = CopyOfOperand(j);
      if (copy != nullptr && !elements.Add(copy, 0)) delete copy;
    }
  }
  RemapResult();
}
