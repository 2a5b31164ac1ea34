/*
 * Turns member tags into typed tools and adds buttons to a handle tool's viewport group. The
 * lookups carry null through, so a missing tag and a value of another class both come back as one
 * null to test. The button builders take their visibility and step tags from the option store.
 */
#include "tools/EditToolButtons.h"

#include "cell/Tag.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "tools/CreateNTool.h"

// Reads through GetValue, so the caller gets a writable handle tool without the edit access that
// marks the member changed.
HndTool<double>* MemberHndTool(const Tag* member) {
  Cell* v = member != nullptr ? const_cast<Tag*>(member)->GetValue() : nullptr;
  return KindCast<HndTool<double>>(v, HndTool<double>::kClassId);
}

const Tool<double>* MemberTool(const Tag* member) {
  return KindCast<Tool<double>>(member != nullptr ? member->GetValue() : nullptr,
                                Tool<double>::kClassId);
}

Tool<double>* EditMemberTool(Tag* member) {
  return KindCast<Tool<double>>(member != nullptr ? member->EditValue() : nullptr,
                                Tool<double>::kClassId);
}

void ResetMemberDefaults(Tag* member) {
  Cell* v = member != nullptr ? member->EditValue() : nullptr;
  if (auto* cell = KindCast<HCell>(v, HCell::kClassId)) cell->ResetDefaults();
}

ButGroup<double>& AddEditButtonGroup(HndTool<double>& hnd) {
  Tag* show = StoreTag(Opt::kEditButtons);
  // Without the store entry the group gets an empty link, so a null tag is never dereferenced.
  return *hnd.buttons.AddGroup(show != nullptr ? TagLink(*show->GetMaster()) : TagLink());
}

ValueBut<double, double>& AddEditValueButton(HndTool<double>& hnd, ButGroup<double>& group,
                                             Tag& value, std::int32_t x, std::int32_t y,
                                             std::int32_t width, double minimum, double maximum) {
  // The three step tags stay null when the store has no snap block, and the button is still built
  // with them.
  SnapOpt* snap = StoreBlock<SnapOpt>(Opt::kSnap);
  Tag* mode = snap != nullptr ? snap->MemberTag(SnapOpt::kGridMode) : nullptr;
  Tag* pixels = snap != nullptr ? snap->MemberTag(SnapOpt::kGridAutoPix) : nullptr;
  Tag* fixed = snap != nullptr ? snap->MemberTag(SnapOpt::kGridFixDist) : nullptr;
  auto* b = new ValueBut<double, double>("", value, x, y, mode, pixels, fixed, minimum, maximum);
  b->SetCellSize(width, 1);
  group.AddButton(b);
  hnd.buttons.AddValueButton(*b);
  return *b;
}
