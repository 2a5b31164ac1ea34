#include "cell/TagInt.h"

#include "cell/BTag.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"

namespace {

// 1 enumeration, 2 IntCell, 0 any other value (or none).
int IntKind(const Cell* value) {
  if (value == nullptr) return 0;
  if (ClassRegistry::IsKindOf(value->ClassId(), EnumICell::kClassId)) return 1;
  return value->ClassId() == IntCell::kClassId ? 2 : 0;
}

}  // namespace

std::int32_t GetTagInt(const BTag& tag) {
  const Cell* value = tag.GetValue();
  switch (IntKind(value)) {
    case 1:
      return static_cast<const EnumICell*>(value)->Get();
    case 2:
      return static_cast<const IntCell*>(value)->value;
    default:
      return 0;
  }
}

bool EditTagInt(BTag& tag, std::int32_t v) {
  const int kind = IntKind(tag.GetValue());
  if (kind == 0) return false;
  Cell* value = tag.EditValue();
  if (value == nullptr) return false;
  // The value as given: a button writes items it has brought into range.
  if (kind == 1)
    *static_cast<EnumICell*>(value)->ValuePtr() = v;
  else
    static_cast<IntCell*>(value)->value = v;
  return true;
}

void NotifyTagListeners(BTag& tag) {
  tag.Listeners().Notify();
}
