/*
 * Gives each virtual operation a neutral default, so a derived class overrides just what it
 * supports. Change tracking does nothing, copying has no effect, and links to a master or parent
 * are null.
 */
#include "cell/Cell.h"

Cell::~Cell() = default;

std::uint64_t Cell::ParentClassId() const {
  return kParentClassId;
}
std::uint64_t Cell::ClassId() const {
  return kClassId;
}
const char* Cell::ClassName() const {
  return StaticClassName();
}
SSlave<Cell> Cell::ProcessObj(const Cell*) {
  return SSlave<Cell>();
}
bool Cell::Query(std::uint64_t) const {
  return false;
}
void Cell::CopyFrom(const Cell&) {}
void Cell::CopyValues(const Cell& source) {
  // Virtual call: a class that overrides CopyFrom alone gets the same copy through CopyValues.
  CopyFrom(source);
}
void Cell::SetChanged() {}
void Cell::SetChangedRec() {}
void Cell::ClearChangedRec() {}
bool Cell::IsChanged() const {
  return false;
}
bool Cell::IsContainer() const {
  return false;
}
bool Cell::HasParentLink() const {
  return false;
}
bool Cell::ReservedQuery() const {
  return false;
}
bool Cell::IsEqual(const Cell& other) const {
  // Compares no content, so two plain cells are equal; a class with data must override this.
  return ClassId() == other.ClassId();
}
bool Cell::Read(MemReader&, double) {
  // Succeeds without consuming a byte, matching Write, which emits none.
  return true;
}
bool Cell::Write(MemWriter&) const {
  return true;
}
double Cell::SinceVersion() const {
  return 0.0;
}
SMaster<Cell>* Cell::GetMaster() {
  return nullptr;
}
const SMaster<Cell>* Cell::GetMaster() const {
  return nullptr;
}
Cell* Cell::GetParent() {
  return nullptr;
}
const Cell* Cell::GetParent() const {
  return nullptr;
}
const char* Cell::DisplayText() const {
  return nullptr;
}
