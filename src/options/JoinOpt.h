#pragma once
// The option block of the join operation: which stages run (intersection
// "IntCur", merge "MergePnt" with its "MergeCurSeg" and "MergeSur" parts,
// chaining "JoinCur") and the tolerance ("ThreshType", "ThreshVal").
// "JoinSur" is written by the Join tool's executor and read by nothing.
// Tolerance() and MergeFlags() hold the two rules that the join operation,
// the Join tool and its executor share.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class JoinOpt : public OptionBlock<JoinOpt, 8> {
  CELL_CLASS(JoinOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;
  // Member positions.
  static constexpr std::int32_t kMergePnt = 0;
  static constexpr std::int32_t kThreshType = 1;
  static constexpr std::int32_t kThreshVal = 2;
  static constexpr std::int32_t kJoinCur = 3;
  static constexpr std::int32_t kMergeCurSeg = 4;
  static constexpr std::int32_t kIntCur = 5;
  static constexpr std::int32_t kJoinSur = 6;
  static constexpr std::int32_t kMergeSur = 7;
  // Bits of MergeFlags().
  static constexpr std::int32_t kMergePoints = 1;
  static constexpr std::int32_t kMergeCurveSegments = 2;
  static constexpr std::int32_t kMergeSurfaces = 4;

  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }

  // The join's distance tolerance (model units): "ThreshVal" when
  // "ThreshType" is not 0 and "ThreshVal" is above 0 (NaN is not), else
  // kDefaultTolerance. Any stored "ThreshType" other than 0 counts as custom.
  double Tolerance() const;
  // What the merge stage merges: points always, curve segments with
  // "MergeCurSeg" on, surfaces with "MergeSur" on (a switch is on when not
  // 0). Whether the merge stage runs at all is "MergePnt"'s call.
  std::int32_t MergeFlags() const;
};
