#pragma once
// The flat spiral (and the helix, or spring) the arc tool commits: one
// cubic least-squares curve through samples of the spiral law, built in the
// drawing's local frame (centre at the origin, turning in the XY plane from
// +x, rising along z); callers place it.
//
// Answers: a new open curve of owner, one rational segment, free points,
// owned by the caller; null when nothing is made.
#include <cstdint>

class Nurbs;
class NurbsCurve;

// Most quarter turns a spiral takes (ten thousand turns, 320009 samples,
// some tens of megabytes of fit): a sweep beyond (or one that is not finite)
// makes nothing rather than overflow the sample count or run out of memory.
inline constexpr std::int32_t kMaxSpiralQuarterTurns = 40000;

// The curve from radius r0 at angle 0 to radius r1 at the signed sweep
// (radians; negative turns clockwise), rising by height. Sampled at n + 9
// points, n being 8 per whole quarter turn (the turn count taken in single
// precision, as stored sweeps are), the radius and the height growing
// linearly with the angle; the fit keeps (n + 8) / 2 + 1 control points and
// passes through the first and the last sample. Null for r0 or |sweep|
// below 1e-10, a measure that is not finite, a sweep beyond
// kMaxSpiralQuarterTurns, or a fit that cannot be solved.
NurbsCurve* MakeSpiralCurve(Nurbs* owner, double r0, double r1, double sweep, double height);
