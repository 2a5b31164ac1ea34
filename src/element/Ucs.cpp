/*
 * Fills and resets the stored settings of a coordinate system; BuildMembers adds the member only
 * while the list is empty, so a call after the constructor duplicates nothing.
 */
#include "element/Ucs.h"

#include "cell/CellEnums.h"
#include "cell/Tag.h"

void Ucs<double>::AddMembers() {
  AddMember(ucsType, "UcsType", new ec_UcsType(-1));
}

void Ucs<double>::BuildMembers() {
  if (GetMemberCount() == 0) AddMembers();
}

void Ucs<double>::ResetDefaults() {
  for (std::int32_t i = GetMemberCount(); i-- > 0;) {
    Tag* tag = GetPersistentMember(i);
    Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
    if (value != nullptr && IsStructuredClass(value->ClassId()))
      static_cast<HCell*>(value)->ResetDefaults();
  }
}
