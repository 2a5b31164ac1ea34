#pragma once
// A cell holding one tag path, so that paths can be members of structured
// cells and stored in the cell stream.
#include "cell/Cell.h"
#include "cell/TagPath.h"

class TagPathCell : public Cell {
  CELL_CLASS(TagPathCell, Cell)
  static Cell* New() { return new TagPathCell; }

  // From a cell of this kind: the path becomes a copy of the input's.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // A source of another kind changes nothing.
  void CopyFrom(const Cell& source) override;
  bool IsEqual(const Cell& other) const override;
  // The version is not used.
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  virtual void Set(const TagPath& p) { path = p; }
  // No items; the name stays.
  virtual void Reset() { path.items.Clear(); }

  TagPath path;
};
