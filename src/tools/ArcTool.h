#pragma once
// The arc tool's drawing sub-tool: a circular arc on the working plane by
// its start, end and a point on it, by its start, end and an end tangent, or
// by its centre, start direction and opening angle. The radius and the
// signed angle live in "Size", the mode in "Opt"; made by id both are linked
// with the store's arc blocks, so a new tool starts where the last one ended.
#include <cstdint>

#include "base/SObject.h"
#include "tools/CsTool.h"

class Viewport;
template <class T>
class Vpt;

// The point on the ray from a through b that is as far from a as from c;
// false, with out untouched, when two of the points coincide or the ray
// runs (nearly) square to a-c. The Back form takes the ray from a away from b.
bool EquidistantOnRay(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c,
                      Vec3<double>& out);
bool EquidistantOnRayBack(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c,
                          Vec3<double>& out);

class ArcTool : public CsTool {
  CELL_CLASS_NAMED(ArcTool, "ArcTool", CsTool::kClassId)
  // By id: linked with the store's "Arc" and "ArcSize" when a store exists.
  static Cell* New();

  // Member positions after the base's.
  static constexpr std::int32_t kOpt = CsTool::kMemberCount;
  static constexpr std::int32_t kSize = kOpt + 1;
  static constexpr std::int32_t kArcMemberCount = kOpt + 2;
  // Modes of "Mode".
  static constexpr std::int32_t kThreePoints = 0;
  static constexpr std::int32_t kTan = 1;
  static constexpr std::int32_t kAngl = 2;
  // Handle slots, in enumeration order.
  static constexpr std::int32_t kCentre = 0;
  static constexpr std::int32_t kStart = 1;
  static constexpr std::int32_t kEnd = 2;
  static constexpr std::int32_t kMiddle = 3;
  static constexpr std::int32_t kStartBack = 4;
  static constexpr std::int32_t kStartFwd = 5;
  static constexpr std::int32_t kEndBack = 6;
  static constexpr std::int32_t kEndFwd = 7;
  static constexpr std::int32_t kHandleCount = 8;
  // "Fix" needs a radius above this.
  static constexpr double kMinFixRadius = 1e-10;
  // A denominator this small against its factors' lengths has no centre.
  static constexpr double kNoCentre = 1e-12;
  // A ray this close to square with the chord meets its bisector nowhere.
  static constexpr double kSquareRay = 1e-10;
  // Tangents closer than this in angle are parallel, in radians.
  static constexpr double kParallel = 0.001;
  // Construction line colours; the screen line's gap and dash in pixels.
  static constexpr int kLineColour = 2;
  static constexpr int kRadiusLineColour = 3;
  static constexpr int kScreenGap = 8;
  static constexpr int kScreenDash = 2;
  static constexpr unsigned kPreviewDash = 5;

  ArcTool() { BuildMembers(); }
  ~ArcTool() override;

  void BuildMembers() override;
  // "Size" and "Opt" to their block defaults, then the base's.
  void ResetDefaults() override;
  // With content, a changed mode rebuilds the handles and a typed radius or
  // angle reaches them, before the base clears.
  void ClearChangedRec() override;
  // Adopts an arc pattern: "3pnt", phase 2, its three points.
  bool Activate(const SSlave<BasePattern<double>>& pattern) override;
  void Deactivate() override;
  // The eight slots (empty ones too), then the base's legs.
  bool NextPick(HndLegLink& leg, PickState& state, std::int32_t base) override;
  // The base's drag, then the measures of the moved handle; the base's
  // answer, -1 as 8.
  std::int32_t OnDrag(Event<double>& event, Scene<double>& scene) override;
  bool HasStart() const override { return handles[kCentre].Get() != nullptr; }
  HndLeg* GetStartHandle() const override { return handles[kCentre].Get(); }
  void OnSnapEvent(BEvent& event, BScene& scene) override;
  void PickHandle(BEvent& event, BScene& scene) override;

  // Links "Opt" and "Size" both ways with the store's arc blocks; nothing
  // without a store.
  void LinkStore();
  void DrawPreview(Vpt<double>& vpt, int colour, bool styled);
  void DrawDims(Viewport& vpt, bool showRadius, bool showAngle);

  CsHnd* Handle(std::int32_t slot) const { return handles[slot].Get(); }
  // "Mode" as stored; any value outside the modes builds nothing.
  std::int32_t GetMode() const;
  double GetRadius() const;
  double GetAngle() const;
  // The tangents' meeting point of "Tan", kept between steps.
  const Vec3<double>& GetCorner() const { return corner; }

 private:
  Tag* ModeTag() const;
  Tag* SizeTag(std::int32_t i) const;
  // Marked writes go through edit access; plain ones change no flag.
  void SetSize(std::int32_t i, double v, bool marked);
  // A plain write that marks the linked tags.
  void SetSizeNotified(std::int32_t i, double v);
  void BuildHandles();
  void ApplyRadius();
  void ApplyAngle();
  void UpdateFromHandles();
  void UpdateTan(const HndLeg* hot);
  Vec3<double> FitTangentHandles(const HndLeg* hotLeg);
  void LayoutTangentHandles(const CSys<double>& f);
  // False when the points give no centre; H0 is then hidden.
  bool ComputeCentre();
  double SweepAngle(const Vec3<double>& o, const Vec3<double>& s, const Vec3<double>& m,
                    const Vec3<double>& e) const;
  CsHnd* MakeHandle(std::int32_t slot, const Vec3<double>& at, std::int32_t flags,
                    std::int32_t rank);
  void OnPlane(std::int32_t slot);
  void PivotAbout(std::int32_t slot, std::int32_t pivot);
  void MakeHot(std::int32_t slot);
  bool Same(std::int32_t a, std::int32_t b) const;
  Vec3<double> Pos(std::int32_t slot) const;
  bool IsHot(const HndLeg* h, std::int32_t slot) const;

  Tag* opt = nullptr;
  Tag* size = nullptr;
  SObject<CsHnd> handles[kHandleCount];
  Vec3<double> corner{0, 0, 0};
};
