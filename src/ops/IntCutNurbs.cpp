#include "ops/IntCutNurbs.h"

void IntCutNurbs::Cut() {
  if (!HasSource()) return;
  NewPntCnt counter;
  if (!CutSurfaces(counter)) return;
  Container<BaseCurve> curves;
  SplitCutCurves(sourceCurves, curves, true);
  if (mode == 0) SplitCutCurves(operandCurves, curves, false);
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
