#pragma once
// The model's points table: point records, the incidence entries between
// points and element positions, and UV entries. Its stream form (points and
// UV entries; the incidence is rebuilt, never stored) is part of the model
// stream.
#include <climits>
#include <cmath>
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/MemBlock.h"
#include "cell/PntTopo.h"

class Element;

// The UV range rule every reader and check applies to a run of entries:
// empty (count 0, wherever it starts), or inside a table of entryCount
// entries. Negative counts and negative starts of non-empty runs are refused.
inline bool UvRangeFits(std::int32_t first, std::int32_t count, std::int32_t entryCount) {
  if (count == 0) return true;
  return count > 0 && first >= 0 && std::int64_t{first} + count <= entryCount;
}

// One model point. Only the position is geometry; the rest is the model's
// bookkeeping, which the segments set for new points.
template <class T>
struct Pnt {
  T x, y, z;
  // -1 unchanged copy of its origin, 1 moved by an edit, 2 new point.
  std::int32_t state;
  // Point of the loaded base model it descends from; -1 none.
  std::int32_t origin;
  std::int32_t firstTopo;
  std::int32_t topoCount;
  std::int32_t firstUv;
  std::int32_t uvCount;

  // A point made outside an index remap.
  static Pnt New(T px, T py, T pz) { return {px, py, pz, 2, -1, -1, 0, -1, 0}; }
};

// One UV entry of a point: UV map index and coordinates.
template <class T>
struct PntUv {
  std::int32_t map;
  T u, v;

  // Stored as u, v, then the map index (20 bytes for doubles).
  bool Read(MemReader& reader) {
    return reader.Read(&u, sizeof u) && reader.Read(&v, sizeof v) && reader.Read(&map, sizeof map);
  }
  bool Write(MemWriter& writer) const {
    return writer.Write(&u, sizeof u) && writer.Write(&v, sizeof v) &&
           writer.Write(&map, sizeof map);
  }
};

template <class T>
class Points {
 public:
  // Stored sizes: x, y, z, firstUv, uvCount; u, v, map.
  static constexpr std::uint64_t kPointBytes = 3 * sizeof(T) + 8;
  static constexpr std::uint64_t kUvBytes = 2 * sizeof(T) + 4;

