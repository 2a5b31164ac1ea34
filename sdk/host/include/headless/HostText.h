#pragma once
// Locale-independent text for the host's logs and listings.
#include <cstdint>
#include <string>

#include "cinema/ParamValue.h"
#include "maxon/HString.h"

namespace headless {

// UTF-8 form of a host string; unconvertible units become U+FFFD.
std::string ToUtf8(const maxon::HString& text);
// "text" with \" and \\ escaped.
std::string Quote(const std::string& text);
// Shortest text that reads back as the same double.
std::string FormatReal(double value);
// Fixed to three decimals.
std::string FormatFixed3(double value);
std::string FormatHex(std::uint32_t value);
// "message", "scene-hook", "object", "command" or "tool".
const char* PluginKindName(std::int32_t pluginType);
// A parameter value with its kind: "int32 5", "text \"a\"", "block 3 bytes".
std::string FormatValue(const cinema::ParamValue& value);
// Entries in order: "{1 text \"a\"; 22 int32 1}".
std::string FormatParamSet(const cinema::ParamSet& set);

}  // namespace headless
