/*
 * Supplies the base behaviour of a named member: it reports its owner as parent and hands out its
 * own master, but holds no value and is neither persistent nor an alias. Subclasses that carry a
 * value override those answers.
 */
#include "cell/BTag.h"

#include "cell/HCell.h"

BTag::BTag(HCell* owner, const char* name) : owner(owner), master(SelfOwned, this), name(name) {}

BTag::~BTag() {
  // Listeners go before the name and the master, as the tag was built.
  listeners.Clear();
  name.Clear();
  master.Release();
}

bool BTag::IsContainer() const {
  return true;
}
bool BTag::HasParentLink() const {
  return true;
}
SMaster<Cell>* BTag::GetMaster() {
  return &master;
}
const SMaster<Cell>* BTag::GetMaster() const {
  return &master;
}
Cell* BTag::GetParent() {
  return owner;
}
const Cell* BTag::GetParent() const {
  return owner;
}
bool BTag::IsPersistent() const {
  return false;
}
bool BTag::IsAlias() const {
  return false;
}
bool BTag::HasValue() const {
  return false;
}
const Cell* BTag::GetValue() const {
  return nullptr;
}
Cell* BTag::GetValue() {
  return nullptr;
}
// With no value to change, the base returns null and marks nothing.
Cell* BTag::EditValue() {
  return nullptr;
}

Synapser& BTag::Listeners() {
  // GetListeners never allocates, so reading a tag's listeners leaves this list unmade.
  if (listeners.Get() == nullptr) listeners.Set(new Synapser);
  return *listeners.Get();
}
