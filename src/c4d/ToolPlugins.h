#pragma once
// The tool plug-ins of the core tools: each holds its core tool as its only
// member, built in place with the plug-in object and destroyed with it. A
// tool's class is one line below; its registration is one row of the
// plug-in table.
#include "c4d/NurbsToolData.h"
#include "objects/Choice.h"
#include "tools/ArcNTool.h"
#include "tools/CircleNTool.h"
#include "tools/DivideNTool.h"
#include "tools/DragNTool.h"
#include "tools/ExplodeNTool.h"
#include "tools/JoinNTool.h"
#include "tools/LassoSelNTool.h"
#include "tools/LineNTool.h"
#include "tools/MinimizeNTool.h"
#include "tools/MoveNTool.h"
#include "tools/OffsetNTool.h"
#include "tools/PntSelNTool.h"
#include "tools/PointNTool.h"
#include "tools/RectNTool.h"
#include "tools/RectSelNTool.h"
#include "tools/RefineNTool.h"
#include "tools/RotateNTool.h"
#include "tools/RoundNTool.h"
#include "tools/ScaleNTool.h"

namespace cinema {

template <class Core>
class CoreToolData final : public NurbsToolData {
 public:
  const Choice& ToolForRead() const override { return core; }
  Choice& ToolForEdit() override { return core; }

  Core core;
};

// One line per tool, in the plug-in table's order, with the core tool's
// header included above.
using PointNToolData = CoreToolData<PointNTool>;
using LineNToolData = CoreToolData<LineNTool>;
using RectNToolData = CoreToolData<RectNTool>;
using CircleNToolData = CoreToolData<CircleNTool>;
using ArcNToolData = CoreToolData<ArcNTool>;
using PntSelNToolData = CoreToolData<PntSelNTool>;
using RectSelNToolData = CoreToolData<RectSelNTool>;
using LassoSelNToolData = CoreToolData<LassoSelNTool>;
using JoinNToolData = CoreToolData<JoinNTool>;
using ExplodeNToolData = CoreToolData<ExplodeNTool>;
using DivideNToolData = CoreToolData<DivideNTool>;
using MinimizeNToolData = CoreToolData<MinimizeNTool>;
using RefineNToolData = CoreToolData<RefineNTool>;
using OffsetNToolData = CoreToolData<OffsetNTool>;
using RoundNToolData = CoreToolData<RoundNTool>;
using DragNToolData = CoreToolData<DragNTool>;
using MoveNToolData = CoreToolData<MoveNTool>;
using RotateNToolData = CoreToolData<RotateNTool>;
using ScaleNToolData = CoreToolData<ScaleNTool>;

}  // namespace cinema
