#pragma once
// A drawing sub-tool for the tests: a construction begins with one point, at
// the construction origin, which the origin follows (rank 4); the test adds
// more points and legs of its own. It appends one member, "VType", a value
// type for value legs to bind to. Also a rig: a scene with its own event and
// viewport (the top view), a default option store, and the tool, whose
// working plane and the scene's start as the top view's (y = 0).
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "cell/IntCell.h"
#include "geom/ViewAxis.h"
#include "options/ValType.h"
#include "scene/BUcs.h"
#include "support/SceneFixtures.h"
#include "support/SnapStore.h"
#include "support/TestEvent.h"
#include "support/TestSubTool.h"
#include "tools/CsTool.h"

class TestCsTool : public CsTool {
  CELL_CLASS_NAMED(TestCsTool, "TestCsTool", CsTool::kClassId)
  static Cell* New() { return new TestCsTool; }

  static constexpr std::int32_t kVType = CsTool::kMemberCount;
  static constexpr std::int32_t kStartRank = 4;

  TestCsTool() { BuildMembers(); }

  void BuildMembers() override {
    CsTool::BuildMembers();
    if (GetMemberCount() == kVType) AddMember(vType, "VType", new ValType);
  }
  bool HasStart() const override { return !legs.empty(); }
  HndLeg* GetStartHandle() const override { return legs.empty() ? nullptr : legs[0].get(); }
  // The own legs first, then the base's with the count raised.
  bool NextPick(HndLegLink& leg, PickState& state, std::int32_t base) override {
    const auto k = static_cast<std::int32_t>(legs.size());
    if (state[0] < base || state[0] >= base + k) return CsTool::NextPick(leg, state, base + k);
    leg = HndLegLink(legs[static_cast<std::size_t>(state[0] - base)]->GetPickLink());
    ++state[0];
    return true;
  }
  // Phase 1 and the first point once the frame exists.
  void OnSnapEvent(BEvent& event, BScene& scene) override {
    CsTool::OnSnapEvent(event, scene);
    CSys<double> f;
    if (!GetFrame(f)) return;
    static_cast<IntCell*>(MemberTagAt(kPhase)->EditValue())->Set(1);
    legs.clear();
    AddPoint(f.origin, CsHnd::kOrigin, kStartRank);
  }
  void Deactivate() override {
    legs.clear();
    CsTool::Deactivate();
  }

  CsHnd& AddPoint(const Vec3<double>& at, std::int32_t flags, std::int32_t rank) {
    legs.push_back(std::make_unique<CsHnd>(*this, at, flags, rank));
    return static_cast<CsHnd&>(*legs.back());
  }
  // A plain leg at p bound to "Depth" and to "VType" of the type and
  // adjust rule, ranked above the points.
  HndLeg& AddDepthValueLeg(const Vec3<double>& at, std::int32_t type, std::int32_t adjust) {
    legs.push_back(std::make_unique<HndLeg>(at));
    HndLeg& leg = *legs.back();
    leg.priority = kStartRank + 1;
    leg.valueLink = TagLink(*MemberTagAt(kDepth)->GetMaster());
    leg.valueTypeLink = TagLink(*vType->GetMaster());
    auto& vt = *static_cast<ValType*>(vType->GetValue());
    static_cast<EnumICell*>(vt.MemberTag(ValType::kType)->GetValue())->Set(type);
    static_cast<EnumICell*>(vt.MemberTag(ValType::kAdjust)->GetValue())->Set(adjust);
    return leg;
  }
  // Written plainly, without a changed mark.
  void SetFix(std::int32_t v) { static_cast<IntCell*>(FixTag()->GetValue())->Set(v); }
  void SetDepthType(std::int32_t v) {
    *static_cast<EnumICell*>(MemberTagAt(kDepthType)->GetValue())->ValuePtr() = v;
  }
  void SetDepth(double v) { static_cast<DblCell*>(MemberTagAt(kDepth)->GetValue())->value = v; }

  std::vector<std::unique_ptr<HndLeg>> legs;
  Tag* vType = nullptr;
};

// The tool itself, or the sub-tool of an owner that holds one.
template <class ToolT, class Owner>
ToolT& SubToolOf(Owner& owner) {
  if constexpr (std::is_same_v<ToolT, Owner>)
    return owner;
  else
    return owner.SubTool();
}

// The top view's working plane (y = 0), where every rig starts: X is world
// x, Y world z; and the world point of plane coordinates (u, v) on it.
namespace topview {
inline const CSys<double> kTop = AxisViewPlane(1);
inline Vec3<double> Plane(double u, double v) {
  return kTop.xAxis * u + kTop.yAxis * v;
}
}  // namespace topview

// The rig over any drawing sub-tool kind built without arguments, or over
// an owner built without arguments that holds one.
template <class ToolT, class Owner = ToolT>
struct CsToolRigOf {
  CsToolRigOf() : event(new TestEvent), vpt(new TestViewport) {
    scene.focus.event.Set(event);
    scene.focus.viewport.Set(vpt);
    vpt->SetAxisView(1);
    SetPlane(topview::kTop, 1);
  }
  // The scene's plane and, copied in place, the tool's.
  void SetPlane(const CSys<double>& f, std::int32_t view) {
    scene.focus.ucs.SetFrame(f, view);
    tool.WorkUcs().CopyFrom(scene.focus.ucs);
  }
  // The cursor over world point p, along the view's Z from 100 units off.
  void Aim(const Vec3<double>& p, std::int32_t type, std::int32_t hostBits = 0) {
    const Vec3<double> z = vpt->viewPlane.zAxis;
    event->At(type, *vpt, p + z * 100.0, z * -1.0, 0, hostBits);
  }
  std::int32_t Press(const Vec3<double>& p, std::int32_t hostBits = 0) {
    Aim(p, 0, hostBits);
    const std::int32_t r = tool.OnPress(*event, scene);
    tool.ClearChangedRec();
    return r;
  }
  std::int32_t Drag(const Vec3<double>& p, std::int32_t hostBits = 0) {
    Aim(p, 2, hostBits);
    const std::int32_t r = tool.OnDrag(*event, scene);
    tool.ClearChangedRec();
    return r;
  }
  // The press-plus-drags gesture of the host's drag loop, in the current
  // view, ending with the release.
  std::vector<std::int32_t> Gesture(const std::vector<Vec3<double>>& points) {
    const Vec3<double> z = vpt->viewPlane.zAxis;
    std::vector<Vec3<double>> rays;
    for (const Vec3<double>& p : points) rays.push_back(p + z * 100.0);
    return RunGesture(tool, scene, *event, *vpt, rays, z * -1.0);
  }

  SnapStore store;
  FocusTestScene scene;
  TestEvent* event;   // owned by the focus
  TestViewport* vpt;  // owned by the focus
  Owner owner;
  ToolT& tool = SubToolOf<ToolT>(owner);
};

using CsToolRig = CsToolRigOf<TestCsTool>;
