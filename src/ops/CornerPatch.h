#pragma once
// The corner patches of the edge fillet: the surfaces that close the hole
// where three or four fillet ends (and a face corner curve) meet. Two
// opposite sides become the patch's rails; between them run cross curves
// that leave one rail tangentially across it and arrive at the other the
// same way, the two remaining sides being the first and last of them; the
// patch is the surface through that curve network.
//
// Sides come in ring order (each ends where the next starts) as boundary
// references. The cross curves are made into the caller's list (emptied
// first), which keeps them after the call for drawing. A patch comes back
// new, owned by the caller, in owner's model; null when a cross curve
// cannot be made or the network cannot be fitted. Used by one thread at a
// time; the leg list of the cross curves is per thread.
#include <cstdint>

#include "base/Container.h"
#include "base/Vec3.h"
#include "geom/Seg3.h"

class GSur;
class Nurbs;
class RoundValOpt;
class SegRef;

// Four sides: the pair of opposite sides holding the longest one (by the
// lengths of their Greville polylines; ties as the rule below settles
// them) are the rails.
GSur* BuildFourSidedPatch(Container<Seg3<double>>& crossCurves, Nurbs* owner,
                          const RoundValOpt& options, const SegRef& r0, const SegRef& r1,
                          const SegRef& r2, const SegRef& r3);
// Three sides: the sharpest junction becomes a fourth side collapsed to
// its point (the first of equally sharp ones in junction order r0/r1,
// r1/r2, r2/r0, with r2/r0 taken only when strictly sharpest).
GSur* BuildThreeSidedPatch(Container<Seg3<double>>& crossCurves, Nurbs* owner,
                           const RoundValOpt& options, const SegRef& r0, const SegRef& r1,
                           const SegRef& r2);
// side2 and side3 are the rails, both running from side0 to side1, which
// are the first and last cross curves; one cross curve per distinct
// control point of side2.
GSur* BuildBoundaryPatch(Container<Seg3<double>>& crossCurves, Nurbs* owner,
                         const RoundValOpt& options, const SegRef& side0, const SegRef& side1,
                         const SegRef& side2, const SegRef& side3);

// The curve of segment kind `kind` from p1 to p2 that leaves p1 along d1
// and arrives at p2 along d2: the options' corner between the lines from
// each point to where the two directions pass closest. Null when the
// directions are parallel or zero, or the corner gives no curve.
Seg3<double>* BuildTangentCrossCurve(const RoundValOpt& options, const Vec3<double>& p1,
                                     const Vec3<double>& d1, const Vec3<double>& p2,
                                     const Vec3<double>& d2, int kind);
// The corner curve of kind `kind` over the two lines p1 to m and m to p2,
// from p1 to p2, by the options' mode; null when the corner gives none.
Seg3<double>* NewLegCornerCurve(const RoundValOpt& options, const Vec3<double>& p1,
                                const Vec3<double>& m, const Vec3<double>& p2, int kind);
// The midpoint of the closest points of the lines (p1, d1) and (p2, d2).
// False, out untouched, when the directions are parallel or one is zero
// (sin^2 of their angle within the parallel slack) or the answer is not
// finite.
bool ClosestApproachMidpoint(Vec3<double>& out, const Vec3<double>& p1, const Vec3<double>& d1,
                             const Vec3<double>& p2, const Vec3<double>& d2);
// The unit direction that leaves the side's end back into it, and the one
// that leaves its start into it (as the side runs); zero when the
// derivative is zero or there is no segment.
Vec3<double> RefEndDirection(const SegRef& r);
Vec3<double> RefStartDirection(const SegRef& r);
