#pragma once
// The tool plug-ins of the test rotate and drag tools: each embeds its test
// core tool and passes typed values on to it.
#include "c4d/plugin/TestTools.h"
#include "support/TestDragTool.h"
#include "support/TestRotateTool.h"

namespace c4dplug {

template <class Core>
class CoreToolData : public TypedToolData {
 public:
  const Choice& ToolForRead() const override { return core; }
  Choice& ToolForEdit() override { return core; }
  Core core;
};

using RotateToolData = CoreToolData<TestRotateTool>;
using DragHoverToolData = CoreToolData<TestDragTool>;

}  // namespace c4dplug
