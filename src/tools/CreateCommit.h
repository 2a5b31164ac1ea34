#pragma once
// What the drawing tools' commits share: the depth range of a face built
// from a drawn shape, and the curve of a drawn chain.
#include <cstdint>

#include "base/DynamicArray.h"
#include "element/CurveHelpers.h"
#include "geom/Box3.h"
#include "geom/CSys.h"
#include "model/CurveBand.h"

class CacheParam;
class ChainToolOpt;
class CreateNToolOpt;
class Opt;
class NewPntCnt;
class ec_LRC;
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

// What the one tag value of a create mode is made of: the wall's side (null:
// a wall value without a side, the width kept) and width, the roof slope,
// and the windows' low and height (a distance: 1.8 m stays 1.8).
struct ModeValues {
  const ec_LRC* side = nullptr;
  double width = 0;
  double roofSlope = 0;
  double windowLow = 0;
  double windowHeight = 0;
};
// The roof slope and the window values from the store's "ToolRoof" and
// "ToolWindows"; left as they are without a store or block.
void ReadStoreModeValues(const Opt* store, ModeValues& out);
// The cache parameter of a create mode that tags with one value ("Patch",
// "Prof", "Wall", "Floor", "Roof", "Lines", "Frame"), holding that value,
// and the attribute of the curves it tags; null for the other modes.
CacheParam* NewModeParam(std::int32_t createMode, const ModeValues& in, std::int32_t& attr);

// What the tagging of a drawn chain reads besides the chain: the create
// mode, the chain's closed flag, the frames, and the values its mode tags
// with. A thickness member that is not linked is null.
struct ChainTagValues {
  std::int32_t createMode = 0;
  bool closed = false;
  CSys<double> drawing;
  // The frame the curves are mapped into; none keeps world coordinates.
  const CSys<double>* target = nullptr;
  const ec_LRC* side = nullptr;
  const double* width = nullptr;
  const std::int32_t* orientation = nullptr;
  double roofSlope = 0;
  double windowLow = 0;
  // The windows tool's height, a distance: 1.8 m stays 1.8.
  double windowHeight = 0;
};

// Adds the chain's curve (BuildChainCurve) to model, in the target frame,
// tagged by the create mode: "Cur" plain; "Patch", "Prof", "Floor", "Roof",
// "Lines" and "Frame" with the mode's attribute and one value keyed to
// every edge; "Wall" likewise while side and width are linked; "Stairs"
// the outline of BuildStairsOutline while side, width and orientation are
// linked, its keys on the values of index 0 and 1. Answers the new cache
// parameter (the caller's), or null: plain curves, an unlinked thickness
// (nothing added), a chain or outline that gives nothing, a singular target
// frame, any other mode.
CacheParam* TagChainCurve(const ChainToolOpt& line, const ChainTagValues& in, Nurbs& model,
                          NewPntCnt& counter, const CurvePoints& points,
                          const DynamicArray<double>* weights);
