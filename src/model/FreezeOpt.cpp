#include "model/FreezeOpt.h"

namespace {

template <class C>
C* ValueOf(Tag* t) {
  return t != nullptr ? static_cast<C*>(t->GetValue()) : nullptr;
}

}  // namespace

void FreezeOpt::AddMembers() {
  AddMember(mode, "Mode", new ec_FreezeDelete(0));
  AddMember(div, "Div", new IntCell(kDefaultDiv));
  AddMember(angle, "Angle", new DblCell(kDefaultAngle));
  AddMember(showIso, "ShowIso", new IntCell(0));
}

void FreezeOpt::BuildMembers() {
  if (GetMemberCount() < kMemberCount) AddMembers();
}

void FreezeOpt::ResetDefaults() {
  if (auto* v = ValueOf<IntCell>(showIso)) v->Set(0);
  if (showIso != nullptr) showIso->SetChanged();
  if (auto* v = ValueOf<DblCell>(angle)) v->Set(kDefaultAngle);
  if (angle != nullptr) angle->SetChanged();
  if (auto* v = ValueOf<IntCell>(div)) v->Set(kDefaultDiv);
  if (div != nullptr) div->SetChanged();
  if (auto* v = ValueOf<ec_FreezeDelete>(mode)) v->Set(0);
  if (mode != nullptr) mode->SetChanged();
}

std::int32_t FreezeOpt::GetMode() const {
  const auto* v = ValueOf<ec_FreezeDelete>(mode);
  return v != nullptr ? v->Get() : 0;
}
std::int32_t FreezeOpt::GetDiv() const {
  const auto* v = ValueOf<IntCell>(div);
  return v != nullptr ? v->value : kDefaultDiv;
}
double FreezeOpt::GetAngle() const {
  const auto* v = ValueOf<DblCell>(angle);
  return v != nullptr ? v->value : kDefaultAngle;
}
std::int32_t FreezeOpt::GetShowIso() const {
  const auto* v = ValueOf<IntCell>(showIso);
  return v != nullptr ? v->value : 0;
}
void FreezeOpt::SetMode(std::int32_t v) {
  if (auto* c = ValueOf<ec_FreezeDelete>(mode)) c->Set(v);
}
void FreezeOpt::SetDiv(std::int32_t v) {
  if (auto* c = ValueOf<IntCell>(div)) c->Set(v);
}
void FreezeOpt::SetShowIso(std::int32_t v) {
  if (auto* c = ValueOf<IntCell>(showIso)) c->Set(v);
}
