#pragma once
// One parameter range of a segment's range tree: its ends with points and
// first derivatives, the chord sphere and the oriented box. The 2D twin uses
// BRay2, Bubble2 and SegObb2.
#include <cstdint>

#include "base/BRay3.h"
#include "geom/Bubble3.h"
#include "geom/IndexIter.h"
#include "geom/RecordArray.h"
#include "geom/SegObb3.h"
#include "geom/Vpt.h"

template <class T, class V = Vec3<T>, class R = BRay3<T>, class S = Bubble3<T>,
          class O = SegObb3<T>>
struct SegRange {
  T t0 = 0;
  T t1 = 0;
  // Curve point and first derivative (not normalised) at t0 and at t1.
  R startRay{};
  R endRay{};
  // Centre the chord's midpoint, radius half the chord.
  S bubble;
  // 1 while obb is still to be made from the two rays (SegRanges makes it
  // on first access). Before the box, beside the members a build writes.
  std::uint8_t obbLater = 0;
  O obb;

  // Debug drawing: the oriented box's triangle and feet, or the chord
  // without one, as dotted screen lines in the given colour.
  static void DrawDebug(const SegRange& r, Vpt<T>& vpt, int colour, T scale) {
    auto line = [&](const V& a, const V& b) {
      vpt.DrawDottedLine2D(4, 0, colour, vpt.WorldToScreen(a * scale),
                           vpt.WorldToScreen(b * scale));
    };
    if (r.obb.valid) {
      line(r.obb.start, r.obb.end);
      line(r.obb.end, r.obb.apex);
      line(r.obb.apex, r.obb.start);
      line(r.obb.footStart, r.obb.end);
      line(r.obb.footEnd, r.obb.apex);
    } else {
      line(r.startRay.origin, r.endRay.origin);
    }
  }
};

// The ranges of a segment's tree. A range added by AddInPlace may leave its
// oriented box for later (obbLater): most ranges never come near a query's
// other curve, and the box is made from the two end rays the first time the
// range is read here, so every reader sees it made. Reading therefore writes;
// like the tree, the array serves one thread at a time.
//
// Clear keeps the records made: a segment's tree is built again after every
// change, and filling the records of the last build in place spares making
// each record (hundreds of bytes, most of them the box) anew.
template <class X>
class SegRanges {
 public:
  SegRanges() = default;
  SegRanges(const SegRanges&) = delete;
  SegRanges& operator=(const SegRanges&) = delete;

  void Clear() { used = 0; }
  bool Reserve(std::int32_t n) { return records.Reserve(n); }
  bool Add(const X& record, std::int32_t step = 0) {
    if (used < records.GetCount()) {
      records[used++] = record;
      return true;
    }
    if (!records.Add(record, step)) return false;
    ++used;
    return true;
  }
  // A record to fill where it stays, null when the reserved room is full:
  // a default-made one (see RecordArray::AddInPlace) or one of an earlier
  // build, whose every member the caller sets or marks for remaking.
  X* AddInPlace() {
    if (used < records.GetCount()) return &records[used++];
    X* r = records.AddInPlace();
    if (r != nullptr) ++used;
    return r;
  }

  std::int32_t GetCount() const { return used; }
  std::int32_t GetCapacity() const { return records.GetCapacity(); }
  X& operator[](std::int32_t i) { return Ready(i); }
  const X& operator[](std::int32_t i) const { return Ready(i); }
  // The record as it stands, its box perhaps not made: for readers of the
  // rays, parameters and sphere only (the tree's build).
  const X& Peek(std::int32_t i) const { return records[i]; }

  using Iter = IndexIter<SegRanges>;
  Iter begin() const { return {this, 0}; }
  Iter end() const { return {this, GetCount()}; }

 private:
  X& Ready(std::int32_t i) const {
    X& r = records[i];
    if (r.obbLater != 0) {
      r.obb.Set(r.startRay, r.endRay);
      r.obbLater = 0;
    }
    return r;
  }

  mutable RecordArray<X> records;
  // The ranges of the current build: records[0 .. used - 1].
  std::int32_t used = 0;
};
