/*
 * Makes a position usable as a cell by giving the value-cell template comparison and stream rules
 * for Index.
 */
#pragma once
// A cell holding one Index; its body is the int32 position.
#include "cell/Index.h"
#include "cell/ValueCell.h"

// An Index also carries a master pointing at itself, so its raw bytes must be neither stored nor
// compared; only the number counts.
template <>
struct ValueTraits<Index> {
  static bool Equal(const Index& a, const Index& b) { return a.index == b.index; }
  static bool Read(MemReader& reader, Index& value) {
    return reader.Read(&value.index, sizeof value.index);
  }
  static bool Write(MemWriter& writer, const Index& value) {
    return writer.Write(&value.index, sizeof value.index);
  }
};

class IdxCell : public ValueCell<IdxCell, Index> {
  CELL_CLASS(IdxCell, Cell)
  static Cell* New() { return new IdxCell; }

  IdxCell() = default;
  explicit IdxCell(std::int32_t index) : ValueCell(Index(index)) {}

  // No position.
  virtual void Reset() { value.index = -1; }
};
