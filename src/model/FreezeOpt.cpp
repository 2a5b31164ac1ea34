/*
 * Defines the four freeze options with their defaults and reads or writes them by position,
 * falling back to the same defaults when a member cannot be found.
 */
#include "model/FreezeOpt.h"

#include "cell/DblCell.h"
#include "cell/IntCell.h"

// The row order must match kMode, kDiv, kAngle and kShowIso, and each row's cell type the one its
// accessors ask for.
std::span<const OptionMember, FreezeOpt::kMemberCount> FreezeOpt::Members() {
  // Reset runs from the last row: "ShowIso", "Angle", "Div", then "Mode".
  static constexpr OptionMember kTable[] = {
      Member<ec_FreezeDelete>("Mode", 0),
      Member<IntCell>("Div", kDefaultDiv),
      Member<DblCell>("Angle", kDefaultAngle),
      Member<IntCell>("ShowIso", 0),
  };
  return kTable;
}

std::int32_t FreezeOpt::GetMode() const {
  const auto* v = MemberValue<ec_FreezeDelete>(kMode);
  return v != nullptr ? v->Get() : 0;
}
std::int32_t FreezeOpt::GetDiv() const {
  const auto* v = MemberValue<IntCell>(kDiv);
  return v != nullptr ? v->value : kDefaultDiv;
}
double FreezeOpt::GetAngle() const {
  const auto* v = MemberValue<DblCell>(kAngle);
  return v != nullptr ? v->value : kDefaultAngle;
}
std::int32_t FreezeOpt::GetShowIso() const {
  const auto* v = MemberValue<IntCell>(kShowIso);
  return v != nullptr ? v->value : 0;
}
// Without the member the value is dropped, and GetMode goes on answering 0.
void FreezeOpt::SetMode(std::int32_t v) {
  if (auto* c = MemberValue<ec_FreezeDelete>(kMode)) c->Set(v);
}
void FreezeOpt::SetDiv(std::int32_t v) {
  if (auto* c = MemberValue<IntCell>(kDiv)) c->Set(v);
}
void FreezeOpt::SetShowIso(std::int32_t v) {
  if (auto* c = MemberValue<IntCell>(kShowIso)) c->Set(v);
}
