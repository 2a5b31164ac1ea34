/*
 * Lets a tag path act as a cell, delegating copying, comparison and streaming to TagPath.
 */
#include "cell/TagPathCell.h"

SSlave<Cell> TagPathCell::ProcessObj(const Cell* input) {
  // Null input leaves the path alone; the returned handle is empty either way.
  if (input != nullptr) CopyFrom(*input);
  return SSlave<Cell>();
}

void TagPathCell::CopyFrom(const Cell& source) {
  if (const TagPathCell* other = KindCast<TagPathCell>(&source, kClassId)) path = other->path;
}

bool TagPathCell::IsEqual(const Cell& other) const {
  // The class id test comes first because it makes the static_cast valid.
  return other.ClassId() == ClassId() && path.IsEqual(static_cast<const TagPathCell&>(other).path);
}

bool TagPathCell::Read(MemReader& reader, double) {
  return path.Read(reader);
}

bool TagPathCell::Write(MemWriter& writer) const {
  return path.Write(writer);
}
