#pragma once
// Host polygon and spline objects for the host-layer tests, fuzz targets
// and benchmarks. Each needs a running stand-in host; the caller owns the
// object (free it or insert it into a document).
#include <cstdint>
#include <vector>

#include "cinema/HostGeometry.h"
#include "cinema/HostIds.h"
#include "cinema/NgonStore.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamValue.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/SplineHostObject.h"

namespace hostmesh {

inline cinema::PolygonHostObject* Polygons(const std::vector<maxon::HVec3>& points,
                                           const std::vector<cinema::HostPolygon>& polygons) {
  cinema::PolygonHostObject* p = cinema::AllocPolygonObject(
      static_cast<std::int32_t>(points.size()), static_cast<std::int32_t>(polygons.size()));
  if (p == nullptr) return nullptr;
  maxon::HVec3* pts = p->GetPointsW();
  for (std::size_t i = 0; i < points.size(); ++i) pts[i] = points[i];
  cinema::HostPolygon* polys = p->GetPolygonsW();
  for (std::size_t i = 0; i < polygons.size(); ++i) polys[i] = polygons[i];
  return p;
}

// The host's own n-gon of the polygons that the inner edge codes join.
inline bool AddNgon(cinema::PolygonHostObject* p, const std::vector<std::int32_t>& inner) {
  cinema::NgonStore* store = p->GetNgonStore();
  const bool ok = store->BuildNgon(inner.data(), static_cast<std::int32_t>(inner.size()), nullptr,
                                   0, p->GetPolygonsR(), p->GetPointsR());
  store->Finish();
  store->SetFlags(cinema::kNgonStoreRebuilt);
  return ok;
}

// A grid of columns x rows unit quads in the XY plane (points row by row);
// with ngonEvery > 0, each run of ngonEvery quads of one row whose start is
// a multiple of 100 polygons becomes one n-gon of a strip of quads.
inline cinema::PolygonHostObject* QuadGrid(std::int32_t columns, std::int32_t rows,
                                           std::int32_t ngonEvery) {
  const std::int32_t w = columns + 1;
  cinema::PolygonHostObject* p = cinema::AllocPolygonObject(w * (rows + 1), columns * rows);
  if (p == nullptr) return nullptr;
  maxon::HVec3* pts = p->GetPointsW();
  for (std::int32_t j = 0; j <= rows; ++j)
    for (std::int32_t i = 0; i < w; ++i) pts[j * w + i] = {double(i), double(j), 0.0};
  cinema::HostPolygon* polys = p->GetPolygonsW();
  for (std::int32_t j = 0; j < rows; ++j)
    for (std::int32_t i = 0; i < columns; ++i) {
      const std::int32_t a = j * w + i;
      polys[j * columns + i] = {a, a + 1, a + 1 + w, a + w};
    }
  if (ngonEvery <= 1) return p;
  cinema::NgonStore* store = p->GetNgonStore();
  std::vector<std::int32_t> inner;
  for (std::int32_t first = 0; first + ngonEvery <= columns * rows; first += 100) {
    if (first % columns + ngonEvery > columns) continue;
    inner.clear();
    // Side 1 (b-c) of quad k meets side 3 (d-a) of quad k + 1.
    for (std::int32_t k = first; k + 1 < first + ngonEvery; ++k) {
      inner.push_back(4 * k + 1);
      inner.push_back(4 * (k + 1) + 3);
    }
    store->BuildNgon(inner.data(), static_cast<std::int32_t>(inner.size()), nullptr, 0, polys, pts);
  }
  store->Finish();
  store->SetFlags(cinema::kNgonStoreRebuilt);
  return p;
}

struct Segment {
  std::int32_t count;
  bool closed;
};

// A spline of the interpolation over the points; segments (none: no
// segment data) and tangents (none: zero) as given.
inline cinema::SplineHostObject* Spline(std::int32_t interpolation,
                                        const std::vector<maxon::HVec3>& points,
                                        const std::vector<Segment>& segments = {},
                                        const std::vector<cinema::HostTangent>& tangents = {},
                                        bool closed = false) {
  const auto n = static_cast<std::int32_t>(points.size());
  cinema::SplineHostObject* s = cinema::AllocSplineObject(n, interpolation);
  if (s == nullptr) return nullptr;
  if (!segments.empty()) s->Resize(n, static_cast<std::int32_t>(segments.size()));
  maxon::HVec3* pts = s->GetPointsW();
  for (std::int32_t i = 0; i < n; ++i) pts[i] = points[static_cast<std::size_t>(i)];
  cinema::HostSegment* segs = segments.empty() ? nullptr : s->GetSegmentsW();
  for (std::size_t i = 0; segs != nullptr && i < segments.size(); ++i) {
    segs[i].count = segments[i].count;
    segs[i].closed = segments[i].closed ? 1 : 0;
  }
  cinema::HostTangent* t = tangents.empty() ? nullptr : s->GetTangentsW();
  for (std::size_t i = 0; t != nullptr && i < tangents.size() && i < points.size(); ++i)
    t[i] = tangents[i];
  s->SetParameter(cinema::ElemId(cinema::kParamSplineInterpolation),
                  cinema::ParamValue::Int32(interpolation));
  s->SetParameter(cinema::ElemId(cinema::kParamSplineClosed), cinema::ParamValue::Bool(closed));
  return s;
}

}  // namespace hostmesh
