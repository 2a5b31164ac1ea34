#include "options/ParamWinOpt.h"

#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "options/WallWindowEnums.h"

std::span<const OptionMember, ParamWinOpt::kMemberCount> ParamWinOpt::Members() {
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
  static constexpr std::int32_t kPairs[4][2] = {{kOutFrame, kOutFrameMode},
                                                {kInFrame, kInFrameMode},
                                                {kGlassFrame, kGlassFrameMode},
                                                {kSill, kSillMode}};
  for (const auto& [flag, mode] : kPairs) {
    const IntCell* on = MemberValue<IntCell>(flag);
    const ec_FrameProfile* profile = MemberValue<ec_FrameProfile>(mode);
    if (on != nullptr && on->value != 0 && profile != nullptr && profile->Get() == 1) return true;
  }
  return false;
}
