#pragma once
// A test core tool over the array sub-tool. No tool of the system owns one
// (it is made by class id only), so this one only holds it as its member
// and its choice's tool, under a test id of its own. Nothing drawn, no
// commit. Sub is ArrayTool or a kind of it.
#include <cstdint>
#include <utility>

#include "cell/ClassId.h"
#include "objects/Choice.h"
#include "support/ToolStandIns.h"
#include "tools/ArrayTool.h"

template <class Sub = ArrayTool>
class TestArrayNToolOf : public Choice {
 public:
  static constexpr std::uint64_t kTestId = ClassIdOf("TestArrayNTool");

  template <class... Args>
  explicit TestArrayNToolOf(Args&&... args) : sub(std::forward<Args>(args)...) {}

  std::uint64_t ClassId() const override { return kTestId; }
  std::uint64_t ParentClassId() const override { return standins::kNTool; }
  const char* ClassName() const override { return "TestArrayNTool"; }
  const char* GetDisplayName() const override { return "TestArrayNTool"; }

  std::int32_t Activate() override { return 0; }
  void Deactivate() override { sub.Deactivate(); }
  bool HasTool() const override { return true; }
  const Tool<double>* GetTool() const override { return &sub; }
  Tool<double>* GetToolForEdit() override { return &sub; }

  Sub& SubTool() { return sub; }

  Sub sub;
};

using TestArrayNTool = TestArrayNToolOf<>;
