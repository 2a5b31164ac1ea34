#include "cell/DistCell.h"

#include <cinttypes>
#include <cmath>
#include <cstring>

#include "cell/OsSys.h"

bool DistCell::Read(MemReader& reader, double version) {
  const OsSys& sys = GetOsSys();
  if (version < kScaledSince) {
    if (!reader.Read(&value, sizeof value)) return false;
    sys.FromMeters(value);
    return true;
  }
  const double current = sys.UnitScale();
  if (!reader.Read(&value, sizeof value)) return false;
  double stored = 0.0;
  if (!reader.Read(&stored, sizeof stored)) return false;
  // A scale that is no length (NaN, infinite, zero or negative) is damage:
  // converting with it would report a nonsense length as read.
  if (!std::isfinite(stored) || stored <= 0.0) return false;
  // Equal scales keep the number bit for bit.
  if (stored != current) value = stored * value / current;
  return true;
}

bool DistCell::Write(MemWriter& writer) const {
  if (!writer.Write(&value, sizeof value)) return false;
  const double scale = GetOsSys().UnitScale();
  return writer.Write(&scale, sizeof scale);
}

void DistCell::Set(double metres) {
  value = metres;
  GetOsSys().FromMeters(value);
}

DynamicString<char> DistCell::PresetFileName() const {
  return FormatPresetFileName("", value);
}

DynamicString<char> DistCell::FormatPresetFileName(const char* prefix, double value) {
  // Beyond 1e14 the ten-thousandths no longer fit the integer below.
  if (!std::isfinite(value) || std::fabs(value) >= 1e14) return DynamicString<char>();
  // Four decimals, halves away from zero, printed from the rounded integer so
  // that no binary fraction shows.
  const auto tenThousandths = static_cast<std::int64_t>(std::round(value * 10000.0));
  const std::uint64_t magnitude = tenThousandths < 0 ? static_cast<std::uint64_t>(-tenThousandths)
                                                     : static_cast<std::uint64_t>(tenThousandths);
  char text[64];
  int n = Snprintf(text, sizeof text, "%s%s%" PRIu64, prefix, tenThousandths < 0 ? "-" : "",
                   magnitude / 10000);
  const std::uint64_t fraction = magnitude % 10000;
  if (fraction != 0) {
    n += Snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ".%04" PRIu64, fraction);
    while (text[n - 1] == '0') text[--n] = '\0';
  }
  Snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "[cm].opt");
  return DynamicString<char>(text);
}
