#pragma once
// What the concrete enumeration classes share: the factory (a cell holding
// -1), the fixed item count and the display text. A class is a named type
// over the template with its CELL_CLASS identity, so its ids stay compile-time
// constants; its registry parent is EnumICell.
//
// Texts is the class's text rule, a type with a static Text(value) answering
// the shown text or null: NoItemTexts (null for every value), TwoItemTexts
// (two fixed texts for 0 and 1), or ItemTextTable<Self> for a class whose
// static ItemTexts() answers its function-local table. Texts point at static
// storage: showing one allocates nothing.
#include <cstdint>

#include "cell/EnumICell.h"
#include "cell/LabelTables.h"

struct NoItemTexts {
  static const char* Text(std::int32_t) { return nullptr; }
};

// Two fixed texts, for items 0 and 1 only.
template <const char* Text0, const char* Text1>
struct TwoItemTexts {
  static const char* Text(std::int32_t v) { return v == 0 ? Text0 : v == 1 ? Text1 : nullptr; }
};

// The entry of the class's table; null outside 0 .. count - 1.
template <class Self>
struct ItemTextTable {
  static const char* Text(std::int32_t v) { return Self::ItemTexts()[v]; }
};

template <class Self, std::int32_t Count, class Texts = NoItemTexts>
class EnumCell : public EnumICell {
 public:
  static_assert(Count >= 1, "an enumeration offers at least one item");
  static constexpr std::int32_t kItemCount = Count;
  static Cell* New() { return new Self; }

  using EnumICell::EnumICell;

  std::int32_t ItemCount() const override { return Count; }
  const char* DisplayText() const override { return Texts::Text(Get()); }
};

// An enumeration class without texts of its own.
#define VALDO_ENUM_CLASS(Name, Count)               \
  class Name final : public EnumCell<Name, Count> { \
    CELL_CLASS(Name, EnumICell)                     \
    using EnumCell::EnumCell;                       \
  };

// Calls Name::Register() for each class of a list.
#define VALDO_REGISTER_ENUM(Name, Count) Name::Register();
