#include "options/RegisterOptionsClasses.h"

#include "options/AproxOpt.h"
#include "options/CacheParams.h"
#include "options/DebugNurbsOpt.h"
#include "options/DivEdgOpt.h"
#include "options/DivEdgOptMessages.h"
#include "options/ExplodeOpt.h"
#include "options/FlatPatchOpt.h"
#include "options/JoinOpt.h"
#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"
#include "options/MinimizeOpt.h"
#include "options/NurbsObjOpt.h"
#include "options/OffsetOpt.h"
#include "options/OptionEnums.h"
#include "options/ParamCmds.h"
#include "options/PatchOpt.h"
#include "options/QuadsPatchOpt.h"
#include "options/RefineOpt.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"
#include "options/Shape1dOpt.h"
#include "options/Shape2dOpt.h"
#include "options/SnapOpt.h"
#include "options/TerPatchOpt.h"
#include "options/VaultOpt.h"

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
  // Parameter values, their change cells, the cache parameter kinds and the
  // parameter commands.
  ok = RegisterParamClasses() && ok;
  ok = RegisterParamCmds() && ok;
  return ok;
}
