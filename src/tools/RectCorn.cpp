/*
 * Builds a block of three numbers and five linked entries, and sets the numbers back to zero.
 */
#include "tools/RectCorn.h"

#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "tools/ExTag.h"

void RectCorn::BuildMembers() {
  // The count is read afresh at each test, so a list already holding 3 members gets just the
  // linked entries, at positions 3 to 7.
  auto next = [this](std::int32_t i) { return GetMemberCount() == i; };
  Tag* unused = nullptr;
  if (next(kEnabled)) AddMember(unused, "Enabled", new IntCell(0));
  if (next(kLeftCorn)) AddMember(unused, "LeftCorn", new IntCell(0));
  if (next(kRightCorn)) AddMember(unused, "RightCorn", new IntCell(0));
  if (next(kEdg)) ExTag::Add(*this, "Edg", nullptr);
  if (next(kLeftEdg)) ExTag::Add(*this, "LeftEdg", nullptr);
  if (next(kRightEdg)) ExTag::Add(*this, "RightEdg", nullptr);
  if (next(kDownEdg)) ExTag::Add(*this, "DownEdg", nullptr);
  if (next(kUpEdg)) ExTag::Add(*this, "UpEdg", nullptr);
}

void RectCorn::ResetDefaults() {
  for (std::int32_t m : {kRightCorn, kLeftCorn, kEnabled})
    static_cast<IntCell*>(GetPersistentMember(m)->EditValue())->Set(0);
}
