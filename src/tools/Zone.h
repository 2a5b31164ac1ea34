#pragma once
// The selection a selection sub-tool holds on one wrap of its wrap list: the
// whole object, or a list of elements, edges or points of the wrap's model.
// A zone answers the tool's selection commands: add and remove by pick, test
// a pick, invert, select connected, grow and shrink. Its list lives in the
// same cell class as the wrap's stored selection, so the tool copies it in
// and writes it back whole.
//
// Stored selections outlive model changes: every pass over the model checks
// each entry against the model's tables and skips entries that name nothing
// there (Invert drops them; the other passes leave them where they are).
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SSlave.h"
#include "base/Vec3.h"
#include "cell/EdgTopo.h"
#include "cell/HCell.h"
#include "tools/HndLeg.h"

class EventPick;
class Nurbs;
class NurbsCache;
class Wraps;
template <class T>
class Vpt;
template <class T>
class Wrap;

// What a zone asks of the tool that holds it.
class ZoneOwner {
 public:
  // The list behind the owner's wraps link; null while the link is empty.
  virtual Wraps* GetZoneWraps() = 0;
  // The single model the owner works on without a wraps link; null when none.
  virtual Nurbs* GetBoundModel() = 0;

 protected:
  ~ZoneOwner() = default;
};

// A caller's short-lived numbering of edge records, the keys of edge zones:
// each distinct record takes the next number from 0.
class EdgeIds {
 public:
  // The record's number, a new one for a record not seen; -1 when storage
  // runs out.
  std::int32_t Of(const EdgTopo& edge);
  // The record's number; -1 for a record not seen.
  std::int32_t Find(const EdgTopo& edge) const;
  // The count of numbers given.
  std::int32_t Count() const { return records.GetCount(); }
  // The record of number id, 0 to the count of numbers given - 1.
  const EdgTopo& Record(std::int32_t id) const { return records[id]; }
  // About count records in all are coming: the first one numbered takes
  // room for them at once, so that numbering them neither grows nor
  // re-places anything. Nothing is taken while no record is numbered.
  void Expect(std::int32_t count) { expected = count > expected ? count : expected; }

 private:
  // The slots at least want long (a power of two), every record placed
  // again; false, nothing changed, when they cannot be had.
  bool Grow(std::int64_t want);
  // The record's number, else -1 and in h the empty slot it would take. The
  // slots are not empty.
  std::int32_t Probe(const EdgTopo& edge, std::uint32_t& h) const;

  // Open addressing: per slot a record's number, -1 empty; a power of two
  // long, at most half full.
  DynamicArray<std::int32_t> slots;
  DynamicArray<EdgTopo> records;
  std::int32_t expected = 0;
};

class Zone : public HCell {
  CELL_CLASS(Zone, HCell)
  // Nothing makes a zone by id: the entry serves the parent-chain tests.
  static Cell* New() { return HCell::New(); }

  // Single adds grow a list by this many entries at a time.
  static constexpr std::int32_t kAddStep = 256;

  Zone(ZoneOwner* owner, std::uint32_t wrapIndex) : owner(owner), wrapIndex(wrapIndex) {}
  ~Zone() override = default;

