#pragma once
// The legs of the drawing sub-tools: a point of the construction (CsHnd),
// the height of the construction above the working plane (DepthHnd) and the
// working plane itself, dragged along its normal (OriginHnd). Each keeps a
// plain pointer to the sub-tool that owns it.
#include <cstdint>

#include "tools/HndLeg.h"

class CsTool;

class CsHnd : public HndLeg {
 public:
  // Glyphs: a tick along the frame's Y, along X, a double line along X,
  // along Y, a cross.
  static constexpr std::int32_t kTickY = 0x1;
  static constexpr std::int32_t kTickX = 0x2;
  static constexpr std::int32_t kDoubleX = 0x4;
  static constexpr std::int32_t kDoubleY = 0x8;
  static constexpr std::int32_t kCross = 0x10;
  // Both bits: a single-point drag turns the construction direction towards
  // the first leg of the tool.
  static constexpr std::int32_t kDirA = 0x40;
  static constexpr std::int32_t kDirB = 0x80;
  // The point the construction origin follows.
  static constexpr std::int32_t kOrigin = 0x100;
  // Set by the tool while a drag moves the whole figure.
  static constexpr std::int32_t kMoveAll = 0x200;
  // Left out of the nearest-leg pass.
  static constexpr std::int32_t kNoNearest = 0x400;
  // Glyph half-lengths and the double line's offset, in pixels.
  static constexpr double kCrossPix = 8;
  static constexpr double kTickPix = 6;
  static constexpr double kDoublePix = 1.5;
  // The marker of a point without a glyph.
  static constexpr int kPointMarker = 4;
  // How far the dragged point may lie off the plane and still count as on
  // it, in model units.
  static constexpr double kOnPlane = 1e-10;

  CsHnd(CsTool& tool, const Vec3<double>& at, std::int32_t flags = 0, std::int32_t rank = 0)
      : HndLeg(at), tool(&tool), flags(flags) {
    priority = rank;
  }

  bool IsPoint() const override { return true; }
  BUcs* GetUcs() const override;
  bool IsHidden(std::int32_t relation) const override { return visible == 0 || relation == 0; }
  bool SkipNearest(std::int32_t) const override { return (flags & kNoNearest) != 0; }
  bool IsOrigin() const override { return (flags & kOrigin) != 0; }
  // The glyph of the first flag it carries, scaled to the view's pixel;
  // nothing without a frame.
  bool Draw(Vpt<double>& vpt, int style) override;
  // To the snapped point, kept on the working plane. Moving all, every other
  // leg follows by the same offset and the origin follows its point.
  void DragTo(BEvent& event) override;

  CsTool* tool;  // not owned
  std::int32_t flags;
};

class DepthHnd : public HndLeg {
 public:
  // The diamond's half-size in pixels, and the colour of the line down to
  // the plane.
  static constexpr double kDiamondPix = 10;
  static constexpr int kFootStyle = 2;

  // At the frame origin, rank 1, bound to the tool's "Depth".
  DepthHnd(CsTool& tool, const Vec3<double>& at);

  bool IsHidden(std::int32_t relation) const override { return visible == 0 || relation == 1; }
  bool SkipNearest(std::int32_t relation) const override {
    return !IsHidden(relation) && relation != 0;
  }
  bool FollowsValue() const override { return true; }
  bool Draw(Vpt<double>& vpt, int style) override;
  // The depth of the cursor above the first point, rounded, held and
  // written into "Depth".
  void DragTo(BEvent& event) override;

  // Above the tool's first point by "Depth" along the frame's Z.
  static void UpdatePos(DepthHnd& leg);
  // The distance from the first point to the leg; whether it drew.
  static bool DrawDepth(DepthHnd& leg, Vpt<double>& vpt);

  CsTool* tool;  // not owned
};

class OriginHnd : public HndLeg {
 public:
  // The view axis and the plane normal closer than this, or closer than
  // this to opposite, refuse the drag, in radians.
  static constexpr double kFaceOnAngle = 0.001;

  OriginHnd(CsTool& tool, const Vec3<double>& at) : HndLeg(at), tool(&tool) {}

  bool IsHidden(std::int32_t relation) const override { return visible == 0 || relation != 0; }
  bool SkipNearest(std::int32_t) const override { return false; }
  // The plane's trace across the figure, in a view that sees it edge-on.
  bool Draw(Vpt<double>& vpt, int style) override;
  // Moves the working plane along its normal, the legs with it, and lowers
  // the depth by as much.
  void DragTo(BEvent& event) override;

  CsTool* tool;  // not owned
};
