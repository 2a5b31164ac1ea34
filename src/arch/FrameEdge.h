#pragma once
// The kind of one segment of a window opening's outline: which bound of its
// frame it lies on. The window builder keeps one kind per outline segment,
// in outline order, and gives the outer frame only the free edges.
#include <cstdint>

#include "geom/Seg3.h"

class Frame;

// Frame edge and corner coordinates that agree within this (model units,
// absolute) are the same place: the walls' coordinate noise.
inline constexpr double kFrameEdgeSlack = 1e-10;

enum class e_FrameEdge : std::int32_t {
  kFree = -1,
  kWallEnd = 0,    // at the end point of the frame's wall line
  kWallStart = 1,  // at its start point
  kBottom = 2,     // at the frame's bottom level
  kTop = 3,        // at its top level
  kSill = 4,       // a sill edge (set by the builder, never classified)
};

// The bound that the centre of seg's box lies on: a wall line end (in the
// plan coordinates of the frame's up axis, all three without one), else the
// bottom or top level along the up axis, each within kFrameEdgeSlack; free
// otherwise and on a frame without a wall line.
e_FrameEdge ClassifyFrameEdge(const Frame& frame, const Seg3<double>& seg);
