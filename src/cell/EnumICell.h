#pragma once
// The enumeration cells: one choice out of a small fixed list, held as a
// signed item index (-1: no item). Every concrete class derives directly from
// EnumICell and differs only in its name and item count. A cell made by its
// class id holds -1; owners make their member cells with their own default.
// Streamed as one int32.
#include <cstdint>

#include "cell/Cell.h"

class EnumICell : public Cell {
  CELL_CLASS(EnumICell, Cell)
  // The abstract class is registered but not made by id.
  static Cell* New() { return nullptr; }

  explicit EnumICell(std::int32_t v = -1) : value(v) {}

  // The value of another enumeration cell; any other cell changes nothing.
  void CopyFrom(const Cell& source) override;
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  std::int32_t Get() const { return value; }
  void Set(std::int32_t v) { value = v; }
  std::int32_t* ValuePtr() { return &value; }
  const std::int32_t* ConstValuePtr() const { return &value; }
  virtual std::int32_t ItemCount() const = 0;

 private:
  std::int32_t value;
};

// The freeze operation's "Mode": 0 drops the linear surfaces and lists the
// frozen elements, 1 carries the linear surfaces over.
class ec_FreezeDelete : public EnumICell {  // NOLINT(readability-identifier-naming)
  CELL_CLASS(ec_FreezeDelete, EnumICell)
  static Cell* New() { return new ec_FreezeDelete; }

  using EnumICell::EnumICell;
  std::int32_t ItemCount() const override { return 2; }
};
