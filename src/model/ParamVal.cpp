/*
 * Supplies the defaults a kind inherits; CloneStep goes through the virtual Clone, so overriding
 * Clone alone also changes what CloneStep gives.
 */
#include "model/ParamVal.h"

bool ParamVal::MakeKey() {
  return true;
}
ParamVal* ParamVal::Clone() const {
  return nullptr;
}
ParamVal* ParamVal::CloneStep(std::int32_t) const {
  return Clone();
}
ParamVal* ParamVal::ApplyChange(const Cell&) const {
  return nullptr;
}
bool ParamVal::IsValid() const {
  return true;
}
std::int32_t ParamVal::GetKind() const {
  return -1;
}
bool ParamVal::Read(MemReader&, double) {
  return false;
}
bool ParamVal::Write(MemWriter&) const {
  return false;
}
