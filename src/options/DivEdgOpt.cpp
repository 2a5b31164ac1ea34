/*
 * Defines the divide options and turns them into a piece count. ModeItem reduces "Mode" to an item
 * or -1, and both Query and PieceCount decide on that result.
 */
#include "options/DivEdgOpt.h"

#include "options/DivEdgOptMessages.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, DivEdgOpt::kMemberCount> DivEdgOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<ec_DivEdgMode>("Mode", kCountMode), Member<IntCell>("ConMode", 1),
      Member<IntCell>("Count", kDefaultCount),   Member<DblCell>("Distance", 0.0),
      Member<IntCell>("ShowCount", 1),           Member<IntCell>("ShowDist", 0),
      Member<IntCell>("ShowButtons", 1),
  };
  return kTable;
}

// The -1 equals neither mode constant, so an unset mode answers false to both messages and gives
// one piece.
std::int32_t DivEdgOpt::ModeItem() const {
  const auto* mode = MemberValue<ec_DivEdgMode>(kMode);
  return mode != nullptr && mode->IsItem() ? mode->Get() : -1;
}

bool DivEdgOpt::Query(std::uint64_t classId) const {
  if (classId == DivEdgOpt_IsCountMode_msg::kClassId) return ModeItem() == kCountMode;
  if (classId == DivEdgOpt_IsDistMode_msg::kClassId) return ModeItem() == kDistMode;
  return false;
}

std::int32_t DivEdgOpt::PieceCount(double length) const {
  switch (ModeItem()) {
    case kCountMode: {
      const auto* count = MemberValue<IntCell>(kCount);
      const std::int32_t n = count != nullptr ? count->value : kDefaultCount;
      // A stored count of 0 or below still leaves the edge whole, as one piece.
      return n < 1 ? 1 : n;
    }
    case kDistMode: {
      const auto* distance = MemberValue<DblCell>(kDistance);
      const double d = distance != nullptr ? distance->value : 0.0;
      // Written as a negation so that a NaN distance also ends here, before the division.
      if (!(d > 0.0)) return 1;
      // A tiny stored distance or a huge length gives a quotient no int
      // holds: clamp in double before converting; NaN gives one piece.
      const double pieces = length / d + 0.5;
      if (!(pieces >= 1.0)) return 1;
      if (pieces >= static_cast<double>(kMaxPieces)) return kMaxPieces;
      // The added half makes truncation round: length 10 at distance 4 gives 2.5 + 0.5 = 3 pieces.
      return static_cast<std::int32_t>(pieces);
    }
    default:
      return 1;
  }
}
