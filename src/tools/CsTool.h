#pragma once
// The base of the drawing sub-tools. It keeps its own copy of the working
// plane ("WorkUcs"), a construction origin and direction on that plane
// ("ToolRayCs", in plane coordinates), an optional depth above the plane with
// a handle of its own, and a handle that moves the plane along its normal.
// Every point it takes from the cursor is snapped through the scene first;
// a release snaps nothing.
//
// The plane cell is never replaced: the snapping constraints keep plain
// pointers to it, so resets and hand-overs work on it in place.
#include <cstdint>

#include "base/SObject.h"
#include "base/SSlave.h"
#include "cell/Tag.h"
#include "geom/Box2.h"
#include "geom/CSys.h"
#include "scene/Buttons.h"
#include "tools/BTool.h"
#include "tools/CsHnd.h"

class BEvent;
class BScene;
class BUcs;

// A button set's row group, made bound to the option store's "ToolButtons"
// when missing (unbound before start-up made a store).
ButGroup<double>& RowGroupOf(BarButtons& buttons);

class CsTool : public BTool {
  CELL_CLASS_NAMED(CsTool, "CsTool", BTool::kClassId)
  // By id the registry makes a plain structured cell: the entry serves the
  // parent-chain tests only.
  static Cell* New() { return HCell::New(); }

  // Member positions.
  static constexpr std::int32_t kPhase = 1;
  static constexpr std::int32_t kDef = 2;
  static constexpr std::int32_t kWorkUcs = 3;
  static constexpr std::int32_t kToolRayCs = 4;
  static constexpr std::int32_t kToolRayBuff = 5;
  static constexpr std::int32_t kDepthType = 6;
  static constexpr std::int32_t kDepth = 7;
  static constexpr std::int32_t kDepthButt = 8;
  static constexpr std::int32_t kThickBool = 9;
  static constexpr std::int32_t kThickSide = 10;
  static constexpr std::int32_t kThickVal = 11;
  static constexpr std::int32_t kOrientHV = 12;
  static constexpr std::int32_t kMemberCount = 13;
  // "DepthType" when the sub-tool uses no depth.
  static constexpr std::int32_t kNoDepth = -1;
  // A stored direction shorter than this has none: the frame takes the
  // plane's X axis instead.
  static constexpr double kNoDirection = 1e-10;
  // The fix toggle's group grows by this many buttons at a time.
  static constexpr std::int32_t kFixGroupGrowth = 16;

  // The members, idle: no frame, no handles. Kinds end their own
  // constructors with their BuildMembers.
  CsTool();
  // The handles and the frame go before the members.
  ~CsTool() override;

  // "Fix" when there are no members, then each of the others still missing
  // at the end of the list.
  void BuildMembers() override;
  // Depth off, the ray back to the plane origin along X, the plane's own
  // reset, phase 0 (each marked changed); then "Fix" 0.
  void ResetDefaults() override;
  // With content, a changed tool brings its frame, handle box and its origin
  // and depth handles up to date first.
  void ClearChangedRec() override;

  // Idle again: phase 0 (unmarked), frame and handles gone.
  void Deactivate() override;
  // The construction frame; false with the identity frame while the plane
  // is unset.
  bool GetFrame(CSys<double>& out) const override;
  bool HasContent() const override { return GetPhase() > 0; }
  bool IsConstruction() const override { return true; }

  // Origin handle at base, depth handle at base + 1, then false.
  bool NextPick(HndLegLink& leg, PickState& state, std::int32_t base) override;
  std::int32_t OnMove(Event<double>& event, Scene<double>& scene) override;
  // 6 when the press began a construction, 7 when it went on with one.
  std::int32_t OnPress(Event<double>& event, Scene<double>& scene) override;
  std::int32_t OnDrag(Event<double>& event, Scene<double>& scene) override;

  // The ray changed; with depth in use every live listener of "Depth" too.
  virtual void UpdateFromOrigin();
  // Moves the stored ray origin by -offset in the plane, unmarked.
  virtual void ShiftOrigin(const Vec2<double>& offset);
  // Whether the kind's first point handle exists, and that handle.
  virtual bool HasStart() const = 0;
  virtual HndLeg* GetStartHandle() const = 0;
  // Begins a construction at the snapped point.
  virtual void OnSnapEvent(BEvent& event, BScene& scene);
  // The leg under the cursor becomes the hot handle and starts its drag;
  // then the event is snapped with it.
  virtual void PickHandle(BEvent& event, BScene& scene);

