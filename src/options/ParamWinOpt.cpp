/*
 * Holds the window's member table and works out where its parts sit along the wall thickness. Wall
 * gives the starting interval, PaneSlot narrows it through the frames that are on, and
 * PaneSlotRange and CarrierRange hand the result to callers through Deliver. A finite flag travels
 * by reference through these steps; a helper can clear it but not set it again, so one bad real is
 * enough to refuse the result.
 */
#include "options/ParamWinOpt.h"

#include <cmath>

#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "options/WallWindowEnums.h"

std::span<const OptionMember, ParamWinOpt::kMemberCount> ParamWinOpt::Members() {
  // The order must match the position constants in the header, since lookups go by index; the
  // fixed-extent span only catches a wrong length, not swapped entries.
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("Materials", 0),
      Member<IntCell>("FrameLoftDiv", 4),
      Member<IntCell>("OutFrame", 0),
      Member<ec_FrameProfile>("OutFrameMode", 0),
      Member<DblCell>("OutFrameSizeOut", 10.0),
      Member<DblCell>("OutFrameSizeIn", 0.0),
      Member<DblCell>("OutFrameExtrude", 2.0),
      Member<IntCell>("InFrame", 1),
      Member<ec_FrameProfile>("InFrameMode", 0),
      Member<ec_FrameOffsetMode>("InFrameOffsetMode", 2),
      Member<DblCell>("InFrameOffset", 0.0),
      Member<ec_InFrameSizeMode>("InFrameSizeMode", 0),
      Member<DblCell>("InFrameSize", 5.0),
      Member<DblCell>("InFrameDepth", 5.0),
      Member<IntCell>("GlassFrame", 0),
      Member<ec_FrameProfile>("GlassFrameMode", 0),
      Member<ec_FrameOffsetMode>("GlassFrameOffMode", 2),
      Member<DblCell>("GlassFrameOffset", 0.0),
      Member<DblCell>("GlassFrameSize", 2.0),
      Member<DblCell>("GlassFrameDepth", 2.0),
      Member<IntCell>("Glass", 1),
      Member<ec_GlassType>("GlassMode", 0),
      Member<ec_FrameOffsetMode>("GlassOffsetMode", 2),
      Member<DblCell>("GlassOffset", 0.0),
      Member<DblCell>("GlassThick", 0.4),
      Member<IntCell>("Sill", 0),
      Member<ec_FrameProfile>("SillMode", 0),
      Member<DblCell>("SillHeightUp", 2.0),
      Member<DblCell>("SillHeightDown", 0.0),
      Member<ec_SillExtrudeType>("SillExtrudeType", 1),
      Member<DblCell>("SillExtrude", 0.2),
      Member<DblCell>("SillSideExtend", 0.0),
  };
  return kTable;
}

bool ParamWinOpt::UsesCustomProfile() const {
  // The glass is left out because its mode is a glass type, not a frame profile.
  static constexpr std::int32_t kPairs[4][2] = {{kOutFrame, kOutFrameMode},
                                                {kInFrame, kInFrameMode},
                                                {kGlassFrame, kGlassFrameMode},
                                                {kSill, kSillMode}};
  for (const auto& [flag, mode] : kPairs) {
    const IntCell* on = MemberValue<IntCell>(flag);
    const ec_FrameProfile* profile = MemberValue<ec_FrameProfile>(mode);
    // A part that is switched off does not count, even if its stored profile is 1.
    if (on != nullptr && on->value != 0 && profile != nullptr && profile->Get() == 1) return true;
  }
  return false;
}

DepthRange PlaceDepth(const DepthRange& in, std::int32_t mode, double o, double d) {
  double start = 0;
  switch (mode) {
    case kOffsetFront:
      start = in.start + o;
      break;
    case kOffsetBack:
      // The offset pushes inward from the back end: in [-2, 32] with o = 1 and d = 5 the part
      // takes [26, 31].
      start = in.end - o - d;
      break;
    case kOffsetCenter:
      start = (in.start + in.end) / 2 - d / 2;
      break;
    default:
      break;
  }
  return {start, start + d};
}

DepthRange ParamWinOpt::Placed(const DepthRange& in, std::int32_t mode, std::int32_t offset,
                               double depth, bool& finite) const {
  const double o = RealValue(offset);
  // The inputs are tested here because Center ignores the offset, so a NaN there would not show in
  // the resulting interval.
  finite = finite && std::isfinite(o) && std::isfinite(depth);
  return PlaceDepth(in, IntValue(mode), o, depth);
}

DepthRange ParamWinOpt::Wall(double t, bool& finite) const {
  finite = finite && std::isfinite(t);
  if (!IsOn(kOutFrame)) return {0, t};
  const double e = RealValue(kOutFrameExtrude);
  finite = finite && std::isfinite(e);
  // With t = 30 and an extrude of 2 this gives [-2, 32].
  return {-e, t + e};
}

DepthRange ParamWinOpt::PaneSlot(double t, bool& finite) const {
  // Each step places its part in the previous result, so the order matters: [0, 30] with both
  // frames at their default placement gives [12.5, 17.5], then [14, 16].
  DepthRange r = Wall(t, finite);
  if (IsOn(kInFrame))
    r = Placed(r, kInFrameOffsetMode, kInFrameOffset, RealValue(kInFrameDepth), finite);
  if (IsOn(kGlassFrame))
    r = Placed(r, kGlassFrameOffMode, kGlassFrameOffset, RealValue(kGlassFrameDepth), finite);
  return r;
}

namespace {

bool Deliver(const DepthRange& r, bool finite, DepthRange& out) {
  // The ends are tested too, because finite inputs can still overflow when added.
  if (!finite || !std::isfinite(r.start) || !std::isfinite(r.end)) return false;
  out = r;
  return true;
}

}  // namespace

bool ParamWinOpt::PaneSlotRange(double t, DepthRange& out) const {
  bool finite = true;
  const DepthRange r = PaneSlot(t, finite);
  return Deliver(r, finite, out);
}

bool ParamWinOpt::CarrierRange(double t, DepthRange& out) const {
  bool finite = true;
  DepthRange r{0, t};
  if (IsOn(kInFrame)) {
    r = Placed(Wall(t, finite), kInFrameOffsetMode, kInFrameOffset, RealValue(kInFrameDepth),
               finite);
  } else if (IsOn(kGlassFrame)) {
    r = PaneSlot(t, finite);
  } else if (!IsOn(kGlass)) {
    // The interval stays the bare [0, t]; Wall is not called, so t needs its own test.
    finite = std::isfinite(t);
  } else {
    // Other glass modes get depth 0, so the interval shrinks to a point: centred in [0, 30] it is
    // [15, 15], against [14.8, 15.2] for a slab of 0.4.
    const double thick = IntValue(kGlassMode) == kGlassDoubleSide ? RealValue(kGlassThick) : 0.0;
    r = Placed(PaneSlot(t, finite), kGlassOffsetMode, kGlassOffset, thick, finite);
  }
  return Deliver(r, finite, out);
}
