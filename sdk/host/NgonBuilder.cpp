/*
 * Joins polygons of an object into n-gons and keeps an index from polygon to n-gon. An edge is
 * coded as 4 * polygon + side. MakeNgon takes the inner edge codes, finds the polygons they touch
 * and chains the remaining sides into closed outlines without storing anything; AddNgon then
 * appends the result. BuildNgon runs both for a plug-in and marks the object dirty, and refusals
 * go to the object's log.
 */
#include "NgonBuilder.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "HostContext.h"
#include "ObjectNode.h"
#include "cinema/HostIds.h"

namespace headless {

namespace {

// The corner index of polygon p at side s and the next corner.
void SideCorners(const cinema::HostPolygon& p, std::int32_t side, std::int32_t* from,
                 std::int32_t* to) {
  const std::int32_t corners[4] = {p.a, p.b, p.c, p.d};
  *from = corners[side];
  *to = corners[(side + 1) & 3];
}

// Compares counts only. Code that edits n-gons in place without changing the counts must call
// IndexNgons itself.
bool NgonIndexCurrent(const Geometry& g) {
  return g.ngonOfPolygon.size() == g.polygons.size() && g.ngonIndexed == g.ngons.size();
}

}  // namespace

void IndexNgons(Geometry& g) {
  // -1 marks a polygon that belongs to no n-gon.
  g.ngonOfPolygon.assign(g.polygons.size(), -1);
  const auto count = static_cast<std::int32_t>(g.polygons.size());
  // Raw n-gons may name polygons outside the count, or one polygon twice:
  // the first n-gon wins, as the builder's check found it.
  for (std::size_t k = 0; k < g.ngons.size(); ++k) {
    for (std::int32_t p : g.ngons[k].polygons) {
      if (p < 0 || p >= count) continue;
      std::int32_t& at = g.ngonOfPolygon[static_cast<std::size_t>(p)];
      if (at < 0) at = static_cast<std::int32_t>(k);
    }
  }
  g.ngonIndexed = g.ngons.size();
}

void AddNgon(Geometry& g, Ngon&& ngon) {
  // The index must be current before the append, because afterwards the counts are recorded as
  // matching and a stale index would go unnoticed.
  if (!NgonIndexCurrent(g)) IndexNgons(g);
  const auto k = static_cast<std::int32_t>(g.ngons.size());
  const auto count = static_cast<std::int32_t>(g.polygons.size());
  for (std::int32_t p : ngon.polygons) {
    if (p < 0 || p >= count) continue;
    std::int32_t& at = g.ngonOfPolygon[static_cast<std::size_t>(p)];
    if (at < 0) at = k;
  }
  g.ngons.push_back(std::move(ngon));
  g.ngonIndexed = g.ngons.size();
}

// Both polygons at a joined side must list their own code for it. For triangles (0, 1, 2) and (0,
// 2, 3) the inner codes are 3 and 4, which leaves the outline 0, 1, 5, 7. With code 3 alone, only
// the first triangle takes part and its sides 0-1-2 don't close.
bool MakeNgon(ObjectNode& object, const std::vector<std::int32_t>& inner, Ngon* out,
              std::string* reason) {
  const std::int32_t polygonCount = object.PolygonCount();
  std::set<std::int32_t> innerSet;
  std::set<std::int32_t> polygons;
  for (std::int32_t code : inner) {
    // Flag bits are stripped before the code is split into polygon and side.
    const std::int32_t clean = code & cinema::kEdgeCodeMask;
    if (code < 0 || clean / 4 >= polygonCount) {
      *reason =
          "edge code " + std::to_string(code) + " of " + std::to_string(polygonCount) + " polygons";
      return false;
    }
    innerSet.insert(clean);
    polygons.insert(clean / 4);
  }
  if (polygons.empty()) {
    *reason = "no inner edges";
    return false;
  }
  // The first n-gon holding one of the polygons, and in it the first of
  // them: the one a walk over the n-gons in order names.
  if (!NgonIndexCurrent(object.geometry)) IndexNgons(object.geometry);
  std::int32_t taken = -1;
  for (std::int32_t p : polygons) {
    const std::int32_t k = object.geometry.ngonOfPolygon[static_cast<std::size_t>(p)];
    // Keeps the lowest n-gon index among the polygons.
    if (k >= 0 && (taken < 0 || k < taken)) taken = k;
  }
  if (taken >= 0) {
    for (std::int32_t p : object.geometry.ngons[static_cast<std::size_t>(taken)].polygons) {
      if (polygons.count(p)) {
        *reason = "polygon " + std::to_string(p) + " is in an n-gon already";
        return false;
      }
    }
  }
  // Outline sides, directed from corner to corner, keyed by their start point.
  std::unordered_multimap<std::int32_t, std::int32_t> byStart;
  // The map has no fixed order, so this list makes the outlines start at the lowest unused code,
  // the same on every run.
  std::vector<std::int32_t> order;
  for (std::int32_t p : polygons) {
    const cinema::HostPolygon& poly = object.geometry.polygons[static_cast<std::size_t>(p)];
    for (std::int32_t side = 0; side < 4; ++side) {
      // A triangle repeats its third corner as the fourth, so side 2 has no length; side 3 then
      // runs from c back to a.
      if (side == 2 && poly.IsTriangle()) continue;
      const std::int32_t code = 4 * p + side;
      if (innerSet.count(code)) continue;
      std::int32_t from = 0;
      std::int32_t to = 0;
      SideCorners(poly, side, &from, &to);
      byStart.emplace(from, code);
      order.push_back(code);
    }
  }
  std::set<std::int32_t> used;
  Ngon ngon;
  ngon.polygons.assign(polygons.begin(), polygons.end());
  // One pass for each outline. A ring of polygons gives two, the outer border and the hole.
  for (std::int32_t start : order) {
    if (used.count(start)) continue;
    std::int32_t code = start;
    std::int32_t first = 0;
    std::int32_t to = 0;
    SideCorners(object.geometry.polygons[static_cast<std::size_t>(start / 4)], start & 3, &first,
                &to);
    for (;;) {
      used.insert(code);
      ngon.edges.push_back(code);
      // The loop closes when a side ends at the point where the outline began.
      if (to == first) break;
      std::int32_t nextCode = -1;
      const auto range = byStart.equal_range(to);
      for (auto it = range.first; it != range.second; ++it) {
        // Several sides may start at one point where outlines touch; the first unused one is
        // taken.
        if (!used.count(it->second)) {
          nextCode = it->second;
          break;
        }
      }
      if (nextCode < 0) {
        *reason = "the sides do not close into an outline";
        return false;
      }
      std::int32_t from = 0;
      code = nextCode;
      SideCorners(object.geometry.polygons[static_cast<std::size_t>(code / 4)], code & 3, &from,
                  &to);
    }
    // The flag on the last code separates the outlines, which share one list.
    ngon.edges.back() |= cinema::kEdgeOutlineEnd;
  }
  *out = std::move(ngon);
  return true;
}

// Only the inner edges are used; outer edges, polygons and points are ignored because MakeNgon
// derives the outline from the object's own geometry. A zero count passes this check, even with a
// null pointer, and is refused by MakeNgon as having no inner edges.
bool NgonBuilder::BuildNgon(const std::int32_t* innerEdges, std::int32_t innerCount,
                            const std::int32_t*, std::int32_t, const cinema::HostPolygon*,
                            const maxon::HVec3*) {
  if (!owner_->HasPolygons() || innerCount < 0 || (innerCount > 0 && !innerEdges)) {
    owner_->Log("build n-gon refused: bad arguments");
    return false;
  }
  std::vector<std::int32_t> inner(innerEdges, innerEdges + innerCount);
  Ngon ngon;
  std::string reason;
  if (!MakeNgon(*owner_, inner, &ngon, &reason)) {
    owner_->Log("build n-gon refused: " + reason);
    return false;
  }
  AddNgon(owner_->geometry, std::move(ngon));
  owner_->SetDirty(cinema::kDirtyData);
  return true;
}

// Nothing is pending here, since BuildNgon stores each n-gon at once; the call is only logged.
void NgonBuilder::Finish() {
  owner_->Log("n-gon store finish");
}

// The value is kept and logged but has no effect on how BuildNgon works.
void NgonBuilder::SetFlags(std::int32_t value) {
  flags = value;
  owner_->Log("n-gon store flags " + std::to_string(value));
}

}  // namespace headless
