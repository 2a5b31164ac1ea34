#pragma once
// The circle tool's drawing sub-tool: a circle by its centre and radius, by
// two opposite points, through three points, or an ellipse by its centre
// and one point on each axis. The measures live in "Size" ("RadiusA",
// "RadiusB"), the mode in "Opt"; made by id both are linked with the
// store's circle blocks, so a new tool starts where the last one ended.
#include <cstdint>

#include "base/SObject.h"
#include "tools/CsTool.h"

class Viewport;
template <class T>
class Vpt;

class CircTool : public CsTool {
  CELL_CLASS_NAMED(CircTool, "CircTool", CsTool::kClassId)
  // By id: linked with the store's "Circ" and "CircSize" when a store exists.
  static Cell* New();

  // Member positions after the base's.
  static constexpr std::int32_t kOpt = CsTool::kMemberCount;
  static constexpr std::int32_t kGeom = kOpt + 1;
  static constexpr std::int32_t kSize = kOpt + 2;
  static constexpr std::int32_t kCircMemberCount = kOpt + 3;
  // Modes of "Mode".
  static constexpr std::int32_t kRad = 0;
  static constexpr std::int32_t kDiam = 1;
  static constexpr std::int32_t kThreePoints = 2;
  static constexpr std::int32_t kEllipse = 3;
  // Handle slots, in enumeration order.
  static constexpr std::int32_t kCentre = 0;
  static constexpr std::int32_t kRadius = 1;
  static constexpr std::int32_t kRadiusB = 2;
  static constexpr std::int32_t kFirst = 3;
  static constexpr std::int32_t kSecond = 4;
  static constexpr std::int32_t kThird = 5;
  static constexpr std::int32_t kHandleCount = 6;
  // "Fix" needs a radius above this.
  static constexpr double kMinFixRadius = 1e-10;
  // Three points this close to one line (relative to their spans) have no
  // circle through them.
  static constexpr double kCollinear = 1e-12;
  // The dimension line colour, and the dash of the styled preview.
  static constexpr int kDimColour = 3;
  static constexpr unsigned kPreviewDash = 5;

  CircTool() { BuildMembers(); }
  ~CircTool() override;

  void BuildMembers() override;
  // "Size" and "Opt" to their block defaults, "Geom" 1; then the base's.
  void ResetDefaults() override;
  // With content, a changed mode rebuilds the handles and typed radii and a
  // moved origin reach them, before the base clears.
  void ClearChangedRec() override;
  // Adopts a circle pattern: "Rad", phase 2, its radius and start direction.
  bool Activate(const SSlave<BasePattern<double>>& pattern) override;
  void Deactivate() override;
  // The six slots (empty ones too), then the base's legs.
  bool NextPick(HndLegLink& leg, PickState& state, std::int32_t base) override;
  // The base's drag, then the measures of the moved handle; always 8.
  std::int32_t OnDrag(Event<double>& event, Scene<double>& scene) override;
  bool HasStart() const override { return handles[kCentre].Get() != nullptr; }
  HndLeg* GetStartHandle() const override { return handles[kCentre].Get(); }
  void OnSnapEvent(BEvent& event, BScene& scene) override;
  void PickHandle(BEvent& event, BScene& scene) override;

  // Links "Opt" and "Size" both ways with the store's circle blocks; nothing
  // without a store.
  void LinkStore();
  // The owner's circle-mode parameter: a new value wraps once into the modes.
  void ApplyParam(std::int32_t value);
  void DrawPreview(Vpt<double>& vpt, int colour, bool styled);
  void DrawDims(Viewport& vpt, bool labels);

  CsHnd* Handle(std::int32_t slot) const { return handles[slot].Get(); }
  // "Mode" as stored; any value outside the modes builds nothing.
  std::int32_t GetMode() const;
  double GetRadiusA() const;
  double GetRadiusB() const;

 private:
  Tag* ModeTag() const;
  Tag* SizeTag(std::int32_t i) const;
  void SetSize(std::int32_t i, double v);
  void BuildHandles();
  void ApplyRadiusA();
  void ApplyRadiusB();
  // Both radii to the handles: A always, B when marked.
  void ApplyRadii();
  void Update();
  void FindCentre();
  CsHnd* MakeHandle(std::int32_t slot, const Vec3<double>& at, std::int32_t flags,
                    std::int32_t rank);
  void OnPlane(CsHnd& leg);
  void PivotAbout(CsHnd& leg, std::int32_t slot);
  void MakeHot(std::int32_t slot);

  Tag* opt = nullptr;
  Tag* geom = nullptr;
  Tag* size = nullptr;
  SObject<CsHnd> handles[kHandleCount];
};
