/*
 * Implements a list-of-texts cell on top of the string-list functions. Copying, by ProcessObj or
 * CopyFrom, ends in Assign, which replaces the whole list with copies, so two cells do not share
 * texts.
 */
#include "cell/StringContCell.h"

#include "cell/PresenceList.h"
#include "cell/TextsEqual.h"

SSlave<Cell> StringContCell::ProcessObj(const Cell* input) {
  if (input != nullptr) CopyFrom(*input);
  return SSlave<Cell>();
}

void StringContCell::CopyFrom(const Cell& source) {
  if (const StringContCell* other = KindCast<StringContCell>(&source, kClassId))
    Assign(other->list);
}

bool StringContCell::IsEqual(const Cell& other) const {
  // The class test must come first, as the static_cast relies on it.
  return other.ClassId() == ClassId() &&
         PresenceListsEqual(list, static_cast<const StringContCell&>(other).list, TextsEqual);
}

bool StringContCell::Read(MemReader& reader, double version) {
  return ReadStringList(list, reader, version);
}

bool StringContCell::Write(MemWriter& writer) const {
  return WriteStringList(list, writer);
}

const char* StringContCell::Text(std::int32_t index) const {
  if (index < 0 || index >= list.GetCount() || list[index] == nullptr) return "";
  return list[index]->GetText();
}

void StringContCell::Assign(const StringList& other) {
  // Without this test, clearing the list would empty the source too.
  if (&other == &list) return;
  list.Clear();
  list.AppendCopies(other);
}
