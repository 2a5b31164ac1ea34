#pragma once
// Boxes filed for "which boxes lie near this one" queries: the common box
// of a list and square cells hashed over its two longest axes.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/Vec2.h"
#include "geom/Box3.h"

// Fibonacci hashing of a cell: neighbouring cells land far apart.
inline std::uint32_t CellHomeSlot(std::int64_t key, std::uint32_t mask) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >>
                                    32) &
         mask;
}

// The common box of the valid boxes among box(0) .. box(n - 1); false
// when there is none.
template <class F>
bool CommonBox(std::int32_t n, F& box, Box3<double>& all) {
  bool any = false;
  for (std::int32_t i = 0; i < n; ++i) {
    const Box3<double>* b = box(i);
    if (b == nullptr || !b->IsValid()) continue;
    if (!any) all = *b;
    any = true;
    for (int k = 0; k < 3; ++k) {
      all.min[k] = all.min[k] < b->min[k] ? all.min[k] : b->min[k];
      all.max[k] = all.max[k] > b->max[k] ? all.max[k] : b->max[k];
    }
  }
  return any;
}

// Boxes filed in square cells over the two longest axes of their common
// box, the cells hashed (only those boxes meet are kept), about as wide as
// the boxes: a query box meets only the boxes of the cells it spans, which
// for boxes strung along a boundary are a few, where bands along one axis
// hold every box of the boundary's stretches across them. Candidates come
// ascending and without repeats; every box within tol (the tolerance the
// cells were built with, or less) of the query box is among them. Refused
// when the boxes fill too many cells at any width tried, and a query
// spanning more cells than are filled.
struct BoxCells {
  // Over n boxes: box(i) answers box i or null (left out).
  template <class F>
  bool Build(std::int32_t n, F&& box, double tol);
  // The candidates near query, ascending, into out (cleared first); false
  // when the query spans too many cells.
  bool Collect(const Box3<double>& query, double tol, DynamicArray<std::int32_t>& out) const;

  int axes[2] = {0, 1};
  double lo[2] = {0, 0};
  double width = 0;
  double builtTol = -1;
  std::int32_t boxCount = 0;
  std::int32_t filled = 0;
  // Per slot of the hash table: its cell (x in the high half), -1 when
  // empty, and its run of members.
  DynamicArray<std::int64_t> keys;
  DynamicArray<Interval> runs;
  DynamicArray<std::int32_t> members;
  // A bit per 4 x 4 tile of cells, set where a cell of it is filled: most
  // queries of another boundary meet no filled cell, and the bits (small
  // enough to stay cached) answer those without the table. tileColumns 0
  // without bits.
  std::int32_t tileColumns = 0, tileRows = 0;
  DynamicArray<std::uint64_t> tileBits;

  // The cell of v along axis k, clamped (not a number to the first): the
  // order of values is kept. Truncation is the floor above 0.
  std::int32_t Cell(int k, double v) const {
    const double c = (v - lo[k]) / width;
    if (!(c > 0)) return 0;
    return c < 1073741824.0 ? static_cast<std::int32_t>(c) : 1073741824;
  }
  std::int32_t Slot(std::int64_t key) const;
  // The tile bits from each box's cell ranges (x then y, -1 for a box left
  // out); none when they would take more than the table.
  void FileTiles(const DynamicArray<Vec2<std::int32_t>>& spans);
  // The slot of key, taken when new; -1 when the table is full.
  std::int32_t Take(std::int64_t key);
};

// The candidates in out (any order, repeats allowed) of boxCount boxes,
// ascending and once each.
void AscendingOnce(DynamicArray<std::int32_t>& out, std::int32_t boxCount);

