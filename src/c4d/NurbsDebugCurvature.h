#pragma once
// The comb displays of the debug settings: along a curve segment a bar per
// sample showing its curvature, the curvature's derivative, the turning
// angle, the cosine of that angle with its derivatives, or a derivative
// vector; over a freeform surface its first derivatives in U and V. Bars
// are drawn through the object frame.
#include <cstdint>

#include "base/Vec3.h"

class Element;
template <class T>
class Seg3;

namespace cinema {

struct NurbsDebugCtx;

// The largest "SampleCnt" the combs take (the description's maximum).
inline constexpr std::int64_t kMaxCombSamples = 512;

// The comb of one segment.
void NurbsDebugCurvature(const NurbsDebugCtx& ctx, const Seg3<double>& seg);
// The derivative vectors of one freeform surface.
void NurbsDebugSurfaceDerivatives(const NurbsDebugCtx& ctx, const Element& surface);

// The axis vector of a stored "Axis": reduced modulo 8 in 64 bits, a
// negative remainder counting as 6; 6 and 7 have no axis and give (0, 0, 0).
Vec3<double> CombAxis(std::int32_t axis);

}  // namespace cinema
