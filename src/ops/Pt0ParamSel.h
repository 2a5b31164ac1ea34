#pragma once
// A corner selection: the corners corner rounding works on, one PtParam
// each, with its value. The round executor fills it grouped by (element,
// loop) in ascending element order and, inside a group, in ascending
// segment order with a closed loop's segment 0 first; the operation checks
// and sorts the records itself, since a stream or snapshot may hold any.
//
// Stored form: int32 n, then n records of 40 bytes (PtParam).
#include <cstdint>

#include "base/DynamicArray.h"
#include "cell/Cell.h"
#include "ops/PtParam.h"

class Pt0ParamSel : public Cell {
  CELL_CLASS_NAMED(Pt0ParamSel, "PT0SELD", Cell::kClassId)
  static Cell* New() { return new Pt0ParamSel; }
  static constexpr double kSinceVersion = 2020.0;

  // From a corner selection: a copy of its records. Anything else, or the
  // selection itself, changes nothing.
  void CopyFrom(const Cell& source) override;
  // Same class and equal records (by value; reserved bytes are not kept).
  bool IsEqual(const Cell& other) const override;
  // Replaces the records; false for a count below 0 or beyond the bytes
  // left, or a cut record, leaving the selection empty.
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;
  double SinceVersion() const override { return kSinceVersion; }

  DynamicArray<PtParam> corners;
};
