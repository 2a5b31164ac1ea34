#pragma once
// The boolean a creation tool's commit runs: how the drawn shape B meets the
// target model A, chosen by the tool's boolean options, with the creation
// tags of B's edges carried over to the result's edges.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "geom/CSys.h"
#include "geom/GeomConst.h"
#include "model/CacheParam.h"
#include "model/EditNurbs.h"

// The tool's values the entry reads, each as a plain value.
struct BoolEntryValues {
  // The host's active object is a polygon object.
  bool polygonTarget = false;
  // 1: surfaces.
  std::int32_t createMode = 0;
  // 0 Off, 1 Add, 2 Sub, 3 Int, 4 Cut.
  std::int32_t curBoolMode = 0;
  // 0 Off, 1 Add, 2 Sub.
  std::int32_t surBoolMode = 0;
  // 1: the depth applies.
  std::int32_t depthType = -1;
  double depth = 0;
  CSys<double> drawFrame{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  CSys<double> targetFrame{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  // Indices of A's elements the tool recognized; any order, repeats and
  // stray indices allowed. Not kept.
  const DynamicArray<std::int32_t>* recognized = nullptr;
};

// The drawing plane's kind in the target frame: 0 to 5 for a normal near
// +X, +Y, +Z, -X, -Y, -Z (within 0.001, bounds excluded), else 6; local
// receives the drawing frame in target coordinates.
std::int32_t BoolPlaneKind(const CSys<double>& draw, const CSys<double>& target,
                           CSys<double>& local);

// Leaves the result edit in holder (empty on entry) and answers B's tags
// moved onto the result's edges, owned by the caller, or null.
CacheParam* ApplyBoolean(SObject<EditNurbs>& holder, Nurbs& b, const CacheParam* tags, Nurbs* a,
                         const BoolEntryValues& values);
