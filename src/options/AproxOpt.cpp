/*
 * Supplies the default table of the approximation test options, whose entry order is what ties
 * each name to its position constant.
 */
#include "options/AproxOpt.h"

#include "cell/IntCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, AproxOpt::kMemberCount> AproxOpt::Members() {
  // Static storage keeps the returned span valid after the call. The span's fixed extent makes a
  // missing or extra entry a compile error, but swapped entries go unnoticed. The three scaled
  // parts of "NoisePntDist" fill positions 6 to 8, so "ShowSrcPnt" lands on 9.
  static constexpr OptionMember kTable[] = {
      Member<ec_IterTestType>("Type", 0),
      Member<ec_IterSrcPntGeomType>("SrcPntGeomType", 1),
      Member<ec_IterSrcPntTransfType>("SrcPntTransfType", 1),
      Member<ec_IterSrcPntNoiseType>("SrcPntNoiseType", 6),
      Member<IntCell>("NoisePntCount", 16),
      Member<IntCell>("NoisePntDist", 0),
      Member<IntCell>("NoisePntDist1K", 0),
      Member<IntCell>("NoisePntDist1M", 0),
      Member<IntCell>("NoisePntDist1G", 0),
      Member<IntCell>("ShowSrcPnt", 0),
      Member<IntCell>("ShowSrcPntId", 0),
      Member<IntCell>("Single", 0),
      Member<IntCell>("SingleSrcId", 0),
      Member<IntCell>("SingleBBTreeId", 0),
      Member<IntCell>("SingleRangeId", 0),
      Member<IntCell>("SingleShowChord", 0),
      Member<IntCell>("SingleShowOBB", 0),
      Member<IntCell>("MaxIterCnt", 0),
      Member<IntCell>("ShowFootPnt", 0),
      Member<IntCell>("ShowFootPntId", 0),
      Member<IntCell>("ShowBBTree", 0),
      Member<IntCell>("BBTreeLevel", 1),
      Member<IntCell>("DrawMultiply", 1),
  };
  return kTable;
}
