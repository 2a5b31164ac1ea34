#pragma once
// The band of faces a drawn curve sweeps between two depths along the
// drawing normal.
#include "base/Container.h"
#include "geom/CSys.h"

class Element;
class NewPntCnt;
class Nurbs;
class NurbsCurve;

// A depth range along a drawing normal, low first.
struct DepthRange {
  double low = 0;
  double high = 0;
};

// A new container of faces of model, owned by the caller, in world
// coordinates. A curve with any segment that is not a two-point line gives
// one ruled surface per segment between its copies at local z low and high
// of the drawing frame. A polyline gives one Quad per segment with corners
// (previous low, previous high, next high, next low): each point projected
// onto the drawing plane and lifted to both depths, numbered from the
// counter low first. Empty for a curve without segments.
Container<Element>* ExtrudeCurveBand(Nurbs* model, NewPntCnt& counter, const DepthRange& range,
                                     const CSys<double>& drawing, const NurbsCurve& curve);
