#pragma once
// A test core tool standing in for the point creation tool, doing with its
// point sub-tool what that tool does and nothing more: the sub-tool is its
// member and its choice's tool. It draws nothing of its own and has no
// commit. Sub is PointCsTool or a kind of it.
#include <cstdint>

#include "support/SubToolChoice.h"
#include "support/ToolStandIns.h"
#include "tools/PointCsTool.h"

template <class Sub = PointCsTool>
class TestPointNToolOf : public SubToolChoice<Sub> {
 public:
  using SubToolChoice<Sub>::SubToolChoice;

  std::uint64_t ClassId() const override { return standins::kPointNTool; }
  std::uint64_t ParentClassId() const override { return standins::kCreateNTool; }
  const char* ClassName() const override { return "PointNTool"; }
  const char* GetDisplayName() const override { return "PointNTool"; }
};

using TestPointNTool = TestPointNToolOf<>;
