#pragma once
// A parametric object's per-edge parameter cache: a list of distinct values
// of one kind, and entries that key model edges to a value index. Abstract:
// each kind names itself (parent "CacheParam", which has no registry entry of
// its own) and supplies its values; the payload form is the same for every
// kind and lives here.
//
// Payload: int32 n, n times a presence byte (1 value, 0 empty item) followed
// for a value by its own payload; int32 m, m entries of 16 bytes (element,
// loop, edge, value index). No version inside.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "cell/Cell.h"
#include "cell/EdgTopo.h"
#include "model/ParamVal.h"

class Nurbs;

class CacheParam : public Cell {
  CELL_CLASS(CacheParam, Cell)
  static Cell* New() { return nullptr; }
  static constexpr double kSinceVersion = 2025.0;

  // The value for item n of a selection; none unless the kind numbers its
  // values.
  virtual ParamVal* NewValue(std::int32_t n) const;
  // A new empty cache parameter of the same kind, owned by the caller.
  virtual CacheParam* NewInstance() const = 0;
  // A new cache parameter of the same kind with clones of the values, in
  // order, and no entries.
  virtual CacheParam* CloneValues() const;
  virtual std::int32_t GetKind() const = 0;
  // A value of the kind without data, about to read its payload.
  virtual ParamVal* NewEmptyValue() const = 0;

  // From a cache parameter of the same class: clones of its values and a
  // copy of its entries. Anything else changes nothing.
  void CopyFrom(const Cell& source) override;
  // Replaces values and entries with the stored ones. Counts the bytes left
  // cannot hold fail; a failure keeps what was read, and entries are not read
  // after a failed value list.
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;
  double SinceVersion() const override { return kSinceVersion; }

  // Sets the value index of a keyed edge. A new key is appended (the list
  // growing by step when full) and its edge in model draws a fresh edge id
  // into its segment's tag1; an edge the model does not hold, or without a
  // writable segment, takes none.
  void SetKey(Nurbs& model, const IdEtp& key, std::int32_t step);

  // Owning; an item may be empty.
  Container<ParamVal> values;
  DynamicArray<IdEtp> entries;
};
