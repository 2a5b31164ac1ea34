#pragma once
// The rectangle tool's drawing sub-tool. The rectangle is the construction
// frame (origin at the centre, X along the width), a width W and height H
// and two sign factors, the last four in the option block "Size" points at.
// Three modes: "Cent" (first point the centre), "Corn" (first point a
// corner, the default) and "Rot" (a base edge of any direction, then the
// height). Up to nine handles: corners H0-H3, edge midpoints H4-H7 and the
// centre H8; dragging one, or typing a size, moves the others.
//
// Without a linked "Size" the sizes read W = H = 0 and sX = sY = 1 and
// writes are dropped, so nothing is drawn. A mode outside the three builds,
// places and draws nothing.
#include <array>
#include <cstdint>

#include "base/SObject.h"
#include "tools/CsTool.h"

class RectToolSize;
class Viewport;
template <class T>
class BasePattern;

class RectTool : public CsTool {
  CELL_CLASS_NAMED(RectTool, "RectTool", CsTool::kClassId)
  static Cell* New() { return new RectTool; }

  // Member positions after the base's.
  static constexpr std::int32_t kMode = CsTool::kMemberCount;
  static constexpr std::int32_t kCorn = kMode + 1;
  static constexpr std::int32_t kSize = kMode + 2;
  static constexpr std::int32_t kRectMemberCount = kMode + 3;
  // "Mode" values.
  static constexpr std::int32_t kCent = 0;
  static constexpr std::int32_t kCorner = 1;
  static constexpr std::int32_t kRot = 2;
  // Handle slots: corners, edge midpoints, centre.
  static constexpr std::int32_t kCentre = 8;
  static constexpr std::int32_t kHandleCount = 9;
  static constexpr std::int32_t kNoAnchor = -1;
  // A width or height at most this (model units) has no extent: nothing to
  // draw, and "Fix" has no size to keep.
  static constexpr double kNoExtent = 1e-10;
  // The view direction this close to lying in the plane (radians) hides
  // the width and height labels.
  static constexpr double kEdgeOnAngle = 0.001;

  RectTool() { BuildMembers(); }
  ~RectTool() override;

  void BuildMembers() override;
  // "Corn" reset, "Mode" "Corn" (marked changed); then the base's.
  void ResetDefaults() override;
  // With content: a new mode rebuilds the handles, typed sizes and a new
  // construction origin move them; then the base's refresh.
  void ClearChangedRec() override;
  // Adopts a recognised rectangle: "Corn" handles about its centre.
  bool Activate(const SSlave<BasePattern<double>>& pattern) override;
  void Deactivate() override;
  // H0 to H8 (empty slots too), then the base's legs.
  bool NextPick(HndLegLink& leg, PickState& state, std::int32_t base) override;
  // The base's drag, then the rectangle follows the hot handle; always 8.
  std::int32_t OnDrag(Event<double>& event, Scene<double>& scene) override;
  bool HasStart() const override { return handles[kCentre].Get() != nullptr; }
  HndLeg* GetStartHandle() const override { return handles[kCentre].Get(); }
  // The handles about the snapped point; H1 (H8 with "Fix") goes hot.
  void OnSnapEvent(BEvent& event, BScene& scene) override;
  // The picked handle, or the one the mode still waits for, is dragged to
  // the press at once.
  void PickHandle(BEvent& event, BScene& scene) override;

  // The four corners in order around the rectangle; false, out untouched,
  // when it has no extent or a needed handle is missing.
  bool GetCorners(std::array<Vec3<double>, 4>& out) const;
  // The outline in colour, as 5/5-pixel screen dashes or as 3D lines.
  void DrawPreview(Viewport& vpt, int colour, bool screenDashes) const;
  // The anchor mark, with labels the width, height and depth, and the
  // orientation arrows while "OrientHV" is linked and not -1.
  void DrawDims(Viewport& vpt, bool labels) const;

  CsHnd* Handle(std::int32_t slot) const { return handles[slot].Get(); }
  std::int32_t GetMode() const;
  // W, H, sX, sY: the "Size" block's X, Y, SignX, SignY.
  double GetSize(std::int32_t member) const;
  std::int32_t anchor = kNoAnchor;

 private:
  void BuildHandles();
  void DeleteHandles();
  // Each handle moved to its place in the rectangle except skip's.
  void PlaceCorners(const HndLeg* skip);
  void PlaceEdgeHandles(const HndLeg* skip);
  void ApplyWidth();
  void ApplyHeight();
  // The typed size of member moves the handles; heightOnly stops at 0.
  void ApplySize(std::int32_t member);
  void Update();
  void UpdateRot(const HndLeg* h, const CSys<double>& f);
  void UpdateBox(const HndLeg* h, const CSys<double>& f);
  // The size block "Size" points at; null while it is unlinked.
  RectToolSize* SizeBlock() const;
  // Written through edit access (marking the tool too), or plainly.
  void SetSize(std::int32_t member, double v, bool marked = true);
  Vec3<double> Pos(std::int32_t slot) const;
  bool Has(std::int32_t slot) const { return handles[slot].Get() != nullptr; }
  std::int32_t SlotOf(const HndLeg* h) const;
  CsHnd* MakeHandle(std::int32_t slot, const Vec3<double>& at, std::int32_t flags,
                    std::int32_t rank);

  Tag* mode = nullptr;
  Tag* corn = nullptr;
  BTag* size = nullptr;
  SObject<CsHnd> handles[kHandleCount];
};
