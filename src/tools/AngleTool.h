#pragma once
// The rotate tool's drawing sub-tool: a pivot (H0), a reference handle (H1)
// that sets the radius and the zero direction, an angle handle (H2) whose
// angle runs on past whole turns, a step handle (H3) for the angle between
// copies when there are two or more, and a scale handle (H4) on the
// reference line in mode 2. The frame has its origin at the pivot and its
// X axis towards the reference handle.
#include <cstdint>

#include "base/SObject.h"
#include "tools/CsTool.h"

class Viewport;

class AngleTool : public CsTool {
  CELL_CLASS_NAMED(AngleTool, "AngleTool", CsTool::kClassId)
  static Cell* New() { return new AngleTool; }

  // Member positions after the base's.
  static constexpr std::int32_t kMode = CsTool::kMemberCount;
  static constexpr std::int32_t kRadius = kMode + 1;
  static constexpr std::int32_t kAngle = kMode + 2;
  static constexpr std::int32_t kAngleSeg = kMode + 3;
  static constexpr std::int32_t kScale = kMode + 4;
  static constexpr std::int32_t kSegCount = kMode + 5;
  static constexpr std::int32_t kAngleMemberCount = kMode + 6;
  // Handle slots, in enumeration order.
  static constexpr std::int32_t kPivot = 0;
  static constexpr std::int32_t kReference = 1;
  static constexpr std::int32_t kAngleHandle = 2;
  static constexpr std::int32_t kStep = 3;
  static constexpr std::int32_t kScaleHandle = 4;
  static constexpr std::int32_t kHandleCount = 5;
  // "Mode" that adds the scale handle.
  static constexpr std::int32_t kScaleMode = 2;

  AngleTool() { BuildMembers(); }
  ~AngleTool() override;

  void BuildMembers() override;
  // "Scale", "AngleSeg", "Angle", "Radius", "Mode" to 0, marked changed;
  // then the base's.
  void ResetDefaults() override;
  // With content, typed values reach the handles before the base clears.
  void ClearChangedRec() override;
  void Deactivate() override;
  // H0 to H4 (empty slots too), then the base's legs.
  bool NextPick(HndLegLink& leg, PickState& state, std::int32_t base) override;
  // The base's drag, then the value of the hot handle; always 8.
  std::int32_t OnDrag(Event<double>& event, Scene<double>& scene) override;
  bool HasStart() const override { return handles[kPivot].Get() != nullptr; }
  HndLeg* GetStartHandle() const override { return handles[kPivot].Get(); }
  // The pivot at the snapped point; radius and angle back to 0.
  void OnSnapEvent(BEvent& event, BScene& scene) override;
  // The reference on the second press, the angle handle on the third.
  void PickHandle(BEvent& event, BScene& scene) override;

  // The radius and angle dimensions the rotate tool asks for.
  void DrawDims(Viewport& vpt, bool showRadius, bool showAngle);

  CsHnd* Handle(std::int32_t slot) const { return handles[slot].Get(); }
  double GetNumber(std::int32_t member) const;
  // The copy count through "SegCount"; false while it stands for nothing.
  bool GetSegCount(std::int32_t& n) const;

  // Spare button links, never set here.
  ButLink angleButtons[2];

 private:
  void ApplyAngle();
  void ApplyAngleSeg();
  void ApplyScale();
  // H3 made when missing, shown, at the reference turned by "AngleSeg".
  void PlaceStep(const CSys<double>& f);
  CsHnd* MakeHandle(std::int32_t slot, const Vec3<double>& at, std::int32_t flags,
                    std::int32_t rank);
  // A new pivot constraint on the working plane about slot's handle.
  void PivotAbout(CsHnd& leg, std::int32_t slot);
  // Written plainly, without a changed mark.
  void SetPlain(std::int32_t member, double v);
  // Written through edit access.
  void SetEdited(std::int32_t member, double v);

  Tag* mode = nullptr;
  Tag* radius = nullptr;
  Tag* angle = nullptr;
  Tag* angleSeg = nullptr;
  Tag* scale = nullptr;
  BTag* segCount = nullptr;
  SObject<CsHnd> handles[kHandleCount];
};
