#pragma once
// The straight-line form of a drawn curve, for the builders that only take
// lines (the band of faces and the flat face).
#include <cstdint>

class Nurbs;
class NurbsCurve;

// A new curve of model, owned by the caller: every segment of curve
// replaced by lines sampled along it (SegGridSample, piecesPerSpan per
// span), the closed flag kept, the lines carrying positions only. Null when
// the curve has no segment that gives lines.
NurbsCurve* MakePolylineCurve(const NurbsCurve& curve, Nurbs* model, std::int32_t piecesPerSpan);
