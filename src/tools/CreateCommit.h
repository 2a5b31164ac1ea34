#pragma once
// What the drawing tools' commits share: the depth range of a face built
// from a drawn shape, and the curve of a drawn chain.
#include "base/DynamicArray.h"
#include "element/CurveHelpers.h"
#include "geom/Box3.h"
#include "geom/CSys.h"
#include "model/CurveBand.h"

class ChainToolOpt;
class CreateNToolOpt;
class Nurbs;
class NurbsCurve;

// The depth range of the faces of a commit, measured from the drawing plane
// along its normal; depth NaN counts as non-zero. Without the polygon-target
// flag and outside surface mode, [0, 0]. With "SurBoolMode" off the range
// spans [min(d, 0), max(d, 0)] in surface mode for d != 0, else [0, 0].
// Otherwise d != 0 spans the same; else the target's bounding sphere (box in
// target-local coordinates, frames as given) along the drawing normal; else
// [0, 0].
DepthRange ComputeDepthRange(const CreateNToolOpt& options, const CSys<double>& drawing,
                             const CSys<double>& target, bool polygonTarget,
                             const Box3<double>* targetBox, double depth);

// A new curve of model on the chain's points, owned by the caller, by the
// line options' "LineType": 0 a polyline, 1 one curve of degree 3 ("Degree"
// 3) or 2, 2 a spline through the points ("SmoothEnds"); null for any other
// type or a chain that gives no curve.
NurbsCurve* BuildChainCurve(const ChainToolOpt& line, Nurbs* model, const CurvePoints& points,
                            const DynamicArray<double>* weights, bool closed);