template <class F>
bool BoxCells::Build(std::int32_t n, F&& box, double tol) {
  filled = 0;
  width = 0;
  tileColumns = tileRows = 0;
  tileBits.Clear();
  builtTol = tol;
  boxCount = n;
  keys.Clear();
  runs.Clear();
  members.Clear();
  Box3<double> all;
  DynamicArray<double> sizes;
  if (!CommonBox(n, box, all) || !(tol >= 0)) return false;
  const Vec3<double> size = all.max - all.min;
  int small = 0;
  for (int k = 1; k < 3; ++k)
    if (size[k] < size[small]) small = k;
  axes[0] = small == 0 ? 1 : 0;
  axes[1] = small == 2 ? 1 : 2;
  for (int k = 0; k < 2; ++k) lo[k] = all.min[axes[k]] - tol;
  for (std::int32_t i = 0; i < n; ++i) {
    const Box3<double>* b = box(i);
    if (b == nullptr || !b->IsValid()) continue;
    const double e0 = b->max[axes[0]] - b->min[axes[0]], e1 = b->max[axes[1]] - b->min[axes[1]];
    if (!sizes.Add((e0 > e1 ? e0 : e1) + 2 * tol, n)) return false;
  }
  // From the median box's size up, doubling while the boxes fill more
  // than eight slots each on average.
  std::nth_element(sizes.begin(), sizes.begin() + sizes.GetCount() / 2, sizes.end());
  const double reach = size[axes[0]] > size[axes[1]] ? size[axes[0]] : size[axes[1]];
  width = sizes[sizes.GetCount() / 2];
  if (!(width > reach * 1e-6)) width = reach * 1e-6;
  if (!(width > 0) || !std::isfinite(width)) return false;
  std::int64_t slots = 0;
  for (int tries = 0;; ++tries, width *= 2) {
    if (tries == 8 || !((reach + 2 * tol) / width < 1e9)) {
      width = 0;
      return false;
    }
    slots = 0;
    for (std::int32_t i = 0; i < n && slots <= 8 * std::int64_t{n}; ++i) {
      const Box3<double>* b = box(i);
      if (b == nullptr || !b->IsValid()) continue;
      std::int64_t cells = 1;
      for (int k = 0; k < 2; ++k)
        cells *= Cell(k, b->max[axes[k]] + tol) - Cell(k, b->min[axes[k]] - tol) + 1;
      slots += cells;
    }
    if (slots <= 8 * std::int64_t{n}) break;
  }
  if (slots > INT32_MAX / 4) {
    width = 0;
    return false;
  }
  std::int32_t table = 64;
  while (table < 2 * slots) table *= 2;
  // Each box's cell ranges, x then y, -1 for a box left out.
  DynamicArray<Vec2<std::int32_t>> spans;
  if (!keys.SetCount(table) || !runs.SetCount(table) ||
      !members.SetCount(static_cast<std::int32_t>(slots)) || !spans.SetCount(2 * n)) {
    width = 0;
    return false;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    const Box3<double>* b = box(i);
    if (b == nullptr || !b->IsValid()) {
      spans[2 * i] = {-1, -1};
      continue;
    }
    spans[2 * i] = {Cell(0, b->min[axes[0]] - tol), Cell(0, b->max[axes[0]] + tol)};
    spans[2 * i + 1] = {Cell(1, b->min[axes[1]] - tol), Cell(1, b->max[axes[1]] + tol)};
  }
  for (std::int64_t& k : keys) k = -1;
  for (Interval& r : runs) r = {0, 0};
  // Counts with each (box, cell) entry's slot kept, running sums, then the
  // members in ascending order from the kept slots.
  DynamicArray<std::int32_t> slotOf;
  if (!slotOf.SetCount(static_cast<std::int32_t>(slots))) {
    width = 0;
    return false;
  }
  std::int32_t entry = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const Vec2<std::int32_t> sx = spans[2 * i], sy = spans[2 * i + 1];
    if (sx.x < 0) continue;
    for (std::int32_t x = sx.x; x <= sx.y; ++x)
      for (std::int32_t y = sy.x; y <= sy.y; ++y) {
        const std::int32_t at = Take(std::int64_t{x} << 32 | static_cast<std::uint32_t>(y));
        if (at < 0) {
          width = 0;
          return false;
        }
        ++runs[at].count;
        slotOf[entry++] = at;
      }
  }
  FileTiles(spans);
  std::int32_t sum = 0;
  for (Interval& r : runs) {
    r.first = sum;
    sum += r.count;
    r.count = 0;
  }
  entry = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const Vec2<std::int32_t> sx = spans[2 * i], sy = spans[2 * i + 1];
    if (sx.x < 0) continue;
    const std::int64_t cells = (std::int64_t{sx.y} - sx.x + 1) * (std::int64_t{sy.y} - sy.x + 1);
    for (std::int64_t c = 0; c < cells; ++c) {
      Interval& r = runs[slotOf[entry++]];
      members[r.first + r.count++] = i;
    }
  }
  return true;
}
