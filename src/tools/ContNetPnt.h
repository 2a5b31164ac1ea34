#pragma once
// The ordered, owning list of a chain's points, held by the chain tool's
// "Points" member. An entry may be empty. Stream body: int32 n, then per
// entry a presence byte (1 or 0; any non-zero byte reads as present) and a
// present point's own body (exchange vector, then its member entries).
#include <cstdint>

#include "base/Container.h"
#include "cell/HCell.h"
#include "tools/NetPnt.h"

class ContNetPnt : public HCell {
  CELL_CLASS_NAMED(ContNetPnt, "ContNetPnt", HCell::kClassId)
  static Cell* New() { return new ContNetPnt; }

  // A full list grows by this many entries.
  static constexpr std::int32_t kGrowth = 16;

  ContNetPnt() = default;
  ~ContNetPnt() override;

  // The structured part, then clones of the source's points (empty entries
  // stay empty), each parented to this list; then all marked changed.
  void CopyFrom(const Cell& source) override;
  bool IsEqual(const Cell& other) const override;
  // The list, its members and every point.
  void SetChangedRec() override;
  // The list's own flags, then every point's change hook.
  void ClearChangedRec() override;
  // Replaces the points. A negative count, a count the bytes left cannot
  // hold or a point that fails to read fails the read; the points read so
  // far stay.
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  // Takes point (may be null) at index 0..count, parented to the list, both
  // marked changed. False, point deleted, for an index out of range.
  bool InsertPoint(NetPnt* point, std::int32_t index);
  // Deletes the entry at index; those behind move up one. Nothing for an
  // index out of range.
  void DeletePoint(std::int32_t index);
  void Clear() { points.Clear(); }

  std::int32_t GetCount() const { return points.GetCount(); }
  std::int32_t GetCapacity() const { return points.GetCapacity(); }
  NetPnt* GetPoint(std::int32_t i) const {
    return i >= 0 && i < points.GetCount() ? points[i] : nullptr;
  }

 private:
  Container<NetPnt> points;
};
