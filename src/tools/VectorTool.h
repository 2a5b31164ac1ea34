#pragma once
// The move and scale tools' drawing sub-tool: a base point and a tip on the
// working plane, a displacement (move) or a reference vector with a scale
// point on its line (scale), or a vector moved by its midpoint. The frame's
// origin is the base and its X axis points at the tip; "Dist" is the
// length, "Scale" the scale point's place along the vector in units of it.
//
// The handles are constrained point legs while the snapping's UCS mode is
// on, plain legs without a constraint when it is off. A mode outside the
// five builds, places and draws nothing.
#include <cstdint>

#include "base/SObject.h"
#include "tools/CsTool.h"

class Viewport;

class VectorTool : public CsTool {
  CELL_CLASS_NAMED(VectorTool, "VectorTool", CsTool::kClassId)
  static Cell* New() { return new VectorTool; }

  // Member positions after the base's.
  static constexpr std::int32_t kMode = CsTool::kMemberCount;
  static constexpr std::int32_t kDist = kMode + 1;
  static constexpr std::int32_t kScale = kMode + 2;
  static constexpr std::int32_t kScaleDist = kMode + 3;
  static constexpr std::int32_t kVectorMemberCount = kMode + 4;
  // "Mode" values.
  static constexpr std::int32_t kPoint = 0;
  static constexpr std::int32_t kMove = 1;
  static constexpr std::int32_t kPivot = 2;
  static constexpr std::int32_t kScaleVector = 3;
  static constexpr std::int32_t kMidVector = 4;
  // Handle slots, in enumeration order.
  static constexpr std::int32_t kBase = 0;
  static constexpr std::int32_t kTip = 1;
  static constexpr std::int32_t kScalePoint = 2;
  static constexpr std::int32_t kMidPoint = 3;
  static constexpr std::int32_t kHandleCount = 4;
  // Guide colours and the arrow's head, in pixels.
  static constexpr int kGuideColour = 2;
  static constexpr int kArrowColour = 3;
  static constexpr double kArrowHeadPix = 10;
  static constexpr double kArrowWidthPix = 12;
  // The scale point's guides: dashes across to the line, dots along it.
  static constexpr int kDashGapPix = 5;
  static constexpr int kDashPix = 10;
  static constexpr int kDotSpacingPix = 10;
  static constexpr int kDotSize = 0;

  VectorTool() { BuildMembers(); }
  ~VectorTool() override;

  void BuildMembers() override;
  // "ScaleDist" 0, "Scale" 1, "Dist" 0, "Mode" 1 (each marked changed);
  // then the base's.
  void ResetDefaults() override;
  // With content: a new construction mode rebuilds the handles, a typed
  // length or scale moves them, a moved origin carries a midpoint vector;
  // then the base's refresh.
  void ClearChangedRec() override;
  void Deactivate() override;
  bool IsConstruction() const override;
  // H0 to H3 (empty slots too), then the base's legs.
  bool NextPick(HndLegLink& leg, PickState& state, std::int32_t base) override;
  // The base's drag, then the vector follows the hot handle; always 8.
  std::int32_t OnDrag(Event<double>& event, Scene<double>& scene) override;
  bool HasStart() const override { return handles[kBase].Get() != nullptr; }
  HndLeg* GetStartHandle() const override { return handles[kBase].Get(); }
  // Length and scale start over; the base goes hot at the snapped point.
  void OnSnapEvent(BEvent& event, BScene& scene) override;
  // The second press places the tip; in scale mode a press on nothing
  // drags the scale point.
  void PickHandle(BEvent& event, BScene& scene) override;

  // The vector's line or arrow and the scale point's guides; with labels
  // the distances too. Nothing without a frame.
  void DrawDims(Viewport& vpt, bool labels);

  HndLeg* Handle(std::int32_t slot) const { return handles[slot].Get(); }
  std::int32_t GetMode() const;
  double GetDist() const;
  double GetScale() const;
  double GetScaleDist() const;

 private:
  Tag* Member(std::int32_t i) const { return MemberTagAt(i); }
  // Marked changed, or through the listeners without marking the member.
  void SetNumber(std::int32_t member, double v);
  void SetNumberNotifying(std::int32_t member, double v);
  bool KnownMode() const;
  void BuildHandles(const Vec3<double>& p);
  void DeleteHandles();
  void RebuildOnMode();
  void ApplyScale();
  // Along the frame's X for point legs, along the current direction for
  // plain ones.
  void PlaceOnVector(std::int32_t slot, double along, bool plainNeedsLength);
  void PlaceTip();
  void PlaceMid();
  void PlaceScale();
  // A new length: the scale distance and the scale point, or the midpoint,
  // follow.
  void FollowLength();
  void Update();
  void SetBase(const Vec3<double>& p);
  void SetTip(const Vec3<double>& p);
  void SetMid(const Vec3<double>& p);
  HndLeg* MakeHandle(std::int32_t slot, const Vec3<double>& at, std::int32_t flags,
                     std::int32_t rank);
  void OnPlane(HndLeg& leg);
  void PivotAbout(HndLeg& leg, std::int32_t slot);
  void MakeHot(std::int32_t slot);

  Tag* mode = nullptr;
  Tag* dist = nullptr;
  Tag* scale = nullptr;
  Tag* scaleDist = nullptr;
  SObject<HndLeg> handles[kHandleCount];
};
