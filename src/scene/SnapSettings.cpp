#include "scene/SnapSettings.h"

#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "options/Opt.h"
#include "options/OptionEnums.h"
#include "options/SnapOpt.h"

namespace {

void ReadInt(const SnapOpt& block, std::int32_t pos, std::int32_t& into) {
  if (const IntCell* c = block.MemberValue<IntCell>(pos)) into = c->value;
}

}  // namespace

SnapSettings ReadSnapSettings() {
  SnapSettings s;
  const Opt* store = OptHolder().Get();
  const SnapOpt* block = store != nullptr ? store->MemberValue<SnapOpt>(Opt::kSnap) : nullptr;
  if (block == nullptr) return s;
  ReadInt(*block, SnapOpt::kSnapPix, s.snapPix);
  ReadInt(*block, SnapOpt::kGripPix, s.gripPix);
  ReadInt(*block, SnapOpt::kSelPix, s.selPix);
  ReadInt(*block, SnapOpt::kDeltaWeightPrec, s.weightDigits);
  ReadInt(*block, SnapOpt::kGrid, s.grid);
  ReadInt(*block, SnapOpt::kGridAutoPix, s.gridAutoPix);
  if (const ec_GridMode* mode = block->MemberValue<ec_GridMode>(SnapOpt::kGridMode))
    s.gridMode = mode->Get();
  if (const DistCell* fix = block->MemberValue<DistCell>(SnapOpt::kGridFixDist))
    s.gridFixDist = fix->value;
  return s;
}
