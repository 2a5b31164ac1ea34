#pragma once
// A transient list of window lines: the window values (B the bottom above the
// line, H the height) and one segment per line with the index of its value.
// Owns both; never stored. Made by id, the class is a plain cell.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "cell/Cell.h"
#include "geom/Seg3.h"
#include "options/ParamVals.h"

class CacheParam;
class Nurbs;

template <class T>
class FrameLines;

template <>
class FrameLines<double> : public Cell {
  CELL_CLASS_NAMED(FrameLines<double>, "FRAME_LINED", Cell::kClassId)
  static Cell* New() { return Cell::New(); }

  FrameLines() : master(SelfOwned, this) {}
  ~FrameLines() override;

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

  // Appends clones of param's window values, then per key of param in order
  // a copy of model's edge segment with the key's value index. Keys naming
  // no edge of model are skipped: stored keys need not name one. The value
  // indexes are param's, so fill an empty list only.
  void AddParamVals(const Nurbs& model, const CacheParam& param);

  // Owning; items may be empty.
  Container<WinLineParamVal> values;
  Container<Seg3<double>> lines;
  // Per line: its value index, -1 when it has none.
  DynamicArray<std::int32_t> valueOf;

 private:
  SMaster<Cell> master;
};

using FrameLinesD = FrameLines<double>;
