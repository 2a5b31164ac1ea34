#pragma once
// A test core tool over the array sub-tool. No tool of the system owns one
// (it is made by class id only), so this one only holds it as its member
// and its choice's tool, under a test id of its own. Nothing drawn, no
// commit. Sub is ArrayTool or a kind of it.
#include <cstdint>

#include "cell/ClassId.h"
#include "support/SubToolChoice.h"
#include "support/ToolStandIns.h"
#include "tools/ArrayTool.h"

template <class Sub = ArrayTool>
class TestArrayNToolOf : public SubToolChoice<Sub> {
 public:
  static constexpr std::uint64_t kTestId = ClassIdOf("TestArrayNTool");

  using SubToolChoice<Sub>::SubToolChoice;

  std::uint64_t ClassId() const override { return kTestId; }
  std::uint64_t ParentClassId() const override { return standins::kNTool; }
  const char* ClassName() const override { return "TestArrayNTool"; }
  const char* GetDisplayName() const override { return "TestArrayNTool"; }
};

using TestArrayNTool = TestArrayNToolOf<>;
