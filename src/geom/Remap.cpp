/*
 * Carries points and their UV entries from a source table into a target table. The constructor
 * fills pointMap with marks, and MapPoint turns a -1 mark into a new target point and stores its
 * index, so later references to the same source point share that point. Entries still at
 * kNotReferenced have to be set to -1 before MapPoint will make a point for them. UV runs are
 * appended at the end of the target's list, so a run stays contiguous as long as nothing else
 * appends meanwhile.
 */
#include "geom/Remap.h"

// With pointMap[s] = 2 and clusters[2] = {4, 3} the result is members[4]. Just the run's first
// member is read, so its end is not checked against members.
std::int32_t PointMergeTable::Representative(std::int32_t s) const {
  if (!IsMerged(s)) return s;
  const std::int32_t c = pointMap[s];
  if (c >= clusters.GetCount()) return -1;
  const Interval run = clusters[c];
  if (run.count <= 0 || run.first < 0 || run.first >= members.GetCount()) return -1;
  return members[run.first];
}

Remap::Remap(Points<double>* target, const Points<double>* source, std::int32_t mode,
             const PointMergeTable* merge)
    : mode(mode), target(target), source(source), merge(merge) {
  if (source == nullptr || (mode != 0 && mode != 1)) return;
  const std::int32_t n = source->GetCount();
  if (!pointMap.SetCount(n)) return;
  for (std::int32_t& m : pointMap) m = kNotReferenced;
  if (mode != 1 || target == nullptr) return;
  for (std::int32_t i = 0; i < target->GetCount(); ++i) {
    const std::int32_t o = target->points[i].origin;
    // When two target points name the same origin, the later index wins.
    if (o >= 0 && o < n) pointMap[o] = i;
  }
}

bool Remap::Reserve(Points<double>& table, std::int32_t pointCapacity, std::int32_t uvCapacity) {
  const std::int32_t np = table.points.GetCount();
  const std::int32_t nu = table.uvs.GetCount();
  bool ok = true;
  // Raising the count and then setting it back leaves the larger capacity behind with the old
  // count.
  if (pointCapacity > table.points.GetCapacity()) ok = table.points.SetCount(pointCapacity) && ok;
  table.points.SetCount(np);
  if (uvCapacity > table.uvs.GetCapacity()) ok = table.uvs.SetCount(uvCapacity) && ok;
  table.uvs.SetCount(nu);
  return ok;
}

Interval Remap::AppendSourceUvs(Interval run) {
  Interval out{-1, 0};
  if (source == nullptr || target == nullptr || run.count <= 0 || run.first < 0) return out;
  const std::int32_t total = source->uvs.GetCount();
  const std::int32_t first = target->uvs.GetCount();
  // The sum is formed in 64 bits because first + count of a damaged run can exceed 32 bits.
  for (std::int64_t i = run.first; i < std::int64_t{run.first} + run.count && i < total; ++i) {
    if (!target->uvs.Add(source->uvs[static_cast<std::int32_t>(i)])) break;
    ++out.count;
  }
  if (out.count > 0) out.first = first;
  return out;
}

std::int32_t Remap::MapPoint(std::int32_t s, const Vec3<double>* pos) {
  if (s < 0 || s >= pointMap.GetCount() || source == nullptr || target == nullptr)
    return kNotReferenced;
  if (pointMap[s] == -1) {
    const Pnt<double>& sp = source->points[s];
    Pnt<double> p = sp;
    if (pos != nullptr) {
      p.x = pos->x;
      p.y = pos->y;
      p.z = pos->z;
    }
    p.origin = sp.origin >= 0 ? sp.origin : -1;
    p.state = pos != nullptr ? 1 : (sp.origin >= 0 ? -1 : 2);
    p.firstTopo = -1;
    p.topoCount = 0;
    p.firstUv = -1;
    p.uvCount = 0;
    const std::int32_t t = target->GetCount();
    if (!target->points.Add(p)) return kNotReferenced;
    // Stored after Add has succeeded, so a failed append leaves -1 and a later call tries again.
    pointMap[s] = t;
    if (merge == nullptr || !merge->IsMerged(s)) {
      const Interval uv = AppendSourceUvs(Interval{sp.firstUv, sp.uvCount});
      target->points[t].firstUv = uv.first;
      target->points[t].uvCount = uv.count;
    }
  }
  return pointMap[s];
}

Interval Remap::MergeUv(Interval own, Interval pointRange) {
  Interval out = AppendSourceUvs(own);
  // Counted back from the end, since out.first is -1 when own added nothing: 12 entries after
  // appending 2 give 10.
  const std::int32_t first = target != nullptr ? target->uvs.GetCount() - out.count : -1;
  if (source == nullptr || target == nullptr || pointRange.count <= 0 || pointRange.first < 0)
    return out;
  const std::int32_t total = source->uvs.GetCount();
  for (std::int64_t i = pointRange.first;
       i < std::int64_t{pointRange.first} + pointRange.count && i < total; ++i) {
    const PntUv<double>& e = source->uvs[static_cast<std::int32_t>(i)];
    bool present = false;
    // The comparison covers entries added by this loop too, so the first entry of a map wins and
    // the reference's own come before the point's.
    for (std::int32_t k = 0; k < out.count; ++k)
      if (target->uvs[first + k].map == e.map) present = true;
    if (present || !target->uvs.Add(e)) continue;
    ++out.count;
  }
  out.first = out.count > 0 ? first : -1;
  return out;
}
