#pragma once
// The result points of an edit that descend from listed source points: a
// point's source id is the loaded base point it comes from (its origin).
// Used by the edits that leave a point selection behind (join, explode at
// points).
#include <cstdint>

#include "base/DynamicArray.h"

class Nurbs;

// out becomes, in result order, every point of result whose origin is the
// origin of a listed point of source. Listed indices naming no source point,
// and listed points without an origin, select nothing. The sorted ids live
// in a per-thread scratch buffer.
void SelectPointsBySourceId(const Nurbs& source, const Nurbs& result,
                            const DynamicArray<std::int32_t>& listed,
                            DynamicArray<std::int32_t>& out);
