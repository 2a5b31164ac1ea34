#pragma once
// The answer of a surface's point queries (edge ends, edge points, closest
// point, ray hit, random point): where the point lies in the surface's 2D
// frame and in space, whether it is inside, on the boundary or nowhere
// within the tolerance, and which loop, edge and edge parameter it meets.
#include <cfloat>
#include <cstdint>

#include "base/Vec2.h"
#include "base/Vec3.h"

struct SurFootPnt {
  // The reset state: no result.
  void Reset() {
    uv = {DBL_MAX, DBL_MAX};
    dist = DBL_MAX;
    kind = -1;
    pntKind = -1;
  }
  // A point on the boundary at parameter t of an edge: kind 2, dist 0.
  void SetOnEdge(std::int32_t surface, std::int32_t loop, std::int32_t edge, double param) {
    dist = 0;
    kind = 2;
    surfI = surface;
    ih = loop;
    edgI = edge;
    t = param;
  }

  // 2D coordinates in the frame of the surface's cache.
  Vec2<double> uv{DBL_MAX, DBL_MAX};
  Vec3<double> pos{0, 0, 0};
  // 0 inside, 1 no result within the tolerance, 2 on the boundary, -1 reset.
  std::int32_t kind = -1;
  std::int32_t surfI = -1;
  // Loop and edge of a boundary point.
  std::int32_t ih = -1;
  std::int32_t edgI = -1;
  // Parameter on the edge.
  double t = DBL_MAX;
  // Kind and model point index of the reference at an edge end.
  std::int32_t pntKind = -1;
  std::int32_t pntI = -1;
  double dist = DBL_MAX;
};
