#pragma once
// A cell holding one 8-bit text; its body is a counted text of 16-bit
// characters.
#include "base/DynamicString.h"
#include "cell/CellStream.h"
#include "cell/TextsEqual.h"
#include "cell/ValueCell.h"

template <>
struct ValueTraits<DynamicString<char>> {
  static bool Equal(const DynamicString<char>& a, const DynamicString<char>& b) {
    return TextsEqual(a, b);
  }
  static bool Read(MemReader& reader, DynamicString<char>& value) {
    return ReadCountedString(reader, value);
  }
  static bool Write(MemWriter& writer, const DynamicString<char>& value) {
    return WriteCountedString(writer, value);
  }
};

class StringCell : public ValueCell<StringCell, DynamicString<char>> {
  CELL_CLASS(StringCell, Cell)
  static Cell* New() { return new StringCell; }

  StringCell() = default;
  explicit StringCell(const char* text) : ValueCell(DynamicString<char>(text)) {}

  // The empty text; the storage stays.
  virtual void Clear() { value.Clear(); }
  virtual StringCell* Assign(const StringCell& other) {
    value = other.value;
    return this;
  }
};
