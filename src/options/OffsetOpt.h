#pragma once
// The option block of the point, curve and edge offsets, read live by the
// operations by member position, and the three rules every offset derives
// from it: the working-plane frame, the split angle of the refinement and
// the side mask of the point offset.
#include <cstdint>
#include <span>

#include "base/SSlave.h"
#include "cell/OptionBlock.h"
#include "geom/CSys.h"

class OffsetOpt : public OptionBlock<OffsetOpt, 13> {
  CELL_CLASS(OffsetOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;
  // Member positions.
  static constexpr std::int32_t kAxis = 0;
  static constexpr std::int32_t kSide = 1;
  static constexpr std::int32_t kOffsetVal = 2;
  static constexpr std::int32_t kConnect = 3;
  static constexpr std::int32_t kDelete = 4;
  static constexpr std::int32_t kRefine = 5;
  static constexpr std::int32_t kRefineType = 6;
  static constexpr std::int32_t kFixTan = 7;
  static constexpr std::int32_t kSelfIntersect = 8;
  static constexpr std::int32_t kShowHnd = 9;
  static constexpr std::int32_t kShowDim = 10;
  static constexpr std::int32_t kShowIso = 11;
  static constexpr std::int32_t kShowCutsOrient = 12;

  // "Axis", "Side", "OffsetVal", "Connect", "Delete", "Refine", "RefineType",
  // "FixTan", "SelfIntersect", "ShowHnd", "ShowDim", "ShowIso",
  // "ShowCutsOrient", in this order, with their defaults.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }

  // The value of an int or enumeration member at pos; its default when the
  // member is missing or of another class.
  std::int32_t GetInt(std::int32_t pos) const;
  // Stores v as it is, also outside an enumeration's item range.
  void SetInt(std::int32_t pos, std::int32_t v);
  double GetOffsetVal() const;
  void SetOffsetVal(double v);

  // The rules below, on this block's members.
  CSys<double> AxisFrame() const;
  double SplitAngle() const;
  std::int32_t PointSideMask() const;
};

// The working-plane frame of an "Axis" value: (axis + 8) mod 8 picks the
// normal +X, +Y, +Z, -X, -Y, -Z; the frames are left-handed (x cross y is
// minus the normal), at the origin. Any other value gives all-zero axes.
CSys<double> OffsetAxisFrame(std::int32_t axis);
// The largest turning angle (radians) of a refined offset: 0 when refine
// is 0, else 45, 20, 10, 5 or 2 degrees by refineType, 10 degrees for any
// other type.
double OffsetSplitAngle(std::int32_t refine, std::int32_t refineType);
// The directions of the point offset: bit 0 forward, bit 1 backward. A side
// other than 0 gives both; side 0 forward for a positive distance only.
std::int32_t OffsetSideMask(std::int32_t side, double offsetVal);

// "Delete" of a live block; false without one.
bool OffsetDeletesSource(const OffsetOpt* opt);