  Points() = default;
  // The merged table of two models: a's point records, then b's, without
  // UV entries (each range (-1, 0)); a's incidence, then b's, whose element
  // indices move up by elemShift, point indices by a's point count and
  // first entries by a's incidence count. A table that cannot grow stays
  // empty.
  Points(const Points& a, const Points& b, std::int32_t elemShift) {
    const std::int64_t n = std::int64_t{a.points.GetCount()} + b.points.GetCount();
    const std::int64_t m = std::int64_t{a.topo.GetCount()} + b.topo.GetCount();
    if (n > INT32_MAX || m > INT32_MAX || !points.SetCount(static_cast<std::int32_t>(n)) ||
        !topo.SetCount(static_cast<std::int32_t>(m))) {
      points.Clear();
      topo.Clear();
      return;
    }
    const std::int32_t pa = a.points.GetCount();
    const std::int32_t ta = a.topo.GetCount();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(n); ++i) {
      Pnt<T>& p = points[i];
      p = i < pa ? a.points[i] : b.points[i - pa];
      if (i >= pa && p.firstTopo >= 0) p.firstTopo += ta;
      p.firstUv = -1;
      p.uvCount = 0;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(m); ++i) {
      topo[i] = i < ta ? a.topo[i] : b.topo[i - ta];
      if (i < ta) continue;
      if (topo[i].elemI >= 0) topo[i].elemI += elemShift;
      if (topo[i].auxI >= 0) topo[i].auxI += pa;
    }
  }
  Points(const Points&) = delete;
  Points& operator=(const Points&) = delete;
  virtual ~Points() = default;

  std::int32_t GetCount() const { return points.GetCount(); }
  // The incidence entries of a point, {first, count}; empty when the point
  // or its run lies outside the tables (a read model, no incidence built).
  Interval TopoRun(std::int32_t point) const {
    if (point < 0 || point >= points.GetCount()) return Interval{0, 0};
    const Pnt<T>& p = points[point];
    if (p.topoCount <= 0 || !UvRangeFits(p.firstTopo, p.topoCount, topo.GetCount()))
      return Interval{0, 0};
    return Interval{p.firstTopo, p.topoCount};
  }
  // The position in topo of the point's entry for control point pntI of the
  // edge, or -1.
  std::int32_t FindTopoEntry(std::int32_t point, const PntTopo& at) const {
    const Interval run = TopoRun(point);
    for (std::int32_t k = run.first; k < run.first + run.count; ++k) {
      const PntTopo& t = topo[k];
      if (t.elemI == at.elemI && t.loopI == at.loopI && t.edgI == at.edgI && t.pntI == at.pntI)
        return k;
    }
    return -1;
  }

  // Each array becomes a copy of the source's.
  void CopyFrom(const Points& source) {
    points.Assign(source.points);
    uvs.Assign(source.uvs);
    topo.Assign(source.topo);
  }

  // int32 N, N point records, int32 M, M UV entries. The version is not
  // used.
  bool Write(MemWriter& writer) const {
    const std::int32_t n = points.GetCount();
    if (!writer.Write(&n, sizeof n)) return false;
    for (const Pnt<T>& p : points) {
      if (!writer.Write(&p.x, sizeof p.x) || !writer.Write(&p.y, sizeof p.y) ||
          !writer.Write(&p.z, sizeof p.z) || !writer.Write(&p.firstUv, sizeof p.firstUv) ||
          !writer.Write(&p.uvCount, sizeof p.uvCount))
        return false;
    }
    const std::int32_t m = uvs.GetCount();
    if (!writer.Write(&m, sizeof m)) return false;
    for (const PntUv<T>& e : uvs)
      if (!e.Write(writer)) return false;
    return true;
  }

  // Appends the stored points (each a new point: state 2, no origin, no
  // incidence) and UV entries. A negative count, or one the bytes left
  // cannot hold, fails before anything is allocated; so do a point whose
  // UV run does not lie inside the entries read and a coordinate that is not
  // finite (no geometry can be made through it). What was read before a
  // failure stays.
  bool Read(MemReader& reader, double /*version*/) {
    std::int32_t n = 0;
    if (!reader.Read(&n, sizeof n)) return false;
    if (n < 0 || static_cast<std::uint64_t>(n) * kPointBytes > reader.Remaining()) return false;
    const std::int32_t p0 = points.GetCount();
    if (std::int64_t{p0} + n > INT32_MAX || !points.SetCount(p0 + n)) return false;
    for (std::int32_t i = 0; i < n; ++i) {
      Pnt<T>& p = points[p0 + i];
      p = Pnt<T>::New(0, 0, 0);
      if (!reader.Read(&p.x, sizeof p.x) || !reader.Read(&p.y, sizeof p.y) ||
          !reader.Read(&p.z, sizeof p.z) || !reader.Read(&p.firstUv, sizeof p.firstUv) ||
          !reader.Read(&p.uvCount, sizeof p.uvCount) || !std::isfinite(p.x) ||
          !std::isfinite(p.y) || !std::isfinite(p.z)) {
        points.SetCount(p0 + i);
        return false;
      }
    }
    std::int32_t m = 0;
    if (!reader.Read(&m, sizeof m)) return false;
    if (m < 0 || static_cast<std::uint64_t>(m) * kUvBytes > reader.Remaining()) return false;
    const std::int32_t u0 = uvs.GetCount();
    if (std::int64_t{u0} + m > INT32_MAX || !uvs.SetCount(u0 + m)) return false;
    for (std::int32_t i = 0; i < m; ++i) {
      if (!uvs[u0 + i].Read(reader)) {
        uvs.SetCount(u0 + i);
        return false;
      }
    }
    for (std::int32_t i = p0; i < points.GetCount(); ++i)
      if (!UvRangeFits(points[i].firstUv, points[i].uvCount, uvs.GetCount())) return false;
    return true;
  }

  // The point and incidence ranges lie inside their arrays, no point has two
  // UV entries of one map, and a non-empty incidence array has one entry per
  // position of the elements. Defined with the elements, for doubles.
  bool CheckUvRanges(const Container<Element>& elements) const;

  DynamicArray<Pnt<T>> points;
  // Filled by the model's incidence build; entries of a point are
  // contiguous, auxI the point index.
  DynamicArray<PntTopo> topo;
  DynamicArray<PntUv<T>> uvs;
};

template <>
bool Points<double>::CheckUvRanges(const Container<Element>& elements) const;
