/*
 * Makes the fixed geometry behind two host generator types, a cube and a circle. BuildHostCache
 * picks the maker by the object's type, has new nodes built and hands them over only once every
 * part exists, so a failed build returns before the object is changed. The circle yields two forms
 * of the same shape: a Bezier spline kept as the real spline, and a sampled line kept as the
 * cache.
 */
#include "HostGenerators.h"

#include <cmath>

#include "HostContext.h"
#include "ObjectNode.h"
#include "cinema/HostIds.h"

namespace headless {

namespace {

constexpr double kCubeHalf = 100.0;
constexpr double kCircleRadius = 200.0;
constexpr int kCircleSamples = 16;

ObjectNode* MakeCube(HostContext& context) {
  ObjectNode* cube = context.NewPointObject(cinema::kTypePolygon, 8, 6, 0);
  if (!cube) return nullptr;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the index choose the sign of x, y and z: point 5 (binary 101) is (100,
    // -100, 100). The face table below relies on this numbering.
    cube->geometry.points[static_cast<std::size_t>(i)] = {(i & 1) ? kCubeHalf : -kCubeHalf,
                                                          (i & 2) ? kCubeHalf : -kCubeHalf,
                                                          (i & 4) ? kCubeHalf : -kCubeHalf};
  }
  // Outward faces: -z, +z, -x, +x, -y, +y.
  const cinema::HostPolygon faces[6] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2},
                                        {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}};
  for (int i = 0; i < 6; ++i) cube->geometry.polygons[static_cast<std::size_t>(i)] = faces[i];
  cube->name.SetUtf8("Cube");
  return cube;
}

// A closed Bezier circle of four points in the XY plane.
ObjectNode* MakeCircleSpline(HostContext& context) {
  ObjectNode* spline = context.NewPointObject(cinema::kTypeSpline, 4, 0, cinema::kSplineBezier);
  if (!spline) return nullptr;
  const double k = kCircleRadius * 0.5522847498307936;  // 4/3 (sqrt 2 - 1)
  const maxon::HVec3 points[4] = {
      {kCircleRadius, 0, 0}, {0, kCircleRadius, 0}, {-kCircleRadius, 0, 0}, {0, -kCircleRadius, 0}};
  // Handles are offsets from their point, about 110.46 long, and run counter-clockwise; left
  // mirrors right, which keeps the curve smooth at each point.
  const maxon::HVec3 forward[4] = {{0, k, 0}, {-k, 0, 0}, {0, -k, 0}, {k, 0, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    spline->geometry.points[i] = points[i];
    spline->geometry.tangents[i].right = forward[i];
    spline->geometry.tangents[i].left = {-forward[i].x, -forward[i].y, -forward[i].z};
  }
  spline->params.SetInt32(cinema::kParamSplineClosed, 1);
  spline->name.SetUtf8("Circle");
  return spline;
}

ObjectNode* MakeCircleLine(HostContext& context) {
  auto* line = new ObjectNode(context, cinema::kTypeLine, nullptr);
  line->geometry.points.resize(kCircleSamples);
  line->geometry.tangents.resize(kCircleSamples);
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < kCircleSamples; ++i) {
    // Steps of 22.5 degrees: sample 4 lies at (0, 200, 0) up to rounding. The last sample stops at
    // 337.5 degrees, since the closed segment supplies the side back to the first.
    const double a = 2.0 * pi * i / kCircleSamples;
    line->geometry.points[static_cast<std::size_t>(i)] = {kCircleRadius * std::cos(a),
                                                          kCircleRadius * std::sin(a), 0.0};
  }
  cinema::HostSegment segment;
  segment.count = kCircleSamples;
  segment.closed = 1;
  line->geometry.segments.push_back(segment);
  line->name.SetUtf8("Circle");
  return line;
}

}  // namespace

bool BuildHostCache(ObjectNode& object) {
  HostContext& context = object.context;
  if (object.type == cinema::kTypeHostCube) {
    ObjectNode* cube = MakeCube(context);
    if (!cube) return false;
    object.SetCache(cube);
    return true;
  }
  if (object.type == cinema::kTypeHostCircle) {
    ObjectNode* spline = MakeCircleSpline(context);
    ObjectNode* line = spline ? MakeCircleLine(context) : nullptr;
    if (!line) {
      context.Drop(spline);
      return false;
    }
    // The old real spline goes only now that both replacements exist.
    if (object.realSpline) context.Drop(object.realSpline);
    object.realSpline = spline;
    spline->cacheOwner = &object;
    object.SetCache(line);
    return true;
  }
  return false;
}

}  // namespace headless
