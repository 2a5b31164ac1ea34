/*
 * Defines the vault block's members; "Path" is a text entry given no default here, the switches
 * start at 0.
 */
#include "options/VaultOpt.h"

#include "cell/IntCell.h"

std::span<const OptionMember, VaultOpt::kMemberCount> VaultOpt::Members() {
  static constexpr OptionMember kTable[] = {
      TextMember("Path"),
      Member<IntCell>("SceneIn", 0),
      Member<IntCell>("SceneOut", 0),
      Member<IntCell>("WriteTestObj", 0),
      Member<IntCell>("DrawTestObj", 0),
  };
  return kTable;
}
