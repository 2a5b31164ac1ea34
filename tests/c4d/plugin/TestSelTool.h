#pragma once
// The selection test tool of the scenarios: the test core selection tool
// writing to the host console, after each press, drag, hover and release,
// the label its kind draws beside the cursor and what its zones hold, and
// after each refresh that wrote the zones back the stored selections
// (elements and points of every plain NURBS wrap, or the object zones).
// Under the stand-in "RectSelNTool" or "LassoSelNTool" a left drag makes
// the host's region of that kind.
#include <cstdint>
#include <string>

#include "c4d/NurbsToolData.h"
#include "cell/ClassId.h"
#include "support/TestSelTool.h"

namespace c4dplug {

class ShownSelTool : public TestSelTool {
 public:
  explicit ShownSelTool(const char* standInName = "PntSelNTool")
      : name(standInName), id(ClassIdOf(standInName)) {}

  std::uint64_t ClassId() const override { return id; }
  const char* ClassName() const override { return name; }
  const char* GetDisplayName() const override { return name; }

  std::int32_t ProcessEvent() override;
  void ClearChangedRec() override;

  // "Sel: <event> label \"<label>\""
  std::string LabelLine(std::int32_t eventType) const;
  // "Sel: wrap i elements [..] points [..]" per wrap, or "Sel: wrap i
  // selected|unselected" in the object kind.
  void SayStored() const;

 private:
  const char* name;
  std::uint64_t id;
};

class TestSelToolData : public cinema::NurbsToolData {
 public:
  explicit TestSelToolData(const char* standInName = "PntSelNTool") : core(standInName) {}
  const Choice& ToolForRead() const override { return core; }
  Choice& ToolForEdit() override { return core; }
  ShownSelTool core;
};

}  // namespace c4dplug
