#include "c4d/plugin/TestTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "c4d/C4dControls.h"
#include "c4d/RegisterAllClasses.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"
#include "cinema/ElemId.h"
#include "cinema/HostEvents.h"
#include "cinema/HostIds.h"
#include "cinema/ParamValue.h"
#include "maxon/Console.h"
#include "maxon/HString.h"
#include "scene/BScene.h"
#include "scene/Patterns.h"
#include "support/ToolStandIns.h"
#include "support/TypedValues.h"

namespace c4dplug {

void Say(const std::string& text) {
  maxon::ConsoleOutput(maxon::HString(text.c_str()), 0, "TestTools.cpp", 0);
}

std::string Num(double v) {
  char text[64];
  // The output does not depend on the locale and has no terminator, hence the string built up to
  // r.ptr. A double's shortest form takes at most 24 characters, so 64 is enough.
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

std::string VecText(const Vec3<double>& v) {
  // Sizes below 1e-12 print as 0, which also removes the sign of a negative zero: -3e-17 gives 0,
  // while 1e-9 is kept.
  auto c = [](double x) { return Num(std::abs(x) < 1e-12 ? 0.0 : x); };
  return "(" + c(v.x) + ", " + c(v.y) + ", " + c(v.z) + ")";
}

std::string LegText(const HndLeg* leg) {
  if (leg == nullptr) return "none";
  return VecText(leg->position) + (leg->visible != 0 ? " shown" : " hidden");
}

std::string FrameText(const CsTool& tool) {
  CSys<double> f;
  if (!tool.GetFrame(f)) return "no frame";
  return "origin " + VecText(f.origin) + ", x axis " + VecText(f.xAxis);
}

bool WriteNumber(Tag& tag, double value) {
  Cell* v = tag.EditValue();
  // Clamped before the cast because converting a double outside the 32-bit range is undefined. The
  // cast drops the fraction, so 2.9 becomes 2 and 1e12 becomes 2147483647.
  const auto whole = static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
  if (auto* e = dynamic_cast<EnumICell*>(v))
    e->Set(whole);
  else if (auto* i = dynamic_cast<IntCell*>(v))
    i->Set(whole);
  else if (auto* d = dynamic_cast<DblCell*>(v))
    d->value = value;
  else
    return false;
  return true;
}

std::int32_t TestSubTool::OnPress(Event<double>& event, Scene<double>&) {
  ++presses;
  qualifier = event.qualifiers;
  pressAt = event.GetPlanePos();
  // Runs last, so the hook finds this press already counted and its position stored.
  if (onPress) onPress();
  return 1;
}

std::int32_t TestSubTool::OnDrag(Event<double>&, Scene<double>&) {
  // Checked before this drag is counted: after 1 press and 2 drags, fewer than 3 refreshes make it
  // stale.
  if (!Refreshed()) ++stale;
  ++drags;
  return 1;
}

// A release is checked for staleness but is not among the events Refreshed counts. The line is
// printed before returning, so a refresh that follows the release is not in it.
std::int32_t TestSubTool::OnRelease(Event<double>& event, Scene<double>&) {
  if (!Refreshed()) ++stale;
  ++releases;
  releaseAt = event.GetPlanePos();
  Say(State());
  return 1;
}

std::int32_t TestSubTool::OnMove(Event<double>& event, Scene<double>&) {
  ++moves;
  moveQualifier = event.qualifiers;
  return 0;
}

void TestSubTool::Draw(Vpt<double>&, std::int32_t flags) {
  ++draws;
  drawFlags = flags;
}

void TestSubTool::ClearChangedRec() {
  // Each call counts as one refresh, whether or not anything had changed.
  ++refreshes;
  Tool<double>::ClearChangedRec();
}

std::string TestSubTool::State() const {
  return std::string(owner) + ": press " + Num(pressAt.x) + " " + Num(pressAt.y) + ", drags " +
         std::to_string(drags) + ", release " + Num(releaseAt.x) + " " + Num(releaseAt.y) +
         ", refreshes " + std::to_string(refreshes) + ", stale " + std::to_string(stale) +
         ", qualifier " + std::to_string(qualifier);
}

namespace {

// Unlike VecText this keeps round-off, so 1e-17 is printed as such and a negative zero as -0.
std::string Vec(const Vec3<double>& v) {
  return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")";
}

}  // namespace

std::int32_t ShownCsTool::OnPress(Event<double>& event, Scene<double>& scene) {
  ++events;
  return TestCsTool::OnPress(event, scene);
}

std::int32_t ShownCsTool::OnDrag(Event<double>& event, Scene<double>& scene) {
  // The same test as in TestSubTool, with events as the running sum of presses and drags. It has
  // to precede the increment, or this drag would already need a refresh of its own.
  if (refreshes < events) ++stale;
  ++events;
  ++drags;
  return TestCsTool::OnDrag(event, scene);
}

std::int32_t ShownCsTool::OnRelease(Event<double>& event, Scene<double>& scene) {
  if (refreshes < events) ++stale;
  const std::int32_t r = TestCsTool::OnRelease(event, scene);
  Say(State());
  return r;
}

void ShownCsTool::ClearChangedRec() {
  ++refreshes;
  TestCsTool::ClearChangedRec();
}

bool ShownCsTool::Activate(const SSlave<BasePattern<double>>& pattern) {
  const BasePattern<double>* p = pattern.Get();
  // Guards the static_cast below; a missing or different pattern is turned down and adopted stays
  // as it was.
  if (p == nullptr || !p->IsRectPattern()) return false;
  adopted = pattern;
  const auto& rect = static_cast<const RectPattern<double>&>(*p);
  std::string text = std::string(owner) + ": adopted rectangle";
  for (const Vec2<double>& c : rect.corners) text += " (" + Num(c.x) + ", " + Num(c.y) + ")";
  Say(text);
  return true;
}

std::string ShownCsTool::State() const {
  std::string text = std::string(owner) + ": phase " + std::to_string(GetPhase());
  CSys<double> f;
  if (GetFrame(f))
    text += ", origin " + Vec(f.origin) + ", direction " + Vec(f.xAxis);
  else
    text += ", no frame";
  // The plane comes from WorkUcs and not from GetFrame, so it is printed even when there is no
  // frame.
  const CSys<double> plane = WorkUcs().GetCSys();
  text += ", plane " + Vec(plane.origin) + " normal " + Vec(plane.zAxis);
  return text + ", drags " + std::to_string(drags) + ", refreshes " + std::to_string(refreshes) +
         ", stale " + std::to_string(stale);
}

TestNTool::TestNTool(const char* standInName, bool shown)
    : name(standInName), id(ClassIdOf(standInName)), sub(standInName) {
  // The counting sub-tool exists either way; a non-null cs is what makes Sub() hand out the shown
  // one instead.
  if (shown) cs = std::make_unique<ShownCsTool>(standInName);
}

std::uint64_t TestNTool::ParentClassId() const {
  const ClassEntry* entry = ClassRegistry::Find(id);
  return entry != nullptr ? entry->parentId : Choice::kClassId;
}

std::int32_t TestNTool::Activate() {
  ++activations;
  if (cs != nullptr) {
    auto* scene = dynamic_cast<BScene*>(GetScene());
    // An adopted rectangle answers 1 whatever activateResult holds. Without a shown sub-tool, a
    // BScene or a rectangle, the configured answer applies.
    if (scene != nullptr && cs->Activate(scene->focus.activePattern)) return 1;
  }
  return activateResult;
}

void TestNTool::Deactivate() {
  ++deactivations;
}

std::int32_t TestNTool::KeyCommand(std::int32_t key) {
  lastKey = key;
  return keyResult;
}

bool TestNTool::GetParameter(Controls& controls, std::int32_t id) {
  return typedvalues::Get(GetToolForEdit(), controls, id);
}

bool TestNTool::SetParameter(Controls& controls, std::int32_t id) {
  return typedvalues::Set(GetToolForEdit(), controls, id);
}

bool TypedToolData::SetDParameter(cinema::Document* document, cinema::ParamSet& settings,
                                  const cinema::ElemId& id, const cinema::ParamValue& value,
                                  std::int32_t& flags) {
  // The base's answer is dropped: the result says that the core tool knows the id, not that the
  // value changed.
  NurbsToolData::SetDParameter(document, settings, id, value, flags);
  return Takes(id.First());
}

bool TypedToolData::Takes(std::int32_t id) {
  // Only gives the query a place to put its answer, which is then discarded.
  cinema::ParamValue probe;
  cinema::C4dControls controls = cinema::C4dControls::Answering(probe);
  return ToolForEdit().GetParameter(controls, id);
}

bool RegisterTestToolClasses() {
  bool ok = cinema::RegisterAllClasses();
  // The call stands left of && so that it runs even after an earlier failure; the result is true
  // only if all four succeed.
  ok = standins::RegisterToolStandIns() && ok;
  ok = TestSubTool::Register() && ok;
  ok = TestCsTool::Register() && ok;
  return ok;
}

}  // namespace c4dplug
