#pragma once
// A road's lane list: an owning list of lanes in which an entry may be null
// (only a stream with absent entries makes one). A new list holds thirteen
// default lanes. Copies clone each lane through the class registry.
//
// Stream form: int32 count, then per entry a presence byte (1 for a lane, 0
// for a null entry); a lane itself writes nothing.
#include "base/Container.h"
#include "cell/Cell.h"
#include "options/RoadLane.h"

class RoadLanesCell : public Cell {
  CELL_CLASS(RoadLanesCell, Cell)
  static Cell* New() { return new RoadLanesCell; }
  static constexpr std::int32_t kDefaultLanes = 13;

  RoadLanesCell();

  // Takes the lanes of a lane list; any other input is ignored.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  void CopyFrom(const Cell& source) override;
  // Same class, same count, and lanes equal place by place; a null entry
  // equals only a null entry.
  bool IsEqual(const Cell& other) const override;
  // Replaces the lanes with those of the stream. A negative count, a count
  // beyond the bytes left or a missing presence byte fails, keeping the
  // entries read so far.
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  const Container<RoadLane>& GetLanes() const { return lanes; }
  // Replaces the lanes with clones of those of list (nulls stay null).
  void SetLanes(const Container<RoadLane>& list);
  void ClearLanes() { lanes.Clear(); }

 private:
  Container<RoadLane> lanes;
};
