/*
 * Turns host values into plain text: strings into UTF-8, numbers into forms independent of the
 * locale, and parameter sets into one-line descriptions. FormatValue and FormatParamSet call each
 * other, so nested containers are written out to their full depth. Text inside values passes
 * through ToUtf8 and then Quote.
 */
#include "headless/HostText.h"

#include <charconv>

#include <vector>

#include "cinema/HostIds.h"
#include "cinema/ParamSet.h"

namespace headless {

std::string ToUtf8(const maxon::HString& text) {
  // The first call only measures; a negative result leads to the repair below.
  const std::int64_t n = text.ToUtf8(nullptr, 0);
  if (n >= 0) {
    // One extra byte leaves room for a terminator, which the resize then cuts off.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    text.ToUtf8(out.data(), n + 1);
    out.resize(static_cast<std::size_t>(n));
    return out;
  }
  // Replace each unpaired surrogate and convert again.
  std::vector<char16_t> units(text.GetUnits(), text.GetUnits() + text.GetLength());
  // A valid pair is stepped over whole, and a lone half becomes U+FFFD: D83D D83D DE00 turns into
  // FFFD D83D DE00. The length stays the same.
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      units[i] = 0xFFFD;
    }
  }
  maxon::HString clean;
  clean.SetUtf16(units.data(), static_cast<std::int64_t>(units.size()));
  // Relies on the conversion accepting the repaired text; otherwise this call would repeat.
  return ToUtf8(clean);
}

// Escapes only quotes and backslashes; line breaks and other control characters pass through
// unchanged.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// The shortest digits that read back as the same double, so 0.1 gives "0.1" and 100.0 gives "100".
// That form fits easily in 64 bytes, so the error code isn't checked.
std::string FormatReal(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatFixed3(double value) {
  // The largest double has 309 digits before the point, which fits here with sign and decimals.
  char buffer[512];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  if (result.ec != std::errc()) return FormatReal(value);
  std::string text(buffer, result.ptr);
  // Small negatives round to a signed zero: -0.0004 would print as "-0.000".
  return text == "-0.000" ? "0.000" : text;
}

std::string FormatHex(std::uint32_t value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out = "0x";
  bool started = false;
  for (int shift = 28; shift >= 0; shift -= 4) {
    const std::uint32_t d = (value >> shift) & 0xF;
    // Leading zeros are skipped but inner ones kept, and the last digit is written regardless, so
    // 0 gives "0x0".
    if (d || started || shift == 0) {
      out += kDigits[d];
      started = true;
    }
  }
  return out;
}

namespace {
std::string FormatVec(const maxon::HVec3& v) {
  return std::string("(") + FormatReal(v.x) + ", " + FormatReal(v.y) + ", " + FormatReal(v.z) + ")";
}
}  // namespace

std::string FormatValue(const cinema::ParamValue& value) {
  using cinema::ParamKind;
  switch (value.GetKind()) {
    case ParamKind::kNone:
      return "none";
    case ParamKind::kBool:
      return value.GetBool() ? "bool true" : "bool false";
    case ParamKind::kInt32:
      return std::string("int32 ") + std::to_string(value.GetInt32());
    case ParamKind::kInt64:
      return std::string("int64 ") + std::to_string(value.GetInt64());
    case ParamKind::kReal:
      return std::string("real ") + FormatReal(value.GetReal());
    case ParamKind::kVec:
      return std::string("vec ") + FormatVec(value.GetVec());
    case ParamKind::kMatrix: {
      const maxon::HMatrix m = value.GetMatrix();
      return std::string("matrix ") + FormatVec(m.off) + " " + FormatVec(m.v1) + " " +
             FormatVec(m.v2) + " " + FormatVec(m.v3);
    }
    case ParamKind::kText:
      return std::string("text ") + Quote(ToUtf8(value.GetText()));
    case ParamKind::kLink:
      return std::string("link ") + std::to_string(value.GetLink());
    case ParamKind::kBlock:
      return std::string("block ") + std::to_string(static_cast<long long>(value.GetBlockSize())) +
             " bytes";
    case ParamKind::kContainer:
      // The container pointer is followed unchecked, so a value of this kind must hold one.
      return std::string("container ") + FormatParamSet(*value.GetContainer());
  }
  // Reached only by a kind outside the cases above.
  return "none";
}

// Entries keep the set's index order, as in "{1 int32 5; 2 bool true}"; an empty set gives "{}".
std::string FormatParamSet(const cinema::ParamSet& set) {
  std::string out = "{";
  for (std::int32_t i = 0; i < set.GetCount(); ++i) {
    if (i > 0) out += "; ";
    out += std::to_string(set.GetIdAt(i)) + " " + FormatValue(*set.GetValueAt(i));
  }
  return out + "}";
}

// Returns string literals, so callers neither free the result nor get null; unknown types give
// "plug-in".
const char* PluginKindName(std::int32_t pluginType) {
  switch (pluginType) {
    case cinema::kPluginTypeMessage:
      return "message";
    case cinema::kPluginTypeSceneHook:
      return "scene-hook";
    case cinema::kPluginTypeObject:
      return "object";
    case cinema::kPluginTypeCommand:
      return "command";
    case cinema::kPluginTypeTool:
      return "tool";
    default:
      return "plug-in";
  }
}

}  // namespace headless
