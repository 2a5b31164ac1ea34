// The geometry side of the host's object: points, polygons, n-gons, splines,
// selections and the bounding box.
#include <climits>
#include <cmath>

#include "HostContext.h"
#include "HostHeap.h"
#include "NgonBuilder.h"
#include "ObjectNode.h"
#include "cinema/HostIds.h"
#include "headless/HostText.h"

namespace headless {

bool ObjectNode::HasPoints() const {
  return type == cinema::kTypePolygon || HasSegments();
}

bool ObjectNode::HasSegments() const {
  return type == cinema::kTypeSpline || type == cinema::kTypeLine;
}

// The result is non-null for polygon, spline and line objects, and null for the rest. The cast
// names the base through which PointHostObject is reached, so a spline also hands out the one
// under PolygonHostObject.
cinema::PointHostObject* ObjectNode::ToPoint() {
  return HasPoints() ? static_cast<cinema::PolygonHostObject*>(this) : nullptr;
}

cinema::PolygonHostObject* ObjectNode::ToPolygon() {
  return HasPolygons() ? this : nullptr;
}

cinema::SplineHostObject* ObjectNode::ToSpline() {
  return HasSegments() ? this : nullptr;
}

std::int32_t ObjectNode::GetPointCount() const {
  return PointCount();
}

const maxon::HVec3* ObjectNode::GetPointsR() const {
  return geometry.points.empty() ? nullptr : geometry.points.data();
}

// Hands out the live array. What the caller stores through the pointer later is not seen here, so
// the change is counted in dirtyData up front. An object without points returns before TakeFailure
// is asked and leaves the counter alone. The pointer holds only until the point vector is resized.
maxon::HVec3* ObjectNode::GetPointsW() {
  if (geometry.points.empty()) return nullptr;
  if (context.TakeFailure(FailKind::kWrite)) {
    Log("write access to points: injected failure");
    return nullptr;
  }
  ++dirtyData;
  return geometry.points.data();
}

bool ObjectNode::SetPoint(std::int32_t index, const maxon::HVec3& position) {
  if (index < 0 || index >= PointCount()) {
    Log("set-point refused: " + std::to_string(index) + " of " + std::to_string(PointCount()));
    return false;
  }
  geometry.points[static_cast<std::size_t>(index)] = position;
  ++dirtyData;
  return true;
}

cinema::HostSelection* ObjectNode::GetPointSelection() {
  return HasPoints() ? &pointSelection : nullptr;
}

std::int32_t ObjectNode::GetPolygonCount() const {
  return PolygonCount();
}

const cinema::HostPolygon* ObjectNode::GetPolygonsR() const {
  return geometry.polygons.empty() ? nullptr : geometry.polygons.data();
}

cinema::HostPolygon* ObjectNode::GetPolygonsW() {
  if (geometry.polygons.empty()) return nullptr;
  if (context.TakeFailure(FailKind::kWrite)) {
    Log("write access to polygons: injected failure");
    return nullptr;
  }
  ++dirtyData;
  return geometry.polygons.data();
}

bool ObjectNode::Resize(std::int32_t points, std::int32_t polygons, std::int32_t ngons) {
  const std::string what = "resize " + std::to_string(points) + " " + std::to_string(polygons) +
                           " " + std::to_string(ngons);
  // N-gons can only be dropped here, not added, because the upper limit for ngons is the count the
  // object has now.
  if (!HasPolygons() || points < 0 || polygons < 0 || ngons < 0 || points > kMaxElements ||
      polygons > kMaxElements || ngons > static_cast<std::int32_t>(geometry.ngons.size())) {
    Log(what + " refused");
    return false;
  }
  // Asked after the checks and before the first change, so a refused or failed resize leaves
  // geometry and selections as they were.
  if (context.TakeFailure(FailKind::kResize)) {
    Log(what + ": injected failure");
    return false;
  }
  geometry.points.resize(static_cast<std::size_t>(points));
  geometry.polygons.resize(static_cast<std::size_t>(polygons));
  geometry.ngons.resize(static_cast<std::size_t>(ngons));
  // N-gons that lost a polygon are gone.
  for (std::size_t i = geometry.ngons.size(); i-- > 0;) {
    // Going from the last n-gon down keeps the indexes still to be visited valid after an erase.
    // With polygons cut from 6 to 4, an n-gon over polygons 3 and 4 goes, since 4 >= 4, while one
    // over 1 and 2 stays.
    for (std::int32_t p : geometry.ngons[i].polygons) {
      if (p >= polygons) {
        // The break must follow at once: the erase invalidates the list the inner loop is reading.
        geometry.ngons.erase(geometry.ngons.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  // Runs after the last erase, when each remaining n-gon has its final position.
  IndexNgons(geometry);
  pointSelection.Trim(points);
  // Edges are numbered four to a polygon, triangles included, so 3 polygons give a limit of 12.
  edgeSelection.Trim(polygons * 4);
  polygonSelection.Trim(polygons);
  ++dirtyData;
  return true;
}

std::int32_t ObjectNode::GetNgonCount() const {
  return static_cast<std::int32_t>(geometry.ngons.size());
}

// The pointer leads into the n-gon's own edge list, so it must not be kept across a change of the
// geometry. The count is optional, and a bad index sets it to 0.
const std::int32_t* ObjectNode::GetNgonEdges(std::int32_t ngon, std::int32_t* count) const {
  if (ngon < 0 || ngon >= GetNgonCount()) {
    if (count) *count = 0;
    return nullptr;
  }
  const Ngon& n = geometry.ngons[static_cast<std::size_t>(ngon)];
  if (count) *count = static_cast<std::int32_t>(n.edges.size());
  return n.edges.data();
}

// The sums over all outline edges give a vector along the normal, which is then scaled to length
// 1. The square (0,0,0), (1,0,0), (1,1,0), (0,1,0) sums to (0,0,2) and returns (0,0,1). A bad
// index gives the default vector.
maxon::HVec3 ObjectNode::GetNgonNormal(std::int32_t ngon) const {
  maxon::HVec3 normal;
  if (ngon < 0 || ngon >= GetNgonCount()) return normal;
  // Newell's method over the outline corners; the first outline decides.
  const Ngon& n = geometry.ngons[static_cast<std::size_t>(ngon)];
  std::vector<maxon::HVec3> loop;
  for (std::int32_t code : n.edges) {
    // The masked code is polygon * 4 + side: 14 means side 2 of polygon 3, so the corner taken is
    // poly.c. The mask comes first, so that flag bits do not enter the division.
    const std::int32_t clean = code & cinema::kEdgeCodeMask;
    const std::int32_t p = clean / 4;
    if (p >= PolygonCount()) break;
    const cinema::HostPolygon& poly = geometry.polygons[static_cast<std::size_t>(p)];
    const std::int32_t corners[4] = {poly.a, poly.b, poly.c, poly.d};
    const std::int32_t at = corners[clean & 3];
    if (at >= 0 && at < PointCount()) loop.push_back(geometry.points[static_cast<std::size_t>(at)]);
    // Tested on the unmasked code, and after the push, so the edge that ends the outline still
    // adds its corner.
    if (code & cinema::kEdgeOutlineEnd) break;
  }
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const maxon::HVec3& u = loop[i];
    // The modulo pairs the last corner with the first and closes the outline.
    const maxon::HVec3& v = loop[(i + 1) % loop.size()];
    normal.x += (u.y - v.y) * (u.z + v.z);
    normal.y += (u.z - v.z) * (u.x + v.x);
    normal.z += (u.x - v.x) * (u.y + v.y);
  }
  const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  // An outline without area has length zero; skipping the division keeps NaN out of the result.
  if (length > 0.0) normal = {normal.x / length, normal.y / length, normal.z / length};
  return normal;
}

cinema::NgonStore* ObjectNode::GetNgonStore() {
  return HasPolygons() ? &ngonStore : nullptr;
}

// Polygons of an n-gon get its index, and every other polygon gets a number of its own after the
// n-gons. With 5 polygons and one n-gon over 1 and 2, the first pass leaves -1, 0, 0, -1, -1 and
// the second makes it 1, 0, 0, 2, 3.
std::vector<std::int32_t> ObjectNode::TranslationMap() const {
  const std::int32_t count = PolygonCount();
  std::vector<std::int32_t> map(static_cast<std::size_t>(count), -1);
  const auto ngons = static_cast<std::int32_t>(geometry.ngons.size());
  for (std::int32_t k = 0; k < ngons; ++k) {
    for (std::int32_t p : geometry.ngons[static_cast<std::size_t>(k)].polygons) {
      if (p >= 0 && p < count) map[static_cast<std::size_t>(p)] = k;
    }
  }
  std::int32_t next = ngons;
  for (std::int32_t& m : map) {
    if (m < 0) m = next++;
  }
  return map;
}

// The array has one entry per polygon in a fresh HeapAlloc block; the object keeps no pointer to
// it, so releasing it falls to the caller. The n-gon count is written first and is valid even when
// null is returned.
std::int32_t* ObjectNode::GetPolygonTranslationMap(std::int32_t* ngonCount) const {
  if (ngonCount) *ngonCount = GetNgonCount();
  if (!HasPolygons() || geometry.polygons.empty()) return nullptr;
  const std::vector<std::int32_t> map = TranslationMap();
  auto* out = static_cast<std::int32_t*>(
      HeapAlloc(static_cast<std::int64_t>(map.size() * sizeof(std::int32_t))));
  if (!out) return nullptr;
  for (std::size_t i = 0; i < map.size(); ++i) out[i] = map[i];
  return out;
}

cinema::HostSelection* ObjectNode::GetEdgeSelection() {
  return HasPolygons() ? &edgeSelection : nullptr;
}

cinema::HostSelection* ObjectNode::GetPolygonSelection() {
  return HasPolygons() ? &polygonSelection : nullptr;
}

void ObjectNode::EdgeSelectionChanged() {
  Log("edge-selection-changed");
}

std::int32_t ObjectNode::GetSegmentCount() const {
  return static_cast<std::int32_t>(geometry.segments.size());
}

const cinema::HostSegment* ObjectNode::GetSegmentsR() const {
  return geometry.segments.empty() ? nullptr : geometry.segments.data();
}

// Unlike points and polygons, segments and tangents have no injected write failure: null means
// there are none.
cinema::HostSegment* ObjectNode::GetSegmentsW() {
  if (geometry.segments.empty()) return nullptr;
  ++dirtyData;
  return geometry.segments.data();
}

const cinema::HostTangent* ObjectNode::GetTangentsR() const {
  return geometry.tangents.empty() ? nullptr : geometry.tangents.data();
}

cinema::HostTangent* ObjectNode::GetTangentsW() {
  if (geometry.tangents.empty()) return nullptr;
  ++dirtyData;
  return geometry.tangents.data();
}

bool ObjectNode::Resize(std::int32_t points, std::int32_t segments) {
  const std::string what = "resize " + std::to_string(points) + " " + std::to_string(segments);
  if (!HasSegments() || points < 0 || segments < 0 || points > kMaxElements ||
      segments > kMaxElements) {
    Log(what + " refused");
    return false;
  }
  if (context.TakeFailure(FailKind::kResize)) {
    Log(what + ": injected failure");
    return false;
  }
  geometry.points.resize(static_cast<std::size_t>(points));
  // Tangents run parallel to the points, one for each, so both take the same size.
  geometry.tangents.resize(static_cast<std::size_t>(points));
  geometry.segments.resize(static_cast<std::size_t>(segments));
  pointSelection.Trim(points);
  ++dirtyData;
  return true;
}

// Returns the first fault found as text, or an empty string. Without segments the sum check is
// skipped. Segments of 3 and 4 on 8 points give "segment counts sum to 7 of 8 points".
std::string ObjectNode::GeometryFault() const {
  if (!geometry.segments.empty()) {
    // Summed in 64 bits, because several valid 32-bit counts can together exceed the 32-bit range.
    std::int64_t sum = 0;
    for (const cinema::HostSegment& s : geometry.segments) {
      if (s.count < 0) return "segment count " + std::to_string(s.count);
      sum += s.count;
    }
    if (sum != PointCount()) {
      return "segment counts sum to " + std::to_string(sum) + " of " +
             std::to_string(PointCount()) + " points";
    }
  }
  const std::int32_t points = PointCount();
  for (const cinema::HostPolygon& p : geometry.polygons) {
    // The fourth corner is checked for triangles too, so d must always hold a valid point index.
    for (std::int32_t corner : {p.a, p.b, p.c, p.d}) {
      if (corner < 0 || corner >= points) {
        return "corner " + std::to_string(corner) + " of " + std::to_string(points) + " points";
      }
    }
  }
  return std::string();
}

std::string ObjectNode::TreeGeometryFault() const {
  // No depth exceeds INT_MAX, so the maxDepth + 1 in the message, which would overflow, is not
  // evaluated.
  return TreeFault(this, false, INT_MAX);
}

// The depth check comes before the object's own geometry, so an object nested too deep is reported
// for its depth. The message counts levels from one: a maxDepth of 9 reads as 10 levels.
std::string ObjectNode::TreeFault(const ObjectNode* first, bool siblings, int maxDepth) {
  std::string fault;
  WalkObjects(first, siblings, [&](const ObjectNode& o, int depth) {
    if (depth > maxDepth) {
      fault = o.Label() + ": nested deeper than " + std::to_string(maxDepth + 1) + " levels";
    } else if (std::string own = o.GeometryFault(); !own.empty()) {
      fault = o.Label() + ": " + own;
    }
    return fault.empty();
  });
  return fault;
}

void ObjectNode::InitRecord(const cinema::SplineInitRecord& record) {
  Log("spline-init " + FormatReal(record.values.x) + " " + FormatReal(record.values.y) + " " +
      FormatReal(record.values.z));
}

// The first source that exists decides: own points, then the cache, then the plug-in's data. With
// none of them the default vectors are returned. Points with x from -1 to 5 give centre 2 and half
// size 3. Either output may be null.
void ObjectNode::GetBoundingBox(maxon::HVec3* centre, maxon::HVec3* halfSize) {
  maxon::HVec3 c;
  maxon::HVec3 h;
  if (!geometry.points.empty()) {
    maxon::HVec3 lo = geometry.points.front();
    maxon::HVec3 hi = lo;
    for (const maxon::HVec3& p : geometry.points) {
      // fmin and fmax return the other operand when one is NaN, so a single NaN coordinate does
      // not spoil the box.
      lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
      hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    }
    c = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    h = {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2};
  } else if (cache) {
    cache->GetBoundingBox(&c, &h);
  } else if (data) {
    PluginCall call(context);
    data->GetDimension(this, &c, &h);
  }
  if (centre) *centre = c;
  if (halfSize) *halfSize = h;
}

}  // namespace headless
