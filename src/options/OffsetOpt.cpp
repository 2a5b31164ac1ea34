/*
 * Holds the offset options and the rules derived from them. The block's methods read the current
 * members and pass plain numbers to free functions, which keep no state, so the same rules also
 * work without a block.
 */
#include "options/OffsetOpt.h"

#include <cstdint>

#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "options/OptionEnums.h"

namespace {

// Shared by the table's third angle and the fallback for unknown types, so the two stay equal.
constexpr double kTenDegrees = 0.17453292519943295;

}  // namespace

std::span<const OptionMember, OffsetOpt::kMemberCount> OffsetOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("Axis", 1),           Member<ec_OSide>("Side", 0),
      Member<DblCell>("OffsetVal", 0.0),    Member<IntCell>("Connect", 0),
      Member<IntCell>("Delete", 0),         Member<IntCell>("Refine", 1),
      Member<ec_Refine>("RefineType", 2),   Member<IntCell>("FixTan", 1),
      Member<IntCell>("SelfIntersect", 1),  Member<IntCell>("ShowHnd", 1),
      Member<IntCell>("ShowDim", 1),        Member<IntCell>("ShowIso", 1),
      Member<IntCell>("ShowCutsOrient", 0),
  };
  return kTable;
}

std::int32_t OffsetOpt::GetInt(std::int32_t pos) const {
  return IntValue(pos);
}

void OffsetOpt::SetInt(std::int32_t pos, std::int32_t v) {
  // The range check has to come before pos indexes the member table.
  if (pos < 0 || pos >= kMemberCount) return;
  const OptionMember& row = Members()[static_cast<std::size_t>(pos)];
  Tag* tag = MemberTag(pos);
  Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
  // The casts below are unchecked, so the cell must first prove to be of the class its row
  // declares.
  if (value == nullptr || value->ClassId() != row.valueClass) return;
  // An enumeration is written through its pointer, with no range check here. A row of another
  // kind, such as "OffsetVal", is left unchanged.
  if (row.kind == MemberKind::kInt)
    static_cast<IntCell*>(value)->Set(v);
  else if (row.kind == MemberKind::kEnum)
    *static_cast<EnumICell*>(value)->ValuePtr() = v;
}

double OffsetOpt::GetOffsetVal() const {
  const auto* v = MemberValue<DblCell>(kOffsetVal);
  return v != nullptr ? v->value : 0.0;
}

void OffsetOpt::SetOffsetVal(double v) {
  // Without a DblCell at that position the new distance is dropped silently.
  if (auto* c = MemberValue<DblCell>(kOffsetVal)) c->Set(v);
}

CSys<double> OffsetOpt::AxisFrame() const {
  return OffsetAxisFrame(GetInt(kAxis));
}

double OffsetOpt::SplitAngle() const {
  return OffsetSplitAngle(GetInt(kRefine), GetInt(kRefineType));
}

std::int32_t OffsetOpt::PointSideMask() const {
  return OffsetSideMask(GetInt(kSide), GetOffsetVal());
}

// Axis 1 gives 9 mod 8 = 1, the +Y normal; axis -3 gives 5, the -Z normal. Widening to 64 bits
// keeps the addition from overflowing near the largest int.
CSys<double> OffsetAxisFrame(std::int32_t axis) {
  using V = Vec3<double>;
  const V o{0, 0, 0};
  // The remainder keeps the dividend's sign: axis below -8 has no frame.
  switch ((std::int64_t{axis} + 8) % 8) {
    case 0:
      return {V{0, 0, 1}, V{0, 1, 0}, V{1, 0, 0}, o};
    case 1:
      return {V{1, 0, 0}, V{0, 0, 1}, V{0, 1, 0}, o};
    case 2:
      return {V{-1, 0, 0}, V{0, 1, 0}, V{0, 0, 1}, o};
    case 3:
      return {V{0, 0, -1}, V{0, 1, 0}, V{-1, 0, 0}, o};
    case 4:
      return {V{1, 0, 0}, V{0, 0, -1}, V{0, -1, 0}, o};
    case 5:
      return {V{1, 0, 0}, V{0, 1, 0}, V{0, 0, -1}, o};
    default:
      // Remainders 6, 7 and negative ones end here; callers can recognize the result by its zero
      // axes.
      return {o, o, o, o};
  }
}

double OffsetSplitAngle(std::int32_t refine, std::int32_t refineType) {
  static constexpr double kAngles[] = {0.7853981633974483, 0.3490658503988659, kTenDegrees,
                                       0.08726646259971647, 0.03490658503988659};
  if (refine == 0) return 0.0;
  // Guards the table index below; 5 is the number of angles, so both must change together.
  if (refineType < 0 || refineType >= 5) return kTenDegrees;
  return kAngles[refineType];
}

std::int32_t OffsetSideMask(std::int32_t side, double offsetVal) {
  if (side != 0) return 3;
  // A distance of exactly 0 counts as backward and gives 2, as does NaN.
  return offsetVal > 0 ? 1 : 2;
}

bool OffsetDeletesSource(const OffsetOpt* opt) {
  return opt != nullptr && opt->GetInt(OffsetOpt::kDelete) != 0;
}
