#pragma once
// What the floor and walls objects share: their host page, the parents they
// take a floor plan from, and the new floor-plan children their buttons make
// beside them at a level along the host object's second axis.
#include <cstdint>

#include "geom/CSys.h"
#include "objects/TreeNObj.h"

class Controls;
class DistCell;
class EnumICell;
class Tag;

// The host page both objects open their description with; the output
// geometry cycle only where the object offers curves, the ground axis only
// where the object does not take it from its walls.
void AddPlanObjectPage(const NObj& object, Controls& controls, bool outputGeometry,
                       bool groundAxis = true);

// A walls or floor object, a host line (4) or spline (5), or a plain NURBS
// object (7), alive.
bool TakesFloorPlan(Wrap<double>& parent);

// The plane level of the cache's model; 0 with nothing built yet.
double ModelLevel(const NurbsCache& cache);

// A copy of from flattened onto the plane of the stored axis at level 0;
// null without a model or a plane (an axis above 5).
Nurbs* FlatPlanCopy(const Nurbs* from, std::int32_t axisValue);

// A plain child beside object, 2D and selected, named name and holding model
// (taken over, may be null), in the host object's frame moved by along its
// second axis.
void AddPlanChild(TreeNObj& object, Wrap<double>& wrap, const char* name, Nurbs* model,
                  double along);

// The host asks an option member: an enumeration answers as an integer, a
// length as a real; false, nothing answered, for neither.
bool GetOptionValue(Controls& controls, std::int32_t id, const EnumICell* e, const DistCell* d);
// The host sets it: the block's tag and the member's are marked changed,
// an enumeration takes the integer wrapped into its items, a length the
// real as it is (not rescaled); false, nothing changed, for neither.
bool SetOptionValue(Controls& controls, std::int32_t id, Tag& block, Tag* member, EnumICell* e,
                    DistCell* d);
