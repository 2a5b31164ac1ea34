#include "ops/IntCutNurbs.h"

#include "surface/SurCurveCut.h"

namespace {

// Whether every sample of the piece (its segments' middles, then ever
// finer, down to 1/64 of each) lies within tol of one of the listed
// segments: the piece runs along them all its length.
bool RunsAlong(const BaseCurve& piece, const DynamicArray<const Seg3<double>*>& segs,
               const BoxBands& bands, double tol) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = scratch->Take();
  DynamicArray<std::int32_t>& picked = hold->buffer;
  for (int den = 2; den <= 64; den *= 2) {
    for (int k = 1; k < den; k += 2) {
      for (const Seg3<double>* s : piece.GetSegments()) {
        if (s == nullptr) continue;
        Vec3<double> p{0, 0, 0};
        s->PointAt(p, s->StartParam() + (s->EndParam() - s->StartParam()) * k / den);
        Box3<double> at;
        at.SetPoint(p);
        bands.Collect(at, tol, picked);
        bool near = false;
        for (std::int32_t j : picked) {
          CurFootPnt<double, Vec3<double>> foot = CurFootPnt<double, Vec3<double>>::Fresh();
          near = segs[j]->FootPoint(foot, p, 2 * tol, tol * 1e-3) &&
                 Length2(foot.point - p) <= tol * tol;
          if (near) break;
        }
        if (!near) return false;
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
  if (!CutSurfaces(counter)) return;
  Container<BaseCurve> curves;
  SplitCutCurves(sourceCurves, curves, true);
  if (mode == 0) {
    // Where B runs along A's pieces, A's pieces stand for the shared
    // stretch: B's pieces there would only repeat it.
    const std::int32_t fromA = curves.GetCount();
    SplitCutCurves(operandCurves, curves, false);
    DynamicArray<const Seg3<double>*> segs;
    for (std::int32_t i = 0; i < fromA; ++i)
      for (const Seg3<double>* s : curves[i]->GetSegments())
        if (s != nullptr) segs.Add(s);
    BoxBands bands;
    const double tol = tolerance > 0 ? tolerance : 1e-10;
    if (segs.GetCount() > 0 &&
        bands.Build(segs.GetCount(), [&segs](std::int32_t j) { return &segs[j]->box; }, tol)) {
      for (std::int32_t i = curves.GetCount() - 1; i >= fromA; --i)
        if (curves[i] != nullptr && RunsAlong(*curves[i], segs, bands, tol)) curves.Remove(i);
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
