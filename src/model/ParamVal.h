#pragma once
// A parameter value of a parametric object's edges (wall side and width,
// roof slope, stair level ...), with a text key made from its kind and data.
// Abstract: the kinds define their data, payload and key; this base reads and
// writes nothing.
#include <cstdint>

#include "base/DynamicString.h"
#include "cell/Cell.h"

class ParamVal : public Cell {
  CELL_CLASS(ParamVal, Cell)
  // Values are never made by id: the base and every value class answer a
  // plain Cell there.
  static Cell* New() { return Cell::New(); }

  // Sets the key from the kind word and the data.
  virtual bool MakeKey();
  // A new value of the same class with the same data and key, owned by the
  // caller; none for the base.
  virtual ParamVal* Clone() const;
  // The value for the n-th item (from 0) of a selection: a clone unless the
  // kind steps its data.
  virtual ParamVal* CloneStep(std::int32_t n) const;
  // A new value made from this one and a change cell; none for kinds without
  // changes.
  virtual ParamVal* ApplyChange(const Cell& change) const;
  virtual bool IsValid() const;
  // The kind number; -1 for the base.
  virtual std::int32_t GetKind() const;

  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  DynamicString<char> key;
};
