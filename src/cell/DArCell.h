#pragma once
// The common body of the dynamic-array cells: one DynamicArray of plain
// records, stored as int32 n and the n records. Same records compare by the
// fields that Equal names, in order. The records' indices are not checked
// here (a cell does not know the model): every consumer checks them against
// its own tables before indexing.
#include <cstdint>

#include "base/DynamicArray.h"
#include "cell/Cell.h"

// Records compared as a whole (ints).
struct SameRecord {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a == b;
  }
};
// Edge records compared by element, loop and edge only.
struct SameEdge {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.elemI == b.elemI && a.loopI == b.loopI && a.edgI == b.edgI;
  }
};
// Point-topology records compared by their last index only.
struct SameAux {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.auxI == b.auxI;
  }
};

template <class Self, class T, class Equal>
class DArCell : public Cell {
 public:
  // From a cell of this kind: the records become a copy of the input's.
  SSlave<Cell> ProcessObj(const Cell* input) override {
    if (input != nullptr) CopyFrom(*input);
    return SSlave<Cell>();
  }
  // A source of another kind changes nothing.
  void CopyFrom(const Cell& source) override {
    const DArCell* other = KindCast<DArCell>(&source, Self::kClassId);
    if (other != nullptr) Set(other->array);
  }
  bool IsEqual(const Cell& other) const override {
    if (other.ClassId() != ClassId()) return false;
    const DynamicArray<T>& o = static_cast<const DArCell&>(other).array;
    if (o.GetCount() != array.GetCount()) return false;
    for (std::int32_t i = 0; i < array.GetCount(); ++i)
      if (!Equal()(array[i], o[i])) return false;
    return true;
  }
  // The count must fit the bytes left, else the array stays empty and
  // nothing is allocated; the version is not used.
  bool Read(MemReader& reader, double) override { return array.Read(reader); }
  bool Write(MemWriter& writer) const override { return array.Write(writer); }
  double SinceVersion() const override { return Self::kSinceVersion; }

  // The records become a copy of the source's.
  virtual void Set(const DynamicArray<T>& source) { array.Assign(source); }
  // Count 0; the storage stays.
  virtual void Reset() { array.Clear(); }

  DynamicArray<T> array;
};
