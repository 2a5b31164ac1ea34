#pragma once
// The common body of the test core tools that hold one drawing sub-tool as
// their member and their choice's tool, and do nothing else with it: no
// press of their own, the sub-tool's deactivation on theirs. Kinds give the
// id and names. Sub is the sub-tool kind.
#include <cstdint>
#include <utility>

#include "objects/Choice.h"

template <class Sub>
class SubToolChoice : public Choice {
 public:
  template <class... Args>
  explicit SubToolChoice(Args&&... args) : sub(std::forward<Args>(args)...) {}

  std::int32_t Activate() override { return 0; }
  void Deactivate() override { sub.Deactivate(); }
  bool HasTool() const override { return true; }
  const Tool<double>* GetTool() const override { return &sub; }
  Tool<double>* GetToolForEdit() override { return &sub; }

  Sub& SubTool() { return sub; }

  Sub sub;
};
