/*
 * Moves a single panel value between a Controls slot and the value cell held by a member tag. Both
 * directions first sort the cell by its class, so that the static cast that follows matches the
 * real object, and both refuse a tag whose cell is missing or of another class. The panel write
 * builds on the plain one and adds a changed mark on the tool's executor.
 */
#include "tools/EditOptionValue.h"

#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "objects/Controls.h"
#include "tools/EditNTool.h"
#include "tools/EditWraps.h"

namespace {

enum class ValueKind { kNone, kInt, kEnum, kReal };

ValueKind KindOf(const Cell* value) {
  if (value == nullptr) return ValueKind::kNone;
  // An enumeration is accepted with its derived classes, while int and real need the exact class.
  if (ClassRegistry::IsKindOf(value->ClassId(), EnumICell::kClassId)) return ValueKind::kEnum;
  if (value->ClassId() == IntCell::kClassId) return ValueKind::kInt;
  if (value->ClassId() == DblCell::kClassId) return ValueKind::kReal;
  return ValueKind::kNone;
}

}  // namespace

bool GetOptionValue(const Tag* member, Controls& c, std::int32_t id) {
  const Cell* value = member != nullptr ? member->GetValue() : nullptr;
  switch (KindOf(value)) {
    case ValueKind::kInt:
      c.SetLong(id, static_cast<const IntCell*>(value)->value);
      return true;
    case ValueKind::kEnum:
      c.SetLong(id, static_cast<const EnumICell*>(value)->Get());
      return true;
    case ValueKind::kReal:
      c.SetReal(id, static_cast<const DblCell*>(value)->value);
      return true;
    default:
      return false;
  }
}

bool SetOptionValue(Tag* member, Controls& c, std::int32_t id) {
  const ValueKind kind = KindOf(member != nullptr ? member->GetValue() : nullptr);
  // The kind is read through the const access first, so a refused member never reaches EditValue
  // and is not marked changed.
  if (kind == ValueKind::kNone) return false;
  Cell* value = member->EditValue();
  if (value == nullptr) return false;
  switch (kind) {
    case ValueKind::kInt:
      static_cast<IntCell*>(value)->value = c.GetLong(id);
      return true;
    case ValueKind::kEnum:
      static_cast<EnumICell*>(value)->Set(c.GetLong(id));
      return true;
    default:
      static_cast<DblCell*>(value)->value = c.GetReal(id);
      return true;
  }
}

bool SetPanelOption(EditNTool& tool, Tag* member, Controls& c, std::int32_t id) {
  if (!SetOptionValue(member, c, id)) return false;
  if (EditWraps* executor = tool.EditExecutor()) executor->SetChangedRec();
  return true;
}
