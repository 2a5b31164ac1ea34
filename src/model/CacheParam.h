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
#include <unordered_map>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "cell/Cell.h"
#include "cell/EdgTopo.h"
#include "model/ParamVal.h"

class Nurbs;

// The class id of the cache parameter kind with that number (1 and 3 to 9),
// 0 for any other number. The kinds live above the model; the model makes
// them through the registry by these ids.
constexpr std::uint64_t CacheParamKindId(std::int32_t kind) {
  switch (kind) {
    case 1:
      return ClassIdOf("ProfileCacheParam");
    case 3:
      return ClassIdOf("PatchCacheParam");
    case 4:
      return ClassIdOf("WallCacheParam");
    case 5:
      return ClassIdOf("FloorCacheParam");
    case 6:
      return ClassIdOf("RoofCacheParam");
    case 7:
      return ClassIdOf("StairsCacheParam");
    case 8:
      return ClassIdOf("WinLineCacheParam");
    case 9:
      return ClassIdOf("WinFrameCacheParam");
    default:
      return 0;
  }
}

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
  // after a failed value list. Entries whose value index does not name a
  // value just read (outside the list, or an empty item) are dropped: every
  // lookup relies on it.
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;
  double SinceVersion() const override { return kSinceVersion; }

  // Sets the value index of a keyed edge. A new key is appended (the list
  // growing by step when full) and its edge in model draws a fresh edge id
  // into its segment's tag1; an edge the model does not hold, or without a
  // writable segment, takes none.
  void SetKey(Nurbs& model, const IdEtp& key, std::int32_t step);

  // SetKey for each key in order (growing as Append), finding the keyed
  // edges through an index instead of a search per key.
  void SetKeys(Nurbs& model, const DynamicArray<IdEtp>& keys);

  // The index of the first non-empty stored value equal to v (asked of the
  // stored value), else of a clone of v appended; -1 when v gives no clone
  // or the list cannot grow.
  std::int32_t FindOrAppend(const ParamVal& v);

  // Re-tags a tagged edge with its stored value changed by change: the
  // equal stored value, else an appended clone. False, nothing changed, for
  // an untagged edge, an entry without a value, or a value the change does
  // not apply to.
  bool SetParamVal(const EdgTopo& edge, const ParamVal& change);
  // SetParamVal on entry i.
  bool ChangeEntry(std::int32_t i, const ParamVal& change);
  // SetParamVal for each edge of the list, in order.
  void ChangeEntries(const DynamicArray<IdEtp>& edges, const ParamVal& change);
  // For each edge of the list in order, removes the first entry of that edge
  // by moving the last entry into its place. Values stay.
  void RemoveEntries(const DynamicArray<IdEtp>& edges);
  // Every entry, and the edge-id map built from them.
  void ClearEntries();

  // The map from edge id to value index against model. Refilled only when it
  // holds fewer ids than there are entries: in entry order, a later entry
  // winning on a shared id; entries naming no edge of model are skipped.
  const std::unordered_map<std::int32_t, std::int32_t>& RebuildIdMap(const Nurbs& model);

  // Owning; an item may be empty.
  Container<ParamVal> values;
  DynamicArray<IdEtp> entries;
  // Derived from entries and a model; never stored or copied.
  std::unordered_map<std::int32_t, std::int32_t> idMap;
};