  // Links "Fix" both ways with tag and adds a "Fix" toggle to the tool's
  // button row (made when missing).
  void AddFixButton(Tag& tag);
  // A hook for the tools that set a sub-tool's mode from outside.
  void OptionsChanged() {}
  // The kind's own slots at base .. base + count - 1 (an empty slot gives an
  // empty link), then the base's legs after them.
  template <class Leg>
  bool NextSlotPick(const SObject<Leg>* slots, std::int32_t count, HndLegLink& leg,
                    PickState& state, std::int32_t base) {
    if (state[0] < base || state[0] >= base + count)
      return CsTool::NextPick(leg, state, base + count);
    Leg* h = slots[state[0] - base].Get();
    leg = h != nullptr ? HndLegLink(h->GetPickLink()) : HndLegLink();
    ++state[0];
    return true;
  }
  // A kind's own point legs: kept on the working plane, or turning about a
  // pivot leg on it; and the leg that becomes hot (none for null).
  void ConstrainOnPlane(HndLeg& leg);
  void ConstrainAbout(HndLeg& leg, HndLeg& pivot);
  void MakeLegHot(HndLeg* leg);
  // Whether the view looks along the working plane: its Z axis and the
  // plane normal strictly within kEdgeOnAngle of a right angle.
  bool SeesPlaneEdgeOn(const Vpt<double>& vpt) const;
  static constexpr double kEdgeOnAngle = 0.001;
  // Brings the frame up to date; false while the plane is unset.
  bool UpdateFrame();
  void SetOriginPoint(const Vec3<double>& p);
  void SetDirection(const Vec3<double>& d);
  void SetOriginAndTarget(const Vec3<double>& p, const Vec3<double>& q);
  void ShowOriginHandle(bool shown);

  BUcs& WorkUcs() const;
  BRay3<double>& Ray() const;
  std::int32_t GetPhase() const;
  std::int32_t GetDepthType() const;
  double GetDepth() const;
  // Member i as a tag; null for the linked entries, which are no tags.
  Tag* MemberTagAt(std::int32_t i) const;
  // The frame as it is now, without bringing it up to date; null when none.
  const CSys<double>* FrameNow() const { return frame.Get(); }
  OriginHnd* GetOriginHandle() const { return originHandle.Get(); }
  DepthHnd* GetDepthHandle() const { return depthHandle.Get(); }

  // The button row for the creation tools' depth buttons.
  ButGroup<double>& ToolButtonRow() { return ButtonRow(); }

  ButLink fixButton;
  // Spare; no behaviour here.
  ButLink spareButtons[2];
  // The point handles in plane coordinates, rebuilt on every refresh.
  Box2<double> handleBox;

 protected:
  // The tool's button row, made bound to the store's "ToolButtons" when
  // missing.
  ButGroup<double>& ButtonRow();

 private:
  // The refresh steps before the base's clear.
  void Refresh();
  // The plane coordinates of world point p, and a world vector's.
  Vec3<double> PlaneCoords(const Vec3<double>& p) const;
  Vec3<double> PlaneDir(const Vec3<double>& d) const;
  // Stores a plane direction with its normal part dropped: unit length, or
  // zero when it has none.
  static Vec3<double> InPlaneUnit(Vec3<double> d);

  Tag* phase = nullptr;
  Tag* def = nullptr;
  Tag* workUcs = nullptr;
  Tag* toolRayCs = nullptr;
  Tag* toolRayBuff = nullptr;
  Tag* depthType = nullptr;
  Tag* depth = nullptr;
  Tag* depthButt = nullptr;
  BTag* thickBool = nullptr;
  BTag* thickSide = nullptr;
  BTag* thickVal = nullptr;
  BTag* orientHV = nullptr;
  SObject<OriginHnd> originHandle;
  SObject<DepthHnd> depthHandle;
  SObject<CSys<double>> frame;
};
