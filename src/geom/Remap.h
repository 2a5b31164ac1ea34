#pragma once
// Index maps between a source model and a result model: the result's points
// table, the source's, and for every source point its result point.
//
// Two uses share the record. The segments' own renumbering (RemapPoints)
// builds it from (target, source) and ResetMap: -1 = not mapped yet. An
// edit's remap (Apply) builds it with a mode: kNotReferenced = the source
// point is not referenced, -1 = referenced and still to be made in the
// target, 0 or more = its target point.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/Vec3.h"
#include "geom/Points.h"

class Element;
struct PntTopo;
template <class T>
class PRef;

// Clusters of source points that merge into one: per source point its
// cluster (-1 not merged), the clusters as runs of members, the members.
// The representative of a cluster is its first member.
struct PointMergeTable {
  // The representative of source point s: s itself when not merged, -1
  // when the table is inconsistent there.
  std::int32_t Representative(std::int32_t s) const;
  bool IsMerged(std::int32_t s) const {
    return s >= 0 && s < pointMap.GetCount() && pointMap[s] >= 0;
  }

  DynamicArray<std::int32_t> pointMap;
  DynamicArray<Interval> clusters;
  DynamicArray<std::int32_t> members;
};

class Remap {
 public:
  static constexpr std::int32_t kNotReferenced = INT32_MAX;
  // Flag of Apply: temporary numbers of kind-3 references are renumbered
  // densely, in order of first appearance, before use.
  static constexpr int kRenumberTemporaries = 2;

  Remap() = default;
  Remap(Points<double>* target, const Points<double>* source) : target(target), source(source) {}
  // Mode 0: every source point unreferenced. Mode 1: the same, then every
  // target point with an origin maps that origin onto itself (the source is
  // the loaded base model). Other modes, or no source: an empty map.
  Remap(Points<double>* target, const Points<double>* source, std::int32_t mode,
        const PointMergeTable* merge);
  Remap(const Remap&) = delete;
  Remap& operator=(const Remap&) = delete;
  virtual ~Remap() = default;

  // One -1 entry per source point.
  void ResetMap() {
    std::int32_t n = source ? source->GetCount() : 0;
    pointMap.SetCount(n);
    for (std::int32_t i = 0; i < n; ++i) pointMap[i] = -1;
  }

  // Turns the point references of elements [first, end) into points of the
  // target by their kind; with a source element list and uvMaps > 0 each
  // element first takes the UV remap of the source element its srcI names.
  // Leaves the target's incidence empty. Defined with the elements.
  void Apply(Container<Element>& elements, std::int32_t first, const Container<Element>* sources,
             std::int32_t uvMaps, int flags);
  // Maps the reference at the cursor (and its twin) into the target.
  void MapRef(Element& element, const PntTopo& at);
  // The same for a reference and twin (or null) already looked up.
  void MapRefs(Element& element, const PntTopo& at, PRef<double>& r, PRef<double>* twin);

  // The target point of source point s, made at pos (or the source point's
  // position) when the map holds -1. kNotReferenced for a point that was not
  // counted or lies outside the map.
  std::int32_t MapPoint(std::int32_t s, const Vec3<double>* pos);
  // The reference's own entries, then the source point's entries of maps not
  // among them, appended to the target's; (-1, 0) when nothing was appended.
  Interval MergeUv(Interval own, Interval pointRange);
  // The table's capacity becomes at least pointCapacity points and
  // uvCapacity UV entries; counts stay.
  static bool Reserve(Points<double>& table, std::int32_t pointCapacity, std::int32_t uvCapacity);

  std::int32_t mode = 0;
  Points<double>* target = nullptr;
  const Points<double>* source = nullptr;
  const PointMergeTable* merge = nullptr;
  DynamicArray<std::int32_t> pointMap;

 private:
  // Where the placeholders of the temporary numbers start in the target.
  std::int32_t tempBase = 0;
  std::int32_t tempCount = 0;
  // Appends a run of source UV entries (clipped to the source's list) to
  // the target's; the run appended.
  Interval AppendSourceUvs(Interval run);
};
