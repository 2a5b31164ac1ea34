/*
 * Gives the one-entry table of a switch that starts on.
 */
#include "options/PortAxisOpt.h"

std::span<const OptionMember, PortAxisOpt::kMemberCount> PortAxisOpt::Members() {
  static constexpr OptionMember kTable[] = {Member<IntCell>("PortAxis", 1)};
  return kTable;
}
