#include "cell/OptionBlock.h"

namespace {

// Stores the row's default into a value of the row's class.
void SetDefault(const OptionMember& row, Cell& value) {
  switch (row.kind) {
    case MemberKind::kInt:
      static_cast<IntCell&>(value).Set(static_cast<std::int32_t>(row.number));
      break;
    case MemberKind::kBool:
      static_cast<BoolCell&>(value).Set(row.number != 0.0);
      break;
    case MemberKind::kDouble:
      static_cast<DblCell&>(value).Set(row.number);
      break;
    case MemberKind::kText:
      static_cast<StringCell&>(value).value.Set(row.text != nullptr ? row.text : "");
      break;
    case MemberKind::kEnum:
      *static_cast<EnumICell&>(value).ValuePtr() = static_cast<std::int32_t>(row.number);
      break;
    case MemberKind::kBlock:
      break;
  }
}

}  // namespace

void AddTableMembers(HCell& block, std::span<const OptionMember> table, Tag** refs) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    const OptionMember& row = table[i];
    Cell* value = row.make();
    if (value != nullptr) SetDefault(row, *value);
    Tag* tag = block.AddMember(refs[i], row.name, value);
    if ((row.flags & kMemberSilent) != 0) Tag::SetSilentRec(*tag);
  }
}

void ResetTableDefaults(std::span<const OptionMember> table, Tag* const* refs) {
  for (std::size_t i = table.size(); i-- > 0;) {
    const OptionMember& row = table[i];
    Tag* tag = refs[i];
    Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
    // A value that is not of the row's class is left alone.
    if (value == nullptr || value->ClassId() != row.valueClass) continue;
    if ((row.flags & kMemberKeep) != 0) continue;
    switch (row.kind) {
      case MemberKind::kText:
        break;
      case MemberKind::kBlock:
        if (ClassRegistry::IsKindOf(value->ClassId(), HCell::kClassId))
          static_cast<HCell*>(value)->ResetDefaults();
        break;
      case MemberKind::kEnum: {
        // Through Set only inside the item range: Set(-1) would give the
        // last item, not the -1 that some members keep as their default.
        auto& e = static_cast<EnumICell&>(*value);
        const auto item = static_cast<std::int32_t>(row.number);
        if (item >= 0 && item < e.ItemCount())
          e.Set(item);
        else
          *e.ValuePtr() = item;
        tag->SetChanged();
        break;
      }
      default:
        SetDefault(row, *value);
        tag->SetChanged();
        break;
    }
  }
}
