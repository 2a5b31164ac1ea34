/*
 * Builds a snapshot of the snap options as plain values. It starts from the defaults of
 * SnapSettings and overwrites a field when the option store holds a cell for it, so a missing
 * store, block or cell leaves the default in place. Later option changes do not reach a snapshot
 * already taken.
 */
#include "scene/SnapSettings.h"

#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "options/Opt.h"
#include "options/OptionEnums.h"
#include "options/SnapOpt.h"

namespace {

// Leaves the target untouched when the block has no such cell; that is how a default survives.
void ReadInt(const SnapOpt& block, std::int32_t pos, std::int32_t& into) {
  if (const IntCell* c = block.MemberValue<IntCell>(pos)) into = c->value;
}

// E is the option's cell class, not a bare enum; its value is stored as a plain integer.
template <class E>
void ReadEnum(const SnapOpt& block, std::int32_t pos, std::int32_t& into) {
  if (const E* c = block.MemberValue<E>(pos)) into = c->Get();
}

}  // namespace

SnapSettings ReadSnapSettings() {
  SnapSettings s;
  const Opt* store = OptHolder().Get();
  const SnapOpt* block = store != nullptr ? store->MemberValue<SnapOpt>(Opt::kSnap) : nullptr;
  // Without a store or snap block, the result is the defaults alone.
  if (block == nullptr) return s;
  ReadInt(*block, SnapOpt::kSnapPix, s.snapPix);
  ReadInt(*block, SnapOpt::kGripPix, s.gripPix);
  ReadInt(*block, SnapOpt::kSelPix, s.selPix);
  ReadInt(*block, SnapOpt::kDeltaWeightPrec, s.weightDigits);
  ReadInt(*block, SnapOpt::kDeltaAnglePrec, s.angleDigits);
  ReadInt(*block, SnapOpt::kGrid, s.grid);
  ReadInt(*block, SnapOpt::kGridAutoPix, s.gridAutoPix);
  ReadEnum<ec_GridMode>(*block, SnapOpt::kGridMode, s.gridMode);
  ReadEnum<e_SceneSnap>(*block, SnapOpt::kSceneSnap, s.sceneSnap);
  ReadInt(*block, SnapOpt::kRul, s.rul);
  ReadEnum<ec_RulMode>(*block, SnapOpt::kRulMode, s.rulMode);
  ReadInt(*block, SnapOpt::kRulDiv, s.rulDiv);
  ReadInt(*block, SnapOpt::kShowRul, s.showRul);
  ReadInt(*block, SnapOpt::kAngleCtrl, s.angleCtrl);
  ReadInt(*block, SnapOpt::kAngleIntVal, s.angleIntVal);
  ReadEnum<ec_SnapAngle>(*block, SnapOpt::kAngleMode, s.angleMode);
  ReadInt(*block, SnapOpt::kSurf, s.surf);
  ReadInt(*block, SnapOpt::kEdg, s.edg);
  ReadInt(*block, SnapOpt::kPnt, s.pnt);
  ReadInt(*block, SnapOpt::kPerp, s.perp);
  ReadInt(*block, SnapOpt::kTan, s.tan);
  ReadInt(*block, SnapOpt::kInt, s.intersect);
  ReadInt(*block, SnapOpt::kPivot, s.pivot);
  ReadInt(*block, SnapOpt::kProj, s.proj);
  ReadInt(*block, SnapOpt::kProjOrtho, s.projOrtho);
  ReadInt(*block, SnapOpt::kProjPerp, s.projPerp);
  ReadInt(*block, SnapOpt::kProjTan, s.projTan);
  // The one distance among the settings, read directly because the helpers above write integers.
  if (const DistCell* fix = block->MemberValue<DistCell>(SnapOpt::kGridFixDist))
    s.gridFixDist = fix->value;
  return s;
}
