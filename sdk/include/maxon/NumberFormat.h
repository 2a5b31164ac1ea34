#pragma once
// Numbers as the host shows them.
#include <cstdint>

#include "maxon/HString.h"

namespace maxon {

// With format kFormatMeters a length in the active document's unit: the
// value times the unit scale, two decimals and, when showUnit, the unit
// symbol ("12.50 cm"). Other formats give the plain number with two decimals.
HString FormatNumber(double value, std::int32_t format, std::int32_t frameRate, bool showUnit);

}  // namespace maxon
