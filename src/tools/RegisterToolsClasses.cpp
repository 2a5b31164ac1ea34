#include "tools/RegisterToolsClasses.h"

#include "tools/AngleTool.h"
#include "tools/ArcNTool.h"
#include "tools/ArcTool.h"
#include "tools/ArrayTool.h"
#include "tools/BTool.h"
#include "tools/ChainUcsConstr.h"
#include "tools/CircTool.h"
#include "tools/CircleNTool.h"
#include "tools/CornUcsConstr.h"
#include "tools/ContNetPnt.h"
#include "tools/CreateNTool.h"
#include "tools/CsCloned.h"
#include "tools/CsTool.h"
#include "tools/DivideNTool.h"
#include "tools/DivideWraps.h"
#include "tools/DragNTool.h"
#include "tools/DragTool.h"
#include "tools/EdgSelect.h"
#include "tools/EdgTool.h"
#include "tools/EdgZone.h"
#include "tools/EditNTool.h"
#include "tools/EditTool.h"
#include "tools/EditWraps.h"
#include "tools/ElemTool.h"
#include "tools/ElemZone.h"
#include "tools/ExplodeNTool.h"
#include "tools/ExplodeWraps.h"
#include "tools/ExTag.h"
#include "tools/HndTool.h"
#include "tools/JoinNTool.h"
#include "tools/JoinWraps.h"
#include "tools/LassoSelNTool.h"
#include "tools/LineNTool.h"
#include "tools/MinimizeNTool.h"
#include "tools/MinimizeWraps.h"
#include "tools/ModifyNTool.h"
#include "tools/ModifyNTool_IsClone.h"
#include "tools/ModifyNurbs.h"
#include "tools/ModifyNurbsWrap.h"
#include "tools/MoveNTool.h"
#include "tools/MoveNurbs.h"
#include "tools/NetPnt.h"
#include "tools/NetTool.h"
#include "tools/ObjTool.h"
#include "tools/ObjZone.h"
#include "tools/OffsetNTool.h"
#include "tools/OffsetWraps.h"
#include "tools/PivUcsConstr.h"
#include "tools/PntSelNTool.h"
#include "tools/PntTool.h"
#include "tools/PntZone.h"
#include "tools/PointCsTool.h"
#include "tools/PointNTool.h"
#include "tools/RectCorn.h"
#include "tools/RectNTool.h"
#include "tools/RectSelNTool.h"
#include "tools/RectTool.h"
#include "tools/RefineNTool.h"
#include "tools/RefineWraps.h"
#include "tools/RotNurbs.h"
#include "tools/RotateNTool.h"
#include "tools/RoundNTool.h"
#include "tools/RoundWraps.h"
#include "tools/ScaleNTool.h"
#include "tools/ScaleNurbs.h"
#include "tools/ScreenTool.h"
#include "tools/SelNTool.h"
#include "tools/VectorTool.h"
#include "tools/Zone.h"

