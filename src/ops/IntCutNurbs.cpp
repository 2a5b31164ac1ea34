#include "ops/IntCutNurbs.h"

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
    // can run along A: the directions of up to two A pieces per new point
    // (a third marks the point as one to test in full).
    const std::int32_t numbers = counter.count;
    DynamicArray<Vec3<double>> dirs;
    DynamicArray<std::uint8_t> held;
    const bool listed = numbers > 0 && dirs.SetCount(2 * numbers) && held.SetCount(numbers);
    if (listed) {
      for (std::uint8_t& h : held) h = 0;
      for (std::int32_t i = 0; i < fromA; ++i)
        for (bool last : {false, true}) {
          Vec3<double> d{0, 0, 0};
          const std::int32_t n = curves[i] != nullptr ? EndDir(*curves[i], last, d) : -1;
          if (n < 0 || n >= numbers) continue;
          if (held[n] < 2) dirs[2 * n + held[n]] = d;
          if (held[n] < 3) ++held[n];
        }
    }
    auto leavesAlongA = [&](const BaseCurve& c) {
      if (!listed) return true;
      for (bool last : {false, true}) {
        Vec3<double> d{0, 0, 0};
        const std::int32_t n = EndDir(c, last, d);
        if (n < 0 || n >= numbers) continue;
        if (held[n] > 2) return true;
        for (std::int32_t k = 0; k < held[n]; ++k)
          if (Parallel(d, dirs[2 * n + k])) return true;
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
