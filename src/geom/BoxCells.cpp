/*
 * Answers which filed boxes may lie near a query box, through an open-addressed hash table of
 * cells. Build takes slots with Take and then has FileTiles set the coarse bits; Collect turns a
 * query into a range of cells, finds each with Slot and gathers their runs of members. A box
 * spanning several cells turns up repeatedly, so AscendingOnce orders and thins the list. The
 * table length must be a power of two, since probing wraps with a mask.
 */
#include "geom/BoxCells.h"

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"

// Indices must lie in 0 .. boxCount - 1, as they address the mark buffer directly.
void AscendingOnce(DynamicArray<std::int32_t>& out, std::int32_t boxCount) {
  // Sorted, or marked and read off in order between the least and the
  // greatest index marked where they fill much of that range (a range far
  // wider than the list would make each query walk all boxes). Plain
  // indices: the library sort gives the same order as any other.
  std::int32_t lo = boxCount, hi = -1;
  for (std::int32_t i : out) {
    lo = std::min(lo, i);
    hi = std::max(hi, i);
  }
  const std::int64_t span = std::int64_t{hi} - lo + 1;
  // For 100 entries the marks serve a span of up to 1600; at 1601 the list is sorted.
  if (out.GetCount() <= 64 || span > 16 * std::int64_t{out.GetCount()}) {
    std::sort(out.begin(), out.begin() + out.GetCount());
    // n never passes k, so the list is thinned in place: 3 3 5 becomes 3 5.
    std::int32_t n = 0;
    for (std::int32_t k = 0; k < out.GetCount(); ++k)
      if (n == 0 || out[n - 1] != out[k]) out[n++] = out[k];
    out.SetCount(n);
    return;
  }
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> markScratch;
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> markHold = markScratch->Take();
  DynamicArray<std::uint8_t>& mark = markHold->buffer;
  // The buffer outlives the call, so only a newly grown tail is zeroed; the older part is relied
  // on to be 0 already, which holds because the read-off loop clears each mark it meets.
  if (mark.GetCount() < boxCount) {
    const std::int32_t old = mark.GetCount();
    if (!mark.SetCount(boxCount)) return out.Clear();
    for (std::int32_t i = old; i < boxCount; ++i) mark[i] = 0;
  }
  for (std::int32_t i : out) mark[i] = 1;
  out.Clear();
  for (std::int32_t i = lo; i <= hi; ++i) {
    if (mark[i] == 0) continue;
    mark[i] = 0;
    out.Add(i);
  }
}

void BoxCells::FileTiles(const DynamicArray<Vec2<std::int32_t>>& spans) {
  std::int32_t top[2] = {-1, -1};
  for (std::int32_t i = 0; i + 1 < spans.GetCount(); i += 2) {
    if (spans[i].x < 0) continue;
    top[0] = std::max(top[0], spans[i].y);
    top[1] = std::max(top[1], spans[i + 1].y);
  }
  if (top[0] < 0) return;
  const std::int64_t columns = top[0] / 4 + 1, rows = top[1] / 4 + 1;
  const std::int64_t words = (columns * rows + 63) / 64;
  // A table of 64 slots allows 8 words, or 512 tiles. Past that limit tileColumns stays 0 and Slot
  // goes straight to the table.
  if (words > keys.GetCount() / 8 || !tileBits.SetCount(static_cast<std::int32_t>(words))) return;
  for (std::uint64_t& w : tileBits) w = 0;
  tileColumns = static_cast<std::int32_t>(columns);
  tileRows = static_cast<std::int32_t>(rows);
  for (std::int32_t i = 0; i + 1 < spans.GetCount(); i += 2) {
    if (spans[i].x < 0) continue;
    for (std::int32_t x = spans[i].x / 4; x <= spans[i].y / 4; ++x)
      for (std::int32_t y = spans[i + 1].x / 4; y <= spans[i + 1].y / 4; ++y) {
        const std::int64_t bit = std::int64_t{x} * tileRows + y;
        tileBits[static_cast<std::int32_t>(bit / 64)] |= std::uint64_t{1} << (bit % 64);
      }
  }
}

std::int32_t BoxCells::Slot(std::int64_t key) const {
  const std::int32_t n = keys.GetCount();
  if (n == 0) return -1;
  if (tileColumns > 0) {
    const std::int64_t x = key >> 32, y = key & 0xffffffff;
    // Refused before bit is computed: a y tile past tileRows would otherwise land on a bit of the
    // next column.
    if (x / 4 >= tileColumns || y / 4 >= tileRows) return -1;
    const std::int64_t bit = x / 4 * tileRows + y / 4;
    if ((tileBits[static_cast<std::int32_t>(bit / 64)] >> (bit % 64) & 1) == 0) return -1;
  }
  const auto mask = static_cast<std::uint32_t>(n - 1);
  std::uint32_t at = CellHomeSlot(key, mask);
  for (std::int32_t probe = 0; probe < n; ++probe, at = (at + 1) & mask) {
    const std::int64_t k = keys[static_cast<std::int32_t>(at)];
    if (k == key) return static_cast<std::int32_t>(at);
    // Take fills the first empty slot on a key's path and slots are not freed singly, so an empty
    // one means the key was not filed.
    if (k < 0) return -1;
  }
  return -1;
}

// Must probe exactly as Slot does, or Slot would miss keys placed here. filled counts distinct
// cells, not calls.
std::int32_t BoxCells::Take(std::int64_t key) {
  const std::int32_t n = keys.GetCount();
  if (n == 0) return -1;
  const auto mask = static_cast<std::uint32_t>(n - 1);
  std::uint32_t at = CellHomeSlot(key, mask);
  for (std::int32_t probe = 0; probe < n; ++probe, at = (at + 1) & mask) {
    std::int64_t& k = keys[static_cast<std::int32_t>(at)];
    if (k == key) return static_cast<std::int32_t>(at);
    if (k < 0) {
      k = key;
      ++filled;
      return static_cast<std::int32_t>(at);
    }
  }
  return -1;
}

bool BoxCells::Collect(const Box3<double>& query, double tol,
                       DynamicArray<std::int32_t>& out) const {
  out.Clear();
  if (!(width > 0) || !query.IsValid()) return false;
  const std::int32_t x0 = Cell(0, query.min[axes[0]] - tol), x1 = Cell(0, query.max[axes[0]] + tol);
  const std::int32_t y0 = Cell(1, query.min[axes[1]] - tol), y1 = Cell(1, query.max[axes[1]] + tol);
  const std::int64_t span = (std::int64_t{x1} - x0 + 1) * (std::int64_t{y1} - y0 + 1);
  // Up to 16 cells are looked up regardless; 5 x 4 cells with only 19 filled are refused, leaving
  // out empty.
  if (span > 16 && span > filled) return false;
  std::int32_t met = 0;
  for (std::int32_t x = x0; x <= x1; ++x)
    for (std::int32_t y = y0; y <= y1; ++y) {
      const std::int32_t at = Slot(std::int64_t{x} << 32 | static_cast<std::uint32_t>(y));
      if (at < 0) continue;
      const Interval r = runs[at];
      for (std::int32_t m = r.first; m < r.first + r.count; ++m) out.Add(members[m]);
      ++met;
    }
  // One cell is ascending already.
  if (met > 1) AscendingOnce(out, boxCount);
  return true;
}
