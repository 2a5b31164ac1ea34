#pragma once
// The record of one parametric window: which parts its frame has (outer
// frame, inner frame, glass frame, glass pane, sill), how each part's profile
// is made, placed and sized, and whether the parts get materials. Its sizes
// are plain numbers in model units, never converted: the same block holds the
// same numbers at every unit scale.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

// A depth interval along the wall thickness (model units): 0 and the
// thickness are the wall's two faces.
struct DepthRange {
  double start = 0;
  double end = 0;
};

// The offset modes ("InFrameOffsetMode", "GlassFrameOffMode",
// "GlassOffsetMode"): where a part sits in the interval it is placed in.
enum FrameOffsetModes : std::int32_t { kOffsetFront = 0, kOffsetBack = 1, kOffsetCenter = 2 };
// The items that select something: only these values do, a stored value
// outside the items counts as the other choice.
inline constexpr std::int32_t kGlassDoubleSide = 1;  // ec_GlassType: a slab
inline constexpr std::int32_t kSillFromWall = 1;     // ec_SillExtrudeType

// A part of depth d placed in [in.start, in.end] by its offset mode and
// offset o: Front starts at in.start + o, Back at in.end - o - d, Center
// halfway less d/2 (o unused); a stored mode outside the items starts at 0.
// The part occupies [start, start + d].
DepthRange PlaceDepth(const DepthRange& in, std::int32_t mode, double o, double d);

class ParamWinOpt : public OptionBlock<ParamWinOpt, 32> {
  CELL_CLASS(ParamWinOpt, HCell)
  static constexpr double kSinceVersion = 2023.0;
  // Member positions.
  static constexpr std::int32_t kMaterials = 0;
  static constexpr std::int32_t kFrameLoftDiv = 1;
  static constexpr std::int32_t kOutFrame = 2;
  static constexpr std::int32_t kOutFrameMode = 3;
  static constexpr std::int32_t kOutFrameSizeOut = 4;
  static constexpr std::int32_t kOutFrameSizeIn = 5;
  static constexpr std::int32_t kOutFrameExtrude = 6;
  static constexpr std::int32_t kInFrame = 7;
  static constexpr std::int32_t kInFrameMode = 8;
  static constexpr std::int32_t kInFrameOffsetMode = 9;
  static constexpr std::int32_t kInFrameOffset = 10;
  static constexpr std::int32_t kInFrameSizeMode = 11;
  static constexpr std::int32_t kInFrameSize = 12;
  static constexpr std::int32_t kInFrameDepth = 13;
  static constexpr std::int32_t kGlassFrame = 14;
  static constexpr std::int32_t kGlassFrameMode = 15;
  static constexpr std::int32_t kGlassFrameOffMode = 16;
  static constexpr std::int32_t kGlassFrameOffset = 17;
  static constexpr std::int32_t kGlassFrameSize = 18;
  static constexpr std::int32_t kGlassFrameDepth = 19;
  static constexpr std::int32_t kGlass = 20;
  static constexpr std::int32_t kGlassMode = 21;
  static constexpr std::int32_t kGlassOffsetMode = 22;
  static constexpr std::int32_t kGlassOffset = 23;
  static constexpr std::int32_t kGlassThick = 24;
  static constexpr std::int32_t kSill = 25;
  static constexpr std::int32_t kSillMode = 26;
  static constexpr std::int32_t kSillHeightUp = 27;
  static constexpr std::int32_t kSillHeightDown = 28;
  static constexpr std::int32_t kSillExtrudeType = 29;
  static constexpr std::int32_t kSillExtrude = 30;
  static constexpr std::int32_t kSillSideExtend = 31;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }

  // True when a frame kind (outer, inner, glass frame, sill) is on and takes
  // a custom profile; the windows object then looks for profile children.
  bool UsesCustomProfile() const;

  // The depth interval of the glass pane in a wall of thickness t: the wall,
  // widened by "OutFrameExtrude" on both faces when the outer frame is on,
  // then narrowed to the inner frame placed in it, then to the glass frame
  // placed in that, each when on. False, out untouched, when a real it
  // reads (t included, whatever the mode) or an end is not finite: stored
  // blocks can hold such values, and a part placed by them builds nothing.
  bool PaneSlotRange(double t, DepthRange& out) const;
  // The depth interval of the part that carries the window: the inner frame
  // (placed in the wall widened as for the pane slot) when on; else the
  // pane slot when the glass frame is on; else the wall when the glass is
  // off; else the glass placed in the pane slot, its depth "GlassThick"
  // only for the double-side slab. False as for PaneSlotRange.
  bool CarrierRange(double t, DepthRange& out) const;

 private:
  bool IsOn(std::int32_t flag) const { return IntValue(flag) != 0; }
  // The part of the given depth placed in in by its mode and offset
  // members; finite is cleared when the offset or the depth is not finite.
  DepthRange Placed(const DepthRange& in, std::int32_t mode, std::int32_t offset, double depth,
                    bool& finite) const;
  // The wall [0, t], widened by the outer frame when it is on.
  DepthRange Wall(double t, bool& finite) const;
  DepthRange PaneSlot(double t, bool& finite) const;
};
