#pragma once
// A scene for the focus tests: the scene's own focus over a test event and
// viewport (800 x 600, front view), a default option store and the tool
// stand-ins registered; the scene counts its snapping and refreshes and
// leaves the working plane to the test (its UCS update only counts). Core
// tools answer a given tool class id and may carry a construction sub-tool
// with its own working plane ("WorkUcs", member 3).
#include <cstdint>
#include <string>
#include <vector>

#include "cell/IntCell.h"
#include "objects/Choice.h"
#include "objects/Tool.h"
#include "scene/BUcs.h"
#include "scene/Buttons.h"
#include "support/SceneFixtures.h"
#include "support/SnapStore.h"
#include "support/TestEvent.h"
#include "support/TestViewport.h"
#include "support/ToolStandIns.h"

// A construction sub-tool as the focus sees it: a kind of "CsTool" (unless
// csKind is cleared: then a plain tool) whose fourth member holds its
// working plane. It answers IsConstruction false, as the chain does without
// its chain constraints: the focus goes by the kind.
class PlaneSubTool : public Tool<double> {
  CELL_IDENTITY(PlaneSubTool, "FocusPlaneSubTool", ClassIdOf("CsTool"))
  static Cell* New() { return new PlaneSubTool; }
  std::uint64_t ParentClassId() const override {
    return csKind ? kParentClassId : Tool<double>::kParentClassId;
  }
  std::uint64_t ClassId() const override { return csKind ? kClassId : Tool<double>::kClassId; }
  const char* ClassName() const override { return StaticClassName(); }
  static constexpr std::int32_t kWorkUcs = 3;

  PlaneSubTool() { BuildMembers(); }
  void BuildMembers() override {
    Tool<double>::BuildMembers();
    while (GetMemberCount() < kWorkUcs) AddMember(filler, "Filler", new IntCell(0));
    if (GetMemberCount() == kWorkUcs) AddMember(work, "WorkUcs", new BUcs);
  }
  bool IsConstruction() const override { return false; }
  BUcs& Work() const { return *static_cast<BUcs*>(work->GetValue()); }

  bool csKind = true;
  Tag* filler = nullptr;
  Tag* work = nullptr;
};

// A core tool of the given class, logging what the focus asks of it.
class CoreTool : public Choice {
 public:
  explicit CoreTool(std::uint64_t id, bool drawing = false) : id(id), drawing(drawing) {}
  std::uint64_t ClassId() const override { return id; }
  std::int32_t Activate() override {
    log += 'A';
    return activateResult;
  }
  void Deactivate() override { log += 'D'; }
  const char* GetDisplayName() const override { return "core tool"; }
  std::int32_t ProcessEvent() override {
    log += 'E';
    return eventResult;
  }
  void Draw(Vpt<double>&, std::int32_t context) override {
    log += 'W';
    drawContext = context;
  }
  bool HasTool() const override { return drawing; }
  const Tool<double>* GetTool() const override { return drawing ? &sub : nullptr; }
  Tool<double>* GetToolForEdit() override { return drawing ? &sub : nullptr; }

  std::uint64_t id;
  bool drawing;
  PlaneSubTool sub;
  std::int32_t activateResult = 0;
  std::int32_t eventResult = 0;
  std::int32_t drawContext = -1;
  std::string log;
};

class CountingFocusScene : public FocusTestScene {
 public:
  CountingFocusScene() : event(new TestEvent), vpt(new TestViewport) {
    static const bool registered = standins::RegisterToolStandIns() && PlaneSubTool::Register();
    (void)registered;
    focus.event.Set(event);
    focus.viewport.Set(vpt);
    event->At(3, *vpt, {0, 0, 50}, {0, 0, -1}, 0, 0, 400, 300);
  }
  void UpdateUcs() override { ++ucsUpdates; }
  void Snap(Hnd<double>*, bool recognise) override { snaps.push_back(recognise); }
  void Refresh() override { ++refreshes; }

  // An event of the type at screen pixel (sx, sy), its ray along -z, Ctrl
  // held as set.
  Event<double>& At(std::int32_t type, double sx, double sy) {
    event->At(type, *vpt, {0, 0, 50}, {0, 0, -1}, 0, ctrl ? kCtrlBits : 0, sx, sy);
    return *event;
  }
  // Ctrl held on the current event and on every later one, or released.
  void SetCtrl(bool held) {
    ctrl = held;
    event->qualifiers = held ? kCtrlBits : 0;
  }
  std::int32_t Send(std::int32_t type, double sx = 400, double sy = 300) {
    At(type, sx, sy);
    return focus.ProcessEvent();
  }

  // The host's qualifier bits of Ctrl alone.
  static constexpr std::int32_t kCtrlBits = 2;

  TestEvent* event;   // owned by the focus
  TestViewport* vpt;  // owned by the focus
  int ucsUpdates = 0;
  int refreshes = 0;
  std::vector<bool> snaps;
  bool ctrl = false;
};

// The first button of the bar whose label is text (in group order), or null.
inline But<double>* FindBut(BarButtons& bar, const std::string& text, int nth = 0) {
  for (ButGroup<double>* g : bar.groups) {
    if (g == nullptr) continue;
    for (But<double>* b : *g)
      if (b != nullptr && b->label.GetText() != nullptr && text == b->label.GetText() && nth-- == 0)
        return b;
  }
  return nullptr;
}
