/*
 * Copying and reading keep whatever index they are given; Set wraps it and IsItem tests it.
 */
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

void EnumICell::Set(std::int32_t v) {
  // Host parameters reach here unchecked: v + n must not overflow 32 bits.
  const std::int64_t n = ItemCount();
  // With 3 items, -5 gives (-5 + 3) % 3 = -2, because % keeps the sign of the dividend.
  value = static_cast<std::int32_t>((std::int64_t{v} + n) % n);
}

bool EnumICell::IsItem() const {
  const std::int32_t v = Get();
  return v >= 0 && v < ItemCount();
}