  // A copy of the kind, wrap index, owner and items, changed; null here.
  virtual Zone* Clone() const { return nullptr; }
  // Becomes what a Clone of saved would be, in its own storage: saved's
  // items, no legs, changed. False, nothing changed, unless saved is a list
  // zone of the same class on the same owner and wrap index.
  virtual bool RestoreFrom(const Zone&) { return false; }
  // The new entry's position; -1 when present or when the pick names nothing.
  virtual std::int32_t Add(const EventPick& pick);
  // The entries left; -1 when absent or when the pick names nothing.
  virtual std::int32_t Remove(const EventPick& pick) = 0;
  virtual void Invert() {}
  virtual void SelectConnected() {}
  virtual void Grow() {}
  virtual void Shrink() {}
  // The value, clamped by each leg's range, into every live leg's value.
  virtual void SetLegValues(double value);
  // 0 when the zone holds the pick's item, else 2.
  virtual std::int32_t Contains(const EventPick& pick) const = 0;
  virtual std::int32_t KindCode() const { return -1; }
  virtual bool IsValid() const { return true; }
  // Positions of the zone's items appended to out; false, nothing appended,
  // when the kind supplies none.
  virtual bool CollectPoints(VectorArray<Vec3<double>>& out) const = 0;
  virtual bool HasItems() const { return false; }
  virtual void DrawHandles(Vpt<double>& vpt, std::int32_t style, std::int32_t zonePos) = 0;
  // For a caller's short-lived index of what zones hold: the non-negative
  // key of the item a pick names, and the key of every entry in list order
  // (-1 for an entry naming nothing). Point and element keys are the
  // indices; edge keys are the numbers ids gives the records. False for a
  // pick naming nothing and for kinds whose items have no such key.
  virtual bool ItemKey(const EventPick&, std::int32_t&) const { return false; }
  virtual bool AppendKeys(DynamicArray<std::int32_t>&, EdgeIds&) const { return false; }
  // The list itself where its entries are their own keys (point and element
  // indices; a negative entry names nothing), read in place of a copy; null
  // for other kinds.
  virtual const DynamicArray<std::int32_t>* OwnKeys() const { return nullptr; }
  // The count of entries AppendKeys appends.
  virtual std::int32_t KeyCount() const { return 0; }
  // Into keys[k], for each pick k of picks from first to end, the key of
  // its item, -1 for none; keys holds a slot per pick; top rises to the
  // largest key written. False, nothing written, for kinds without keys.
  virtual bool PickKeys(const Container<EventPick>&, std::int32_t, std::int32_t,
                        DynamicArray<std::int32_t>&, EdgeIds&, std::int32_t&) const {
    return false;
  }
  // Whether AddAbsentPicks serves the kind: point, element and edge lists.
  virtual bool TakesAbsentPicks() const { return false; }
  // With the zone alone on its wrap: the items of picks first to end that
  // the list lacks, appended once each in pick order through flags of its
  // own, the list growing once. The count added; -1, nothing added, for
  // other kinds, for a point or element index far beyond what is listed and
  // picked, and when storage runs out.
  virtual std::int32_t AddAbsentPicks(const Container<EventPick>&, std::int32_t, std::int32_t) {
    return -1;
  }
  // As Add for a pick whose item the caller's index shows absent: no search.
  virtual std::int32_t AddAbsent(const EventPick& pick) { return Add(pick); }
  // The items of keys, which the caller's index shows absent and distinct,
  // appended in order, the list growing once. False, nothing added, for
  // kinds without keys or when storage runs out.
  virtual bool AddKeys(const DynamicArray<std::int32_t>&, const EdgeIds&) { return false; }
  // As Remove for the entry at pos that the caller's index located: the
  // last entry takes its place and moved is set to its key (-1 when none
  // moved). The entries left; -1 for a position outside the list.
  virtual std::int32_t RemoveAt(std::int32_t, std::int32_t& moved, EdgeIds&) {
    moved = -1;
    return -1;
  }

  // The focus model of the zone's wrap while the owner's wraps link is live
  // and the wrap alive; else null.
  Nurbs* GetModel() const;
  // The wrap at the zone's index while the owner's wraps link is live.
  Wrap<double>* GetWrap() const;

  ZoneOwner* GetOwner() const { return owner; }
  std::uint32_t GetWrapIndex() const { return wrapIndex; }

  // Links on legs whose values belong to the zone; owned, never copied.
  Container<HndLegLink> legs;

 protected:
  // Position of item in list, -1 when absent.
  template <class T, class Same>
  static std::int32_t Find(const DynamicArray<T>& list, const T& item, Same same) {
    for (std::int32_t i = 0; i < list.GetCount(); ++i)
      if (same(list[i], item)) return i;
    return -1;
  }
  // Appends item unless present: its position, or -1.
  template <class T, class Same>
  static std::int32_t AddOnce(DynamicArray<T>& list, const T& item, Same same) {
    if (Find(list, item, same) >= 0) return -1;
    if (!list.Add(item, kAddStep)) return -1;
    return list.GetCount() - 1;
  }
  // Removes item, the last entry taking its place: the new count, or -1.
  template <class T, class Same>
  static std::int32_t RemoveSwap(DynamicArray<T>& list, const T& item, Same same) {
    const std::int32_t i = Find(list, item, same);
    if (i < 0) return -1;
    list[i] = list[list.GetCount() - 1];
    list.SetCount(list.GetCount() - 1);
    return list.GetCount();
  }
  // Walking from the last entry to the first, every entry for which marked
  // answers true is replaced by the current last one and the list shortened.
  template <class T, class Marked>
  static void RemoveMarked(DynamicArray<T>& list, Marked marked) {
    for (std::int32_t i = list.GetCount() - 1; i >= 0; --i) {
      if (!marked(list[i])) continue;
      list[i] = list[list.GetCount() - 1];
      list.SetCount(list.GetCount() - 1);
    }
  }
  // Room for total entries in one step; the count stays.
  template <class T>
  static bool Reserve(DynamicArray<T>& list, std::int64_t total) {
    if (total <= list.GetCapacity()) return true;
    if (total > INT32_MAX) return false;
    const std::int32_t n = list.GetCount();
    return list.SetCount(static_cast<std::int32_t>(total)) && list.SetCount(n);
  }
  // The cache whose stored selection a loading constructor copies: a live
  // plain NURBS object's own, any other wrap's model cache; null without a
  // wrap at the zone's index.
  NurbsCache* StoredSelection() const;
  // The list becomes every index below n that it does not hold, ascending;
  // entries outside 0..n-1 go. Nothing when no flag array can be made.
  static void InvertIndices(DynamicArray<std::int32_t>& list, std::int32_t n);

 private:
  ZoneOwner* owner;
  std::uint32_t wrapIndex;
};