bool RegisterToolsClasses() {
  bool ok = true;
  ok = BTool::Register() && ok;
  ok = CsTool::Register() && ok;
  // Never made by id: a linked member exists only within its owner.
  ok = ExTag::Register() && ok;
  // Selection zones: never made by id; the entries serve the kind tests.
  ok = Zone::Register() && ok;
  ok = ObjZone::Register() && ok;
  ok = ElemZone::Register() && ok;
  ok = EdgZone::Register() && ok;
  ok = PntZone::Register() && ok;
  // The screen tools: the family root (made by id only as a plain cell),
  // the handle tool and the drag tool.
  ok = ScreenTool<double>::Register() && ok;
  ok = HndTool<double>::Register() && ok;
  ok = DragTool<double>::Register() && ok;
  // The angle sub-tool, and its pivot constraint (made by id only as a
  // plain cell, as every constraint kind).
  ok = AngleTool::Register() && ok;
  ok = PivUcsConstr::Register() && ok;
  // The rectangle sub-tool and its corner block.
  ok = RectTool::Register() && ok;
  ok = RectCorn::Register() && ok;
  // The circle sub-tool, linked by id with the store's circle blocks.
  ok = CircTool::Register() && ok;
  // The point sub-tool and the clone settings block.
  ok = PointCsTool::Register() && ok;
  ok = CsCloned::Register() && ok;
  // The array sub-tool.
  ok = ArrayTool::Register() && ok;
  // The vector sub-tool of the move and scale tools.
  ok = VectorTool::Register() && ok;
  // The arc sub-tool, linked by id with the store's arc blocks.
  ok = ArcTool::Register() && ok;
  // The chain's points and their owning list.
  ok = NetPnt::Register() && ok;
  ok = ContNetPnt::Register() && ok;
  // The chain sub-tool, and its constraint (made by id only as a plain
  // cell).
  ok = NetTool::Register() && ok;
  ok = ChainUcsConstr::Register() && ok;
  // The corner constraint's name (no class of its own).
  ok = CornUcsConstrName::Register() && ok;
  // The selection sub-tool: made by id only as a plain cell; its kinds
  // register their own factories.
  ok = EditTool::Register() && ok;
  ok = ObjTool::Register() && ok;
  ok = ElemTool::Register() && ok;
  ok = EdgTool::Register() && ok;
  ok = PntTool::Register() && ok;
  // The edge kind's restriction, made whole by id.
  ok = EdgSelect::Register() && ok;
  // The core tool root and the creation tool base: abstract, made by no id.
  ok = NTool::Register() && ok;
  ok = CreateNTool::Register() && ok;
  ok = CreateNTool_IsOrientHV::Register() && ok;
  // The creation tools.
  ok = PointNTool::Register() && ok;
  ok = LineNTool::Register() && ok;
  ok = RectNTool::Register() && ok;
  ok = CircleNTool::Register() && ok;
  ok = ArcNTool::Register() && ok;
  // The selection tools.
  ok = SelNTool::Register() && ok;
  ok = PntSelNTool::Register() && ok;
  ok = RectSelNTool::Register() && ok;
  ok = LassoSelNTool::Register() && ok;
  // The edit tool base (abstract, made by no id), the executor base and the
  // record of one modified object (made by id as empty structured cells),
  // and the record names without a class of their own.
  ok = EditNTool::Register() && ok;
  ok = EditWraps::Register() && ok;
  ok = ModifyNurbsWrap::Register() && ok;
  ok = NewNurbsWrapName::Register() && ok;
  ok = ExplodeNurbsWrapName::Register() && ok;
  // The join tool and its executor.
  ok = JoinNTool::Register() && ok;
  ok = JoinWraps::Register() && ok;
  // The explode tool and its executor.
  ok = ExplodeNTool::Register() && ok;
  ok = ExplodeWraps::Register() && ok;
  // The divide tool and its executor.
  ok = DivideNTool::Register() && ok;
  ok = DivideWraps::Register() && ok;
  // The minimize tool and its executor.
  ok = MinimizeNTool::Register() && ok;
  ok = MinimizeWraps::Register() && ok;
  // The refine tool and its executor.
  ok = RefineNTool::Register() && ok;
  ok = RefineWraps::Register() && ok;
  // The offset tool and its executor.
  ok = OffsetNTool::Register() && ok;
  ok = OffsetWraps::Register() && ok;
  // The round tool and its executor.
  ok = RoundNTool::Register() && ok;
  ok = RoundWraps::Register() && ok;
  // The transform results: never stored, made by id only as plain cells.
  ok = ModifyNurbs::Register() && ok;
  ok = MoveNurbs::Register() && ok;
  ok = RotNurbs::Register() && ok;
  ok = ScaleNurbs::Register() && ok;
  // The transform tool base (abstract, made by no id) and its cloning query.
  ok = ModifyNTool::Register() && ok;
  ok = ModifyNTool_IsClone::Register() && ok;
  // The drag and move tools.
  ok = DragNTool::Register() && ok;
  ok = MoveNTool::Register() && ok;
  // The rotate and scale tools.
  ok = RotateNTool::Register() && ok;
  ok = ScaleNTool::Register() && ok;
  return ok;
}
