#pragma once
// Test-only classes of the objects tests: tools of each event family that
// log their calls, a choice that holds one, and parametric stand-ins below
// "TreeNObj" (whose own class lives elsewhere): a walls object and a floor
// object under the names the scene creates them by.
#include <cstdint>
#include <string>
#include <vector>

#include "objects/Choice.h"
#include "objects/NObj.h"
#include "objects/Tool.h"

// Logs every handler as "<family> <handler>" and answers `answer`.
class LogTool : public Tool<double> {
 public:
  using Tool<double>::OnDrag;
  using Tool<double>::OnMove;
  using Tool<double>::OnPress;
  using Tool<double>::OnRelease;

  void Draw(Vpt<double>& vpt, std::int32_t flags) override {
    log.push_back("Draw " + std::to_string(flags));
    drawnOn = &vpt;
  }
  std::int32_t OnPress(Event<double>& e, Scene<double>& s) override { return Two("Press", e, s); }
  std::int32_t OnRelease(Event<double>& e, Scene<double>& s) override {
    return Two("Release", e, s);
  }
  std::int32_t OnDrag(Event<double>& e, Scene<double>& s) override { return Two("Drag", e, s); }
  std::int32_t OnMove(Event<double>& e, Scene<double>& s) override { return Two("Move", e, s); }
  std::int32_t OnPress(Scene<double>& s) override { return One("Press", s); }
  std::int32_t OnRelease(Scene<double>& s) override { return One("Release", s); }
  std::int32_t OnDrag(Scene<double>& s) override { return One("Drag", s); }
  std::int32_t OnMove(Scene<double>& s) override { return One("Move", s); }

  std::vector<std::string> log;
  Event<double>* lastEvent = nullptr;
  Scene<double>* lastScene = nullptr;
  Vpt<double>* drawnOn = nullptr;
  std::int32_t answer = 7;

 private:
  std::int32_t Two(const char* what, Event<double>& e, Scene<double>& s) {
    log.push_back(std::string("event+scene ") + what);
    lastEvent = &e;
    lastScene = &s;
    return answer;
  }
  std::int32_t One(const char* what, Scene<double>& s) {
    log.push_back(std::string("scene ") + what);
    lastScene = &s;
    return answer;
  }
};

#define OBJECTS_TEST_TOOL(Name, parentId)   \
  class Name : public LogTool {             \
    CELL_CLASS_NAMED(Name, #Name, parentId) \
    static Cell* New() { return new Name; } \
  };

OBJECTS_TEST_TOOL(TestBTool, Tool<double>::kBToolId)
OBJECTS_TEST_TOOL(TestScreenTool, Tool<double>::kScreenToolId)
OBJECTS_TEST_TOOL(TestPlainTool, Tool<double>::kClassId)
OBJECTS_TEST_TOOL(TestCsMid, ClassIdOf("CsTool"))
OBJECTS_TEST_TOOL(TestCsGrandTool, TestCsMid::kClassId)
#undef OBJECTS_TEST_TOOL

// A choice holding an optional tool (not owned).
class ToolChoice : public Choice {
  CELL_CLASS(ToolChoice, Choice)
  static Cell* New() { return new ToolChoice; }

  std::int32_t Activate() override { return 0; }
  void Deactivate() override {}
  const char* GetDisplayName() const override { return "Tool Choice"; }
  bool HasTool() const override { return tool != nullptr; }
  const Tool<double>* GetTool() const override { return tool; }
  Tool<double>* GetToolForEdit() override { return tool; }

  Tool<double>* tool = nullptr;
};

// A choice of the creation tools' class tree, two levels down.
class TestCreateTool : public ToolChoice {
  CELL_CLASS_NAMED(TestCreateTool, "TestCreateTool", NObj::kCreateNToolId)
  static Cell* New() { return new TestCreateTool; }
};

// Parametric stand-ins: made by id under their own names.
class TestWallsNObj : public NObj {
  CELL_CLASS_NAMED(TestWallsNObj, "WallsNObj", NObj::kTreeNObjId)
  static Cell* New() { return new TestWallsNObj; }
  std::int32_t ParamKindMask() const override { return 16; }
};

class TestFloorNObj : public NObj {
  CELL_CLASS_NAMED(TestFloorNObj, "FloorNObj", NObj::kTreeNObjId)
  static Cell* New() { return new TestFloorNObj; }
  std::int32_t ParamKindMask() const override { return 32; }
};

inline bool RegisterObjectsTestClasses() {
  bool ok = TestBTool::Register();
  ok = TestScreenTool::Register() && ok;
  ok = TestPlainTool::Register() && ok;
  ok = TestCsMid::Register() && ok;
  ok = TestCsGrandTool::Register() && ok;
  ok = ToolChoice::Register() && ok;
  ok = TestCreateTool::Register() && ok;
  ok = TestWallsNObj::Register() && ok;
  ok = TestFloorNObj::Register() && ok;
  return ok;
}
