/*
 * Defines the join options and the two rules read from them: Tolerance picks the stored or the
 * default distance, and MergeFlags packs the merge switches into bits.
 */
#include "options/JoinOpt.h"

#include "geom/GeomConst.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, JoinOpt::kMemberCount> JoinOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("MergePnt", 1),
      Member<ec_MergeThresh>("ThreshType", 0),
      Member<DblCell>("ThreshVal", kDefaultTolerance),
      Member<IntCell>("JoinCur", 1),
      Member<IntCell>("MergeCurSeg", 1),
      Member<IntCell>("IntCur", 1),
      Member<IntCell>("JoinSur", 1),
      Member<IntCell>("MergeSur", 1),
  };
  return kTable;
}

double JoinOpt::Tolerance() const {
  const auto* type = MemberValue<ec_MergeThresh>(kThreshType);
  const auto* val = MemberValue<DblCell>(kThreshVal);
  // With type 0 the stored "ThreshVal" is ignored, even when it is above 0.
  if (type == nullptr || val == nullptr || type->Get() == 0) return kDefaultTolerance;
  return val->value > 0.0 ? val->value : kDefaultTolerance;
}

// With both switches on the result is 1 + 2 + 4 = 7; with "MergeCurSeg" at 0 it is 5.
std::int32_t JoinOpt::MergeFlags() const {
  const auto* curSeg = MemberValue<IntCell>(kMergeCurSeg);
  const auto* sur = MemberValue<IntCell>(kMergeSur);
  // A missing member counts as its default, which is on.
  std::int32_t flags = kMergePoints;
  if (curSeg == nullptr || curSeg->value != 0) flags |= kMergeCurveSegments;
  if (sur == nullptr || sur->value != 0) flags |= kMergeSurfaces;
  return flags;
}
