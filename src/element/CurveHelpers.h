#pragma once
// Curve construction from the measures of a drawn shape: circles, ellipses
// and arcs centred on the origin of the plane z = 0, curves through or near a
// list of points, and a curve on control points. Shapes are built in a local
// frame; callers place them afterwards (Element::FromCSys). Nothing here
// reports an error: degenerate input appends nothing, or takes a documented
// fallback. Containers are appended to, never cleared. The rational circle
// (AddCircleSegs) is declared beside the polygon face.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/ObjectArray.h"
#include "base/Vec3.h"
#include "geom/BKnot.h"
#include "geom/PRef.h"
#include "geom/Seg3.h"

class Nurbs;
class NurbsCurve;

using CurvePoints = VectorArray<Vec3<double>>;

// --- circles and ellipses: four quarter pieces, counter-clockwise from +z.

// The rational circle of radius a with every y scaled by b / a: from
// (0, -b, 0). Nothing for a or b not above 0.
void AddEllipseSegs(Container<Seg3<double>>& segs, double a, double b);
// Four cubic Bezier quarters (clamped knots 0, 0, 0, 0, 1, 1, 1, 1) from
// (r, 0, 0), handles 4/3 · tan(pi/8) · r long.
void AddCubicCircleSegs(Container<Seg3<double>>& segs, double r);
// The cubic circle of radius a with every y scaled by b / a: from (a, 0, 0).
// Nothing for a or b not above 0.
void AddCubicEllipseSegs(Container<Seg3<double>>& segs, double a, double b);

// --- arcs from angle 0 (+x) through the signed sweep s, in
// ceil(|s| / (pi/2)) equal pieces.

// Each piece a new segment of kind 0 (the chord), 1 (cubic Bezier) or 2
// (exact rational quadratic), shaped from start, tangent corner and end.
// Nothing for r or s 0 or not finite, another kind, or a piece count beyond
// the int32 range.
void AddArcSegs(Container<Seg3<double>>& segs, int kind, double r, double s);
// The same arc as exact rational quadratics built directly: corner weight
// cos(d / 2) for the piece sweep d. The container grows by the piece count
// at once; the same refusals.
void AppendArcSegments(Container<Seg3<double>>& segs, double r, double s);

// --- curves through points

// Sets the closed flag and appends one cubic B-spline through the points
// (at least two), refreshing the curve's bounds. Smooth ends (open, more than
// three points) first add the two points of AddSmoothEndPoints. A system
// that cannot be solved appends nothing.
void BuildSplineCurve(NurbsCurve& curve, const CurvePoints& points, bool closed, bool smoothEnds);
// On at least four points: a point a tenth of the last chord from the end
// inserted before the last, then one a tenth of the first chord from the
// start after the first, each leaning from the chord towards the run of the
// next one in. The ends stay.
void AddSmoothEndPoints(CurvePoints& points);
// Chord-length parameters (see SequenceChordParams): open one per point,
// closed one more for the closing chord; false for fewer than two points or
// no length.
bool ChordParams(DynamicArray<double>& params, const CurvePoints& points, bool closed);
// True for fewer than three points, a zero first chord, or when no point
// from the third on, seen from the first, turns more than tol radians away
// from the first chord (points on the first count as straight).
bool IsStraightRun(const CurvePoints& points, double tol);
// Two points or a straight run (within 0.001 rad) make the straight
// degree-1 segment from first to last; otherwise the segment interpolates
// the points at the given parameters, or at their chord parameters. False,
// the segment untouched, for fewer than two points, no parameters, or a
// system that cannot be solved.
bool FitSplineSegment(Seg3<double>& seg, const CurvePoints& points, bool closed, int degree,
                      const DynamicArray<double>* params);
// The B-spline of degree min(degree, count - 1) through the points at the
// parameters (closed: one more, the loop's end) on the averaged knots of
// BKnot::InitForCount; closed curves repeat their first degree points at the
// end. The collocation system is solved banded (cyclic when closed). False,
// the segment untouched, when the solution is not finite or the input does
// not fit.
bool InterpolateSegment(Seg3<double>& seg, const CurvePoints& points,
                        const DynamicArray<double>& params, int degree, bool closed);
// Dense solve of the square system a · x = rhs for three coordinates
// (SolveLinearSystem; a is overwritten). False for sizes that do not fit or
// a solution that is not finite.
bool SolveGridSystem(DynamicGrid<double>& a, const CurvePoints& rhs, CurvePoints& x);
// out = a · b; false when the sizes do not chain or storage runs out.
bool MultiplyGrids(DynamicGrid<double>& out, const DynamicGrid<double>& a,
                   const DynamicGrid<double>& b);

// --- least squares

// Chord-length parameters on 0 .. 1; uniform k / m without length.
bool FitParams(DynamicArray<double>& params, const CurvePoints& points);
// Clamped knots for n + 1 control points of degree p over the parameters,
// the inner ones blended from the parameters.
bool FitKnots(BKnot<double>& knots, const DynamicArray<double>& params, int p, int n);
// The curve of n + 1 control points of degree min(degree, n, 3) nearest to
// the points Q_0 .. Q_m in the least-squares sense that starts at Q_0 and
// ends at Q_m (weight 1, no model point). The normal equations are banded
// and solved so: time and storage grow linearly with m. Needs degree >= 1
// and 1 <= n <= m; outside that, or when the normal equations cannot be
// solved, every output is left empty and the answer is false.
bool FitCurveLeastSquares(const CurvePoints& points, int degree, int n, BKnot<double>& knots,
                          ObjectArray<PntPw4<double>>& controls, DynamicArray<double>& params);

// --- a curve on control points

// A new curve of one segment on the points, taking the segment's box and the
// closed flag: two points a line, three or more a rational segment when a
// weight list is given and a weight differs from 1, else a B-spline. Null
// for fewer than two points.
NurbsCurve* MakeCurveFromPoints(Nurbs* model, const CurvePoints& points,
                                const DynamicArray<double>* weights, int degree, bool closed);
