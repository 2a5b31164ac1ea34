#pragma once
// The interaction settings every tool shares: pick radii in pixels, value
// precision and drag sensitivity, the working-plane mode and its displays,
// the snap targets and the snap buttons; 38 members read by position.
// "GridFixDist" is a length in document units (0.2 m when created or reset,
// at the unit scale of that moment). "AutoCorner" is silent: its changes
// reach no listener.
//
// Clearing the changed state couples the two angle members: a changed
// "AngleMode" item 0 or 1 writes 90 or 45 into "AngleIntVal", otherwise a
// changed "AngleIntVal" switches "AngleMode" to the user item 2. The values
// are stored quietly, so the coupling marks no tag and notifies no listener.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class SnapOpt : public OptionBlock<SnapOpt, 38> {
  CELL_CLASS(SnapOpt, HCell)
  // Member positions used here and by the snapping code.
  static constexpr std::int32_t kSnapPix = 0;
  static constexpr std::int32_t kGripPix = 1;
  static constexpr std::int32_t kSelPix = 2;
  static constexpr std::int32_t kDeltaSens = 3;
  static constexpr std::int32_t kDeltaWeightPrec = 4;
  static constexpr std::int32_t kDeltaAnglePrec = 5;
  static constexpr std::int32_t kHover = 6;
  static constexpr std::int32_t kMode = 7;
  static constexpr std::int32_t kAutoCorner = 8;
  static constexpr std::int32_t kUcsHudPos = 9;
  static constexpr std::int32_t kUcsHudMode = 10;
  static constexpr std::int32_t kUcsButtons = 11;
  static constexpr std::int32_t kGrid = 13;
  static constexpr std::int32_t kGridMode = 14;
  static constexpr std::int32_t kGridAutoPix = 15;
  static constexpr std::int32_t kGridFixDist = 16;
  static constexpr std::int32_t kShowGridHud = 17;
  static constexpr std::int32_t kSceneSnap = 12;
  static constexpr std::int32_t kRul = 18;
  static constexpr std::int32_t kRulMode = 19;
  static constexpr std::int32_t kRulDiv = 20;
  static constexpr std::int32_t kShowRul = 21;
  static constexpr std::int32_t kAngleCtrl = 22;
  static constexpr std::int32_t kAngleIntVal = 23;
  static constexpr std::int32_t kAngleMode = 24;
  static constexpr std::int32_t kSurf = 25;
  static constexpr std::int32_t kEdg = 26;
  static constexpr std::int32_t kPnt = 27;
  static constexpr std::int32_t kPerp = 28;
  static constexpr std::int32_t kTan = 29;
  static constexpr std::int32_t kInt = 30;
  static constexpr std::int32_t kPivot = 31;
  static constexpr std::int32_t kProj = 32;
  static constexpr std::int32_t kProjOrtho = 33;
  static constexpr std::int32_t kProjPerp = 34;
  static constexpr std::int32_t kProjTan = 35;
  static constexpr std::int32_t kSnapButtons = 36;
  static constexpr std::int32_t kDebug = 37;
  // Items of "AngleMode".
  static constexpr std::int32_t kAngle90 = 0;
  static constexpr std::int32_t kAngle45 = 1;
  static constexpr std::int32_t kAngleUser = 2;

  static std::span<const OptionMember, kMemberCount> Members();

  // The angle coupling when the block is changed, then HCell's clear. Also
  // runs when a holder of the block is cleared.
  void ClearChangedRec() override;
};
