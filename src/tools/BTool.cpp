#include "tools/BTool.h"

#include "cell/IntCell.h"

// The members go in reverse order of declaration: the button set, the hot
// handle link, the wraps link.
BTool::~BTool() = default;

void BTool::BuildMembers() {
  if (GetMemberCount() == 0) AddMember(fix, "Fix", new IntCell(0));
}

void BTool::ResetDefaults() {
  if (fix == nullptr) return;
  if (KindCast<IntCell>(fix->GetValue(), IntCell::kClassId) == nullptr) return;
  static_cast<IntCell*>(fix->EditValue())->Set(0);
}

void BTool::ClearChangedRec() {
  if (IsChanged()) ++serial;
  HCell::ClearChangedRec();
}

std::int32_t BTool::GetFix() const {
  const auto* v = KindCast<IntCell>(fix != nullptr ? fix->GetValue() : nullptr, IntCell::kClassId);
  return v != nullptr ? v->value : 0;
}

void BTool::Draw(Vpt<double>& vpt, std::int32_t flags) {
  // Buttons only in the view under the cursor; the set applies the view-size gate.
  if ((flags & 4) != 0) buttons.Draw(vpt);
  if ((flags & 1) == 0 || !HasContent()) return;
  HndLegLink link;
  PickState state{};
  while (NextPick(link, state, 0))
    if (HndLeg* leg = link.Get()) leg->Draw(vpt, kLegStyle);
  // On top of its first marker; a hidden leg draws nothing.
  if (HndLeg* h = hot.Get()) h->Draw(vpt, h->pick.Get() != nullptr ? kHotSnappedStyle : kHotStyle);
}

std::int32_t BTool::OnMove(Event<double>& event, Scene<double>&) {
  return buttons.OnMove(event);
}
std::int32_t BTool::OnPress(Event<double>& event, Scene<double>&) {
  return buttons.OnPress(event);
}
std::int32_t BTool::OnDrag(Event<double>& event, Scene<double>&) {
  return buttons.OnDrag(event);
}

std::int32_t BTool::OnRelease(Event<double>&, Scene<double>&) {
  return buttons.OnRelease();
}
