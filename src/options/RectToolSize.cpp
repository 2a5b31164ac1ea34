/*
 * Starts the rectangle at one by one metre with both signs positive; the signs are plain reals,
 * not distances.
 */
#include "options/RectToolSize.h"

#include "cell/DblCell.h"
#include "cell/DistCell.h"

std::span<const OptionMember, RectToolSize::kMemberCount> RectToolSize::Members() {
  static constexpr OptionMember kTable[] = {
      Member<DistCell>("X", 1.0),
      Member<DistCell>("Y", 1.0),  // metres
      Member<DblCell>("SignX", 1.0),
      Member<DblCell>("SignY", 1.0),
  };
  return kTable;
}
