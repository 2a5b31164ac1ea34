#include "options/RegisterOptionsClasses.h"

#include "element/Ucs.h"
#include "options/AproxOpt.h"
#include "options/AutoFrameLinesOpt.h"
#include "options/ArcToolOpt.h"
#include "options/ArcToolSize.h"
#include "options/ChainToolOpt.h"
#include "options/CircToolOpt.h"
#include "options/CircToolSize.h"
#include "options/CreateNToolOpt.h"
#include "options/CacheParams.h"
#include "options/DebugNurbsOpt.h"
#include "options/DebugOpt.h"
#include "options/DivEdgOpt.h"
#include "options/DivEdgOptMessages.h"
#include "options/EngraverOpt.h"
#include "options/ExplodeOpt.h"
#include "options/ExtrudeOpt.h"
#include "options/FlatPatchOpt.h"
#include "options/FloorDepthDistCell.h"
#include "options/FloorNurbsOpt.h"
#include "options/GlobalOpt.h"
#include "options/JoinOpt.h"
#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"
#include "options/MinimizeOpt.h"
#include "options/ModifyOpt.h"
#include "options/NurbsObjOpt.h"
#include "options/ObjectEnums.h"
#include "options/OffsetOpt.h"
#include "options/Opt.h"
#include "options/OptionEnums.h"
#include "options/ParamWinOpt.h"
#include "options/ParamCmds.h"
#include "options/PatchOpt.h"
#include "options/ProfileOpt.h"
#include "options/ProfileObjOpt.h"
#include "options/PortAxisOpt.h"
#include "options/QuadsPatchOpt.h"
#include "options/RectToolOpt.h"
#include "options/RectToolSize.h"
#include "options/RefineOpt.h"
#include "options/RoadLane.h"
#include "options/RoadLanesCell.h"
#include "options/RoadOpt.h"
#include "options/RoofNurbsOpt.h"
#include "options/RoofSlopeOpt.h"
#include "options/RoundObjOpt.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"
#include "options/Shape1dOpt.h"
#include "options/Shape2dOpt.h"
#include "options/SnapOpt.h"
#include "options/StairsNurbsOpt.h"
#include "options/StairsToolOpt.h"
#include "options/TerPatchOpt.h"
#include "options/ValType.h"
#include "options/ToolEnums.h"
#include "options/VaultOpt.h"
#include "options/WallWindowEnums.h"
#include "options/WallsOpt.h"
#include "options/WallsToolOpt.h"
#include "options/WidthDistCell.h"
#include "options/WindowsNurbsOpt.h"
#include "options/WindowsToolOpt.h"

bool RegisterOptionsClasses() {
  VALDO_OPTION_ENUMS(VALDO_REGISTER_ENUM)
  bool ok = true;
  ok = OffsetOpt::Register() && ok;
  ok = VaultOpt::Register() && ok;
  // Rounding, join, explode, refine, minimize, divide and snapping blocks,
  // and the divide block's questions.
  RoundValOpt::Register();
  RoundOpt::Register();
  JoinOpt::Register();
  ExplodeOpt::Register();
  RefineOpt::Register();
  MinimizeOpt::Register();
  DivEdgOpt::Register();
  VALDO_DIV_EDG_MESSAGES(VALDO_REGISTER_MESSAGE)
  SnapOpt::Register();
  // Display, approximation, patch, loft and shape blocks.
  AproxOpt::Register();
  DebugNurbsOpt::Register();
  NurbsObjOpt::Register();
  FlatPatchOpt::Register();
  PatchOpt::Register();
  TerPatchOpt::Register();
  QuadsPatchOpt::Register();
  LoftRailOpt::Register();
  LoftShapeOpt::Register();
  Shape1dOpt::Register();
  Shape2dOpt::Register();
  // Walls, windows, profile, engraver and value-entry blocks, their
  // enumerations and the wall width.
  VALDO_WALL_WINDOW_ENUMS(VALDO_REGISTER_ENUM)
  ok = WidthDistCell::Register() && ok;
  ok = WallsOpt::Register() && ok;
  ok = WallsToolOpt::Register() && ok;
  ok = ParamWinOpt::Register() && ok;
  ok = AutoFrameLinesOpt::Register() && ok;
  ok = WindowsNurbsOpt::Register() && ok;
  ok = WindowsToolOpt::Register() && ok;
  ok = ProfileOpt::Register() && ok;
  ok = EngraverOpt::Register() && ok;
  ok = ValType::Register() && ok;
  // Floor, roof, stairs and road settings, the registered object records
  // and their enumerations.
  VALDO_OBJECT_ENUMS(VALDO_REGISTER_ENUM)
  FloorDepthDistCell::Register();
  FloorNurbsOpt::Register();
  RoofSlopeOpt::Register();
  RoofNurbsOpt::Register();
  StairsNurbsOpt::Register();
  StairsToolOpt::Register();
  RoadLane::Register();
  RoadLanesCell::Register();
  RoadOpt::Register();
  RoundObjOpt::Register();
  ExtrudeOpt::Register();
  ProfileObjOpt::Register();
  // Creation, transform and debug tool blocks, the tool enumerations and the
  // user coordinate system cell (made by id as a plain HCell: it is abstract).
  VALDO_TOOL_ENUMS(VALDO_REGISTER_ENUM)
  ok = CreateNToolOpt::Register() && ok;
  ok = ChainToolOpt::Register() && ok;
  ok = RectToolOpt::Register() && ok;
  ok = RectToolSize::Register() && ok;
  ok = ArcToolOpt::Register() && ok;
  ok = ArcToolSize::Register() && ok;
  ok = CircToolOpt::Register() && ok;
  ok = CircToolSize::Register() && ok;
  ok = DebugOpt::Register() && ok;
  ok = ModifyOpt::Register() && ok;
  ok = Ucs<double>::Register() && ok;
  // The option store and its global options.
  Opt::Register();
  GlobalOpt::Register();
  PortAxisOpt::Register();
  // Parameter values, their change cells, the cache parameter kinds and the
  // parameter commands.
  ok = RegisterParamClasses() && ok;
  ok = RegisterParamCmds() && ok;
  return ok;
}
