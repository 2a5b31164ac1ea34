#include "cell/EnumICell.h"

void EnumICell::CopyFrom(const Cell& source) {
  const EnumICell* other = KindCast<EnumICell>(&source, kClassId);
  if (other != nullptr) value = other->value;
}

bool EnumICell::Read(MemReader& reader, double) {
  return reader.Read(&value, sizeof value);
}

bool EnumICell::Write(MemWriter& writer) const {
  return writer.Write(&value, sizeof value);
}
