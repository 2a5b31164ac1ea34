#include "c4d/C4dSysIO.h"

#include <cstdint>

#include "base/DynamicArray.h"

namespace cinema {

maxon::HString C4dSysIO::MakeHostString(const maxon::HString& head, const char* tail) {
  maxon::HString decoded;
  if (tail != nullptr && !decoded.SetUtf8(tail)) return maxon::HString();
  const std::int64_t total = head.GetLength() + decoded.GetLength();
  if (total > INT32_MAX) return maxon::HString();
  DynamicArray<char16_t> units;
  if (!units.SetCount(static_cast<std::int32_t>(total))) return maxon::HString();
  std::int32_t at = 0;
  for (std::int64_t i = 0; i < head.GetLength(); ++i) units[at++] = head.GetUnits()[i];
  for (std::int64_t i = 0; i < decoded.GetLength(); ++i) units[at++] = decoded.GetUnits()[i];
  maxon::HString out;
  if (!out.SetUtf16(units.GetItems(), total)) return maxon::HString();
  return out;
}

}  // namespace cinema
