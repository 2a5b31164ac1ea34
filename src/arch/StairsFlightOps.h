#pragma once
// The small geometric operations a stairs flight is made with: the winding
// of a planar curve, the division of a side into equal lengths, the shaping
// of step lines (blend of two edges, fit between two points, pull toward a
// straight line) and the stitching of a chain of side pieces. The runs of
// equal levels around a loop come from FindCyclicRuns (arch/CondEqual.h).
#include <cstdint>

#include "base/Container.h"
#include "base/Vec3.h"
#include "element/BaseCurve.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "geom/Seg3.h"
#include "model/CutCurve.h"

// 1 when the curve's control polygon, in the frame's x-y coordinates, turns
// counter-clockwise seen from the frame's +z (or has fewer than three
// points), else 0. The scratch points are per thread.
std::int32_t PlanarCurveWinding(const BaseCurve& curve, const CSys<double>& frame);

// Adds the n - 1 cuts at arc lengths j * L / n (L the curve's length) to the
// record's cut lists, made where missing; nothing for n < 2. One walk along
// the segments serves every cut, as the cuts increase.
void CutCurveEqualLengths(CutCurve& rec, std::int32_t n, double tol);

// Control point i of target becomes w1 * its own + w2 * other's, every
// reference of target made free first; false, nothing changed, when the
// point counts differ.
bool BlendSegmentPoints(Seg3<double>& target, const Seg3<double>& other, double w1, double w2);

// Every control point p becomes T.origin + (l.x) T.x + (l.y) T.y + (l.z) T.z
// with l the coordinates of p in S divided by len; the bounds are renewed.
void MapSegmentPoints(Seg3<double>& seg, const CSys<double>& target, const CSys<double>& source,
                      double len);

// Turns the curve about the up direction and scales it uniformly so that
// its first control point lands on p and its last on q (source up w,
// target up v).
void FitCurveBetween(BaseCurve& curve, const Vec3<double>& p, const Vec3<double>& q,
                     const Vec3<double>& v, const Vec3<double>& w);
// The same for one segment, whose ends are then set exactly to p and q.
void FitSegmentBetween(Seg3<double>& seg, const Vec3<double>& p, const Vec3<double>& q,
                       const Vec3<double>& v, const Vec3<double>& w);

// Every control point moves the fraction t of its way to its foot on the
// line through point along dir (a zero dir: the foot is point).
void PullCurveToLine(BaseCurve& curve, const Vec3<double>& point, const Vec3<double>& dir,
                     double t);

// The first control point reference of the curve's first segment, or the
// last of its last; null for a null curve or an empty end segment.
PRef<double>* CurveEndRef(BaseCurve* curve, bool last);

// The last control point of each curve and the first of the next become one
// point (closed: also the last curve's end and the first's start); then the
// free points of every curve are numbered from the counter.
void JoinCurveChain(NewPntCnt& counter, Container<BaseCurve>& curves, bool closed);
