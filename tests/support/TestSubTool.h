#pragma once
// A sub-tool for the tools tests: it owns the legs the test adds and
// enumerates them in order, holds a number ("Value", a DblCell) and a value
// type ("VType") for legs to bind to, and counts the events it sees. Also
// the gesture routine the host's mouse-drag loop follows: press, clear,
// then per drag step that moves the cursor a drag and a clear, then the
// release.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cell/DblCell.h"
#include "options/ValType.h"
#include "scene/BUcs.h"
#include "support/TestEvent.h"
#include "tools/BTool.h"

// A leg kind for the picking tests: a point leg on a plane when ucs is set,
// and taking part in the nearest pass unless skip is set.
class TestLeg : public HndLeg {
 public:
  explicit TestLeg(const Vec3<double>& at, std::int32_t rank = 0, bool skip = false)
      : HndLeg(at), skip(skip) {
    priority = rank;
  }
  bool IsPoint() const override { return ucs != nullptr; }
  BUcs* GetUcs() const override { return ucs; }
  bool SkipNearest(std::int32_t) const override { return skip; }

  BUcs* ucs = nullptr;
  bool skip;
};

class TestSubTool : public BTool {
  CELL_CLASS_NAMED(TestSubTool, "TestSubTool", BTool::kClassId)
  static Cell* New() { return new TestSubTool; }

  static constexpr std::int32_t kValue = 1;
  static constexpr std::int32_t kVType = 2;

  TestSubTool() { BuildMembers(); }

  void BuildMembers() override {
    BTool::BuildMembers();
    if (GetMemberCount() == 1) AddMember(value, "Value", new DblCell(0));
    if (GetMemberCount() == 2) AddMember(vType, "VType", new ValType);
  }
  bool NextPick(HndLegLink& leg, PickState& state, std::int32_t) override {
    ++nextPickCalls;
    const auto i = static_cast<std::size_t>(state[0]);
    if (i >= legs.size()) return false;
    leg = legs[i] != nullptr ? HndLegLink(legs[i]->GetPickLink()) : HndLegLink();
    ++state[0];
    return true;
  }
  bool HasContent() const override { return content; }
  // Each handler and clear leaves its letter in log: P, D, R, C.
  std::int32_t OnPress(Event<double>& e, Scene<double>& s) override {
    log += 'P';
    return BTool::OnPress(e, s);
  }
  std::int32_t OnDrag(Event<double>& e, Scene<double>& s) override {
    log += 'D';
    return BTool::OnDrag(e, s);
  }
  std::int32_t OnRelease(Event<double>& e, Scene<double>& s) override {
    log += 'R';
    return BTool::OnRelease(e, s);
  }
  void ClearChangedRec() override {
    log += 'C';
    BTool::ClearChangedRec();
  }

  // The leg, owned here; a null entry stands for a leg already gone.
  template <class Leg>
  Leg& Add(std::unique_ptr<Leg> leg) {
    Leg& out = *leg;
    legs.push_back(std::move(leg));
    return out;
  }
  // Binds the leg to "Value" and, when typed, to "VType".
  void Bind(HndLeg& leg, bool typed) {
    leg.valueLink = TagLink(*value->GetMaster());
    if (typed) leg.valueTypeLink = TagLink(*vType->GetMaster());
  }
  // A leg bound to "Value", holding start, and to "VType" of the type and
  // range, its drag started.
  HndLeg& AddValueLeg(std::int32_t type, std::int32_t range, double start) {
    HndLeg& leg = Add(std::make_unique<HndLeg>());
    Bind(leg, true);
    SetVType(type, range);
    SetNumber(start);
    leg.StartDrag();
    return leg;
  }
  double GetNumber() const { return static_cast<const DblCell*>(value->GetValue())->value; }
  // Stored without a changed mark, as a plain write.
  void SetNumber(double v) { static_cast<DblCell*>(value->GetValue())->value = v; }
  ValType& VType() const { return *static_cast<ValType*>(vType->GetValue()); }
  void SetVType(std::int32_t type, std::int32_t range) {
    static_cast<EnumICell*>(VType().MemberTag(ValType::kType)->GetValue())->Set(type);
    static_cast<EnumICell*>(VType().MemberTag(ValType::kRange)->GetValue())->Set(range);
  }

  std::vector<std::unique_ptr<HndLeg>> legs;
  bool content = true;
  std::int32_t nextPickCalls = 0;
  std::string log;
  Tag* value = nullptr;
  Tag* vType = nullptr;
};

// One press, drag and release as the host's mouse-drag loop gives it: the
// press at the first point, ClearChangedRec, then for every later point that
// differs from the one before a drag there and ClearChangedRec, then the
// release at the last point. Every cursor ray runs along dir. The handlers'
// results in order.
inline std::vector<std::int32_t> RunGesture(Tool<double>& tool, Scene<double>& scene,
                                            TestEvent& e, Viewport& vpt,
                                            const std::vector<Vec3<double>>& points,
                                            const Vec3<double>& dir) {
  std::vector<std::int32_t> out;
  if (points.empty()) return out;
  e.At(0, vpt, points[0], dir);
  out.push_back(tool.OnPress(e, scene));
  tool.ClearChangedRec();
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (points[i] == points[i - 1]) continue;
    e.At(2, vpt, points[i], dir);
    out.push_back(tool.OnDrag(e, scene));
    tool.ClearChangedRec();
  }
  e.At(1, vpt, points.back(), dir);
  out.push_back(tool.OnRelease(e, scene));
  return out;
}
