#include "cell/TagPathCell.h"

SSlave<Cell> TagPathCell::ProcessObj(const Cell* input) {
  if (input != nullptr && ClassRegistry::IsKindOf(input->ClassId(), kClassId)) CopyFrom(*input);
  return SSlave<Cell>();
}

void TagPathCell::CopyFrom(const Cell& source) {
  path = static_cast<const TagPathCell&>(source).path;
}

bool TagPathCell::IsEqual(const Cell& other) const {
  return other.ClassId() == ClassId() && path.IsEqual(static_cast<const TagPathCell&>(other).path);
}

bool TagPathCell::Read(MemReader& reader, double) {
  return path.Read(reader);
}

bool TagPathCell::Write(MemWriter& writer) const {
  return path.Write(writer);
}
