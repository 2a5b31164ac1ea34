/*
 * Lists the global options, mixing two nested blocks, a text and plain values; "PickPortAxis" is
 * the one row flagged kMemberSilent.
 */
#include "options/GlobalOpt.h"

#include "options/DebugOpt.h"
#include "options/OptionEnums.h"
#include "options/PortAxisOpt.h"

std::span<const OptionMember, GlobalOpt::kMemberCount> GlobalOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<DebugOpt>("Debug"),
      Member<ec_PresetPath>("PresetPathType", 0),
      TextMember("PresetPath"),
      Member<IntCell>("LibRows", 1),
      Member<PortAxisOpt>("PickPortAxis", 0, kMemberSilent),
  };
  return kTable;
}
