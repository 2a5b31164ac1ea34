#pragma once
// The enumeration cells: one choice out of a small fixed list, held as a
// signed item index (-1: no item). Every concrete class derives from
// EnumICell through the EnumCell template and differs only in its name, its
// item count and the texts it shows. A cell made by its class id holds -1;
// owners make their member cells with their own default. Streamed as one
// int32. Nothing here allocates or takes longer than a few steps.
#include <cstdint>

#include "cell/Cell.h"

class EnumICell : public Cell {
  CELL_CLASS(EnumICell, Cell)
  // The abstract class is registered but not made by id.
  static Cell* New() { return nullptr; }

  explicit EnumICell(std::int32_t v = -1) : value(v) {}

  // The value of another enumeration cell, unchanged; any other cell changes
  // nothing.
  void CopyFrom(const Cell& source) override;
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  virtual std::int32_t Get() const { return value; }
  // The stored value itself: a store through it is not brought into range.
  virtual std::int32_t* ValuePtr() { return &value; }
  virtual const std::int32_t* ConstValuePtr() const { return &value; }
  virtual void* DataPtr() { return &value; }
  virtual std::int32_t ItemCount() const = 0;
  // Whether the value names an item (0 <= value < count). A value read from
  // stored data is kept as stored, so code that branches on an item or
  // indexes by it asks this first and treats any other value as "none of
  // the items".
  bool IsItem() const;

  // Stores v wrapped once into the item range: -1 becomes count - 1 and count
  // becomes 0, so that host cycle parameters land on an item; a v below
  // -count stays negative.
  void Set(std::int32_t v);

 private:
  std::int32_t value;
};
