/*
 * Lists the profile options; the defaults keep the profile unscaled and unturned at both ends,
 * with caps on.
 */
#include "options/LoftShapeOpt.h"

#include "cell/DblCell.h"
#include "cell/IntCell.h"

std::span<const OptionMember, LoftShapeOpt::kMemberCount> LoftShapeOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<DblCell>("ScaleStart", 1.0), Member<DblCell>("ScaleEnd", 1.0),
      Member<DblCell>("AngleStart", 0.0), Member<DblCell>("AngleEnd", 0.0),
      Member<IntCell>("CapEnds", 1),
  };
  return kTable;
}
