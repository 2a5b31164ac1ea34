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
    NearSegments segs;
    for (std::int32_t i = 0; i < fromA; ++i)
      if (curves[i] != nullptr) segs.AddCurve(*curves[i]);
    const double tol = tolerance > 0 ? tolerance : 1e-10;
    segs.Build(tol);
    for (std::int32_t i = curves.GetCount() - 1; i >= fromA; --i)
      if (curves[i] != nullptr && RunsAlong(*curves[i], segs, tol)) curves.Remove(i);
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
