/*
 * Defines the stairs members and works with the table of step counts kept beside them. The counts
 * come in through SetStepCount, travel with CopyFrom, and are multiplied by the step height when
 * heights are converted to levels. Conversion therefore needs the table filled first: it starts as
 * zeros, which would turn each level into height 0.
 */
#include "options/StairsNurbsOpt.h"

#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "options/ObjectEnums.h"

// The ten level entries must stay adjacent and in order from position 8, because level k is
// reached as kStepLevel0 + k, for example "StepLevel3" at 11.
std::span<const OptionMember, StairsNurbsOpt::kMemberCount> StairsNurbsOpt::Members() {
  // Level k defaults to k times 1.3 m, the product in double precision.
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("Materials", 0),
      Member<IntCell>("Axis", 1),
      Member<ec_Stairs>("Type", 1),
      Member<ec_StepDeptMode>("StepDepthMode", 1),
      Member<IntCell>("StepCount", 3),
      Member<DistCell>("StepDepth", 0.3),
      Member<ec_StepHeightMode>("StepHeightMode", 0),
      Member<DistCell>("StepHeight", 0.15),
      Member<DistCell>("StepLevel0", 0 * 1.3),
      Member<DistCell>("StepLevel1", 1 * 1.3),
      Member<DistCell>("StepLevel2", 2 * 1.3),
      Member<DistCell>("StepLevel3", 3 * 1.3),
      Member<DistCell>("StepLevel4", 4 * 1.3),
      Member<DistCell>("StepLevel5", 5 * 1.3),
      Member<DistCell>("StepLevel6", 6 * 1.3),
      Member<DistCell>("StepLevel7", 7 * 1.3),
      Member<DistCell>("StepLevel8", 8 * 1.3),
      Member<DistCell>("StepLevel9", 9 * 1.3),
      Member<IntCell>("Treads", 1),
      Member<DistCell>("TreadThick", 0.05),
      Member<DistCell>("TreadExtendFront", 0.03),
      Member<DistCell>("TreadExtendBack", 0.0),
      Member<DistCell>("TreadExtendSide", 0.03),
      Member<IntCell>("Risers", 0),
      Member<ec_RiserType>("RiserType", 1),
      Member<DistCell>("RiserThick", 0.02),
      Member<DistCell>("RiserExtendSide", 0.03),
      Member<IntCell>("OpenStringers", 0),
      Member<IntCell>("OpenStrCnt", 1),
      Member<DistCell>("OpenStrThick", 0.05),
      Member<DistCell>("OpenStrSideOffset", 0.0),
  };
  return kTable;
}

void StairsNurbsOpt::CopyFrom(const Cell& source) {
  // The base copy runs first and for a source of any kind; the level table follows only from
  // another stairs block.
  HCell::CopyFrom(source);
  const auto* other = KindCast<StairsNurbsOpt>(&source, kClassId);
  if (other == nullptr || other == this) return;
  levelCount = other->levelCount;
  stepCounts = other->stepCounts;
}

std::int32_t StairsNurbsOpt::StepCount(std::int32_t k) const {
  // The range test comes before the cast, since a negative k would turn into a huge index.
  return k >= 0 && k < kLevels ? stepCounts[static_cast<std::size_t>(k)] : 0;
}

bool StairsNurbsOpt::SetStepCount(std::int32_t k, std::int32_t steps) {
  if (k < 0 || k >= kLevels) return false;
  // The count is stored as given, and no tag is marked, as the table is not a member.
  stepCounts[static_cast<std::size_t>(k)] = steps;
  return true;
}

bool StairsNurbsOpt::ConvertHeightsToLevels() {
  // Checked before anything is written, so a false result leaves levels and mode as they were.
  const auto* height = MemberValue<DistCell>(kStepHeight);
  if (height == nullptr) return false;
  // Model units on both sides: the metre setter would scale a second time.
  for (std::int32_t k = 0; k < kLevels; ++k) {
    // A missing level is skipped and the others are still converted.
    if (auto* level = MemberValue<DistCell>(kStepLevel0 + k)) {
      // With a height of 0.15 and counts 0, 5 and 12, the levels become 0, 0.75 and 1.8. Writing
      // the value directly is why the tag is marked by hand.
      level->value = static_cast<double>(StepCount(k)) * height->value;
      LevelTag(k)->SetChanged();
    }
  }
  if (auto* mode = MemberValue<ec_StepHeightMode>(kStepHeightMode)) {
    *mode->ValuePtr() = kHeightModeLevels;
    MemberTag(kStepHeightMode)->SetChanged();
  }
  // True means the height was found, even if a level or the mode member was missing.
  return true;
}
