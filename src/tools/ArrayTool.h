#pragma once
// The drawing sub-tool of a rectangular extent on the working plane: a
// corner, an extent along the frame's X ("SizeX") and along its Y ("SizeY"),
// each with a handle, and a handle that turns the extent about the corner.
// The extents are signed and live in the members for the owning tool; a new
// first press keeps them.
#include <cstdint>

#include "base/SObject.h"
#include "tools/CsTool.h"

class ArrayTool : public CsTool {
  CELL_CLASS_NAMED(ArrayTool, "ArrayTool", CsTool::kClassId)
  static Cell* New() { return new ArrayTool; }

  // Member positions after the base's.
  static constexpr std::int32_t kSizeX = CsTool::kMemberCount;
  static constexpr std::int32_t kSizeY = kSizeX + 1;
  static constexpr std::int32_t kSizeHnd = kSizeX + 2;
  static constexpr std::int32_t kArrayMemberCount = kSizeX + 3;
  // Handle slots, in enumeration order.
  static constexpr std::int32_t kCorner = 0;
  static constexpr std::int32_t kXHandle = 1;
  static constexpr std::int32_t kYHandle = 2;
  static constexpr std::int32_t kTurn = 3;
  static constexpr std::int32_t kHandleCount = 4;

  ArrayTool() { BuildMembers(); }
  ~ArrayTool() override;

  // The base's missing members, then "SizeX", "SizeY", "SizeHnd".
  void BuildMembers() override;
  // "SizeHnd" on, both extents 0 (each marked changed); then the base's.
  void ResetDefaults() override;
  // With content and a frame, changed extents move their handles and the
  // turn handle keeps to the middle of the X side; then the base's clear.
  void ClearChangedRec() override;
  void Deactivate() override;
  // The corner, X, Y and turn slots (empty ones too), then the base's legs.
  bool NextPick(HndLegLink& leg, PickState& state, std::int32_t base) override;
  // The base's drag, then the extent or direction of the hot handle;
  // always 8.
  std::int32_t OnDrag(Event<double>& event, Scene<double>& scene) override;
  bool HasStart() const override { return handles[kCorner].Get() != nullptr; }
  HndLeg* GetStartHandle() const override { return handles[kCorner].Get(); }
  // The corner, and with "SizeHnd" the other three, at the snapped point.
  void OnSnapEvent(BEvent& event, BScene& scene) override;

  CsHnd* Handle(std::int32_t slot) const { return handles[slot].Get(); }
  double GetSizeX() const;
  double GetSizeY() const;
  bool HasSizeHandles() const;

  // Spare button links, never set here.
  ButLink arrayButtons[4];

 private:
  void SetSize(Tag* member, double v);
  CsHnd* MakeHandle(std::int32_t slot, const Vec3<double>& at, std::int32_t flags,
                    std::int32_t rank);

  Tag* sizeX = nullptr;
  Tag* sizeY = nullptr;
  Tag* sizeHnd = nullptr;
  SObject<CsHnd> handles[kHandleCount];
};
