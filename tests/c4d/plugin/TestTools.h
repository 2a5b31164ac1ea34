#pragma once
// Test core tools for the host tool plug-in base: a choice under a stand-in
// tool id whose attached sub-tool writes its state to the host console after
// each gesture. The sub-tool is a plain counting one, or for the drawing
// tools of the scenarios the shared test construction kind.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Vec2.h"
#include "base/Vec3.h"
#include "c4d/NurbsToolData.h"
#include "objects/Choice.h"
#include "objects/Tool.h"
#include "support/TestCsTool.h"
#include "tools/CsTool.h"

namespace c4dplug {

// A line on the host console.
void Say(const std::string& text);
// Shortest round-trip text of v.
std::string Num(double v);
// "(x, y, z)" in shortest round-trip form, platform round-off near 0 as 0,
// so every flavour prints the same.
std::string VecText(const Vec3<double>& v);
// A handle slot for a state line: "(x, y, z) shown|hidden", or "none".
std::string LegText(const HndLeg* leg);
// The frame part of a state line: "origin (...), x axis (...)", or
// "no frame".
std::string FrameText(const CsTool& tool);
// A number through edit access into an enumeration, integer or real
// member, whole values held to what a 32-bit member takes; false for other
// kinds.
bool WriteNumber(Tag& tag, double value);

// The hot handle among a sub-tool's first count slots: "Hs", "other" for
// another leg, or "none".
template <class Sub>
std::string HotText(const Sub& sub, std::int32_t count) {
  const HndLeg* h = sub.hot.Get();
  if (h == nullptr) return "none";
  for (std::int32_t s = 0; s < count; ++s)
    if (sub.Handle(s) == h) return "H" + std::to_string(s);
  return "other";
}
// ", Hs <slot>" for each of a sub-tool's first count slots.
template <class Sub>
std::string SlotsText(const Sub& sub, std::int32_t count) {
  std::string text;
  for (std::int32_t s = 0; s < count; ++s)
    text += ", H" + std::to_string(s) + " " + LegText(sub.Handle(s));
  return text;
}

class TestSubTool : public Tool<double> {
  CELL_CLASS_NAMED(TestSubTool, "TestSubTool", Tool<double>::kBToolId)
  static Cell* New() { return HCell::New(); }

  explicit TestSubTool(const char* owner = "") : owner(owner) {}

  std::int32_t OnPress(Event<double>& event, Scene<double>& scene) override;
  std::int32_t OnDrag(Event<double>& event, Scene<double>& scene) override;
  std::int32_t OnRelease(Event<double>& event, Scene<double>& scene) override;
  std::int32_t OnMove(Event<double>& event, Scene<double>& scene) override;
  void Draw(Vpt<double>& vpt, std::int32_t flags) override;
  // What the views show is refreshed here, as for every sub-tool.
  void ClearChangedRec() override;

  // "<owner>: press x y, drags n, release x y, refreshes n, stale n, qualifier q"
  std::string State() const;

  const char* owner;
  std::int32_t presses = 0;
  std::int32_t drags = 0;
  std::int32_t releases = 0;
  std::int32_t moves = 0;
  std::int32_t refreshes = 0;
  // Drags and releases that came while the previous event was not yet
  // refreshed: each one a drag the view showed out of date.
  std::int32_t stale = 0;
  std::int32_t qualifier = 0;
  std::int32_t moveQualifier = -1;
  std::int32_t draws = 0;
  std::int32_t drawFlags = 0;
  Vec2<double> pressAt{0, 0};
  Vec2<double> releaseAt{0, 0};
  // Run at each press, when set.
  std::function<void()> onPress;

 private:
  // Every event so far has been refreshed.
  bool Refreshed() const { return refreshes >= presses + drags; }
};

// The test construction kind as a drawing tool's sub-tool: after each
// gesture its phase, frame and plane go to the console; Activate takes an
// offered rectangle (printing its corners) and so ends the press. Counts
// refreshes as TestSubTool does, for the drag-loop scenarios.
class ShownCsTool : public TestCsTool {
 public:
  explicit ShownCsTool(const char* owner) : owner(owner) {}

  std::int32_t OnPress(Event<double>& event, Scene<double>& scene) override;
  std::int32_t OnDrag(Event<double>& event, Scene<double>& scene) override;
  std::int32_t OnRelease(Event<double>& event, Scene<double>& scene) override;
  void ClearChangedRec() override;
  bool Activate(const SSlave<BasePattern<double>>& pattern) override;

  // "<owner>: phase p, origin (x, y, z), direction (x, y, z), plane (x, y, z)
  // normal (x, y, z), drags n, refreshes n, stale n"
  std::string State() const;

  const char* owner;
  std::int32_t events = 0;
  std::int32_t drags = 0;
  std::int32_t refreshes = 0;
  std::int32_t stale = 0;
  SSlave<BasePattern<double>> adopted;
};

// A core tool answering the stand-in id of its name ("RectNTool", ...).
class TestNTool : public Choice {
 public:
  // With shown set, the sub-tool is a ShownCsTool in place of the
  // counting one.
  explicit TestNTool(const char* standInName, bool shown = false);

  std::uint64_t ClassId() const override { return id; }
  std::uint64_t ParentClassId() const override;
  const char* ClassName() const override { return name; }

  // Takes no press itself: the press reaches the sub-tool, unless the shown
  // sub-tool adopts the scene's picked pattern.
  std::int32_t Activate() override;
  void Deactivate() override;
  // Records the command and answers keyResult.
  std::int32_t KeyCommand(std::int32_t key) override;
  // Typed values: member k of the sub-tool for id 1000 + k.
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  bool HasTool() const override { return true; }
  const Tool<double>* GetTool() const override { return Sub(); }
  Tool<double>* GetToolForEdit() override { return Sub(); }
  const char* GetDisplayName() const override { return name; }

  const char* name;
  std::uint64_t id;
  // What Activate answers (1: the activation took the press).
  std::int32_t activateResult = 0;
  std::int32_t activations = 0;
  std::int32_t deactivations = 0;
  // The last key command given (-1: none) and what KeyCommand answers.
  std::int32_t lastKey = -1;
  std::int32_t keyResult = 0;
  TestSubTool sub;
  std::unique_ptr<ShownCsTool> cs;

 private:
  Tool<double>* Sub() const {
    return cs != nullptr ? static_cast<Tool<double>*>(cs.get()) : const_cast<TestSubTool*>(&sub);
  }
};

// A tool plug-in over a test core tool whose typed values are set and read
// through the host's tool parameters by the real parameter calls. A set
// answers whether the core tool takes the id, so that the scenario tools
// can print their state after it.
class TypedToolData : public cinema::NurbsToolData {
 public:
  bool SetDParameter(cinema::Document* document, cinema::ParamSet& settings,
                     const cinema::ElemId& id, const cinema::ParamValue& value,
                     std::int32_t& flags) override;
  // By default the ids the core tool answers a query of.
  virtual bool Takes(std::int32_t id);
};

// The tool plug-in of one test core tool.
class TestToolData : public TypedToolData {
 public:
  explicit TestToolData(const char* standInName, bool shown = false) : core(standInName, shown) {}
  const Choice& ToolForRead() const override { return core; }
  Choice& ToolForEdit() override { return core; }
  TestNTool core;
};

// Every class the test tools need: the modules', the stand-ins', the
// sub-tool's.
bool RegisterTestToolClasses();

}  // namespace c4dplug
