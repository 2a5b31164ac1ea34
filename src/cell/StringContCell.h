#pragma once
// A cell holding a list of texts (entries may be missing); its body is the
// string-list form.
#include <cstdint>

#include "cell/ClassContCell.h"
#include "cell/StringList.h"

class StringContCell : public ClassContCell {
  CELL_CLASS(StringContCell, ClassContCell)
  static Cell* New() { return new StringContCell; }

  // From a cell of this kind: the texts become copies of the input's.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // A source of another kind changes nothing.
  void CopyFrom(const Cell& source) override;
  // Same class, count and texts in order. Two empty texts are equal, an
  // empty and a non-empty one are not; a missing entry equals only a missing
  // entry.
  bool IsEqual(const Cell& other) const override;
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  virtual std::int32_t Count() const { return list.GetCount(); }
  // The entry's text; "" for an empty or missing entry or an index outside
  // the list.
  virtual const char* Text(std::int32_t index) const;
  // The texts become copies of the given list's entries.
  virtual void Assign(const StringList& other);

  StringList list;
};
