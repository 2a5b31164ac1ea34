#include "options/RegisterOptionsClasses.h"

#include "options/AproxOpt.h"
#include "options/DebugNurbsOpt.h"
#include "options/FlatPatchOpt.h"
#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"
#include "options/NurbsObjOpt.h"
#include "options/OptionEnums.h"
#include "options/PatchOpt.h"
#include "options/QuadsPatchOpt.h"
#include "options/Shape1dOpt.h"
#include "options/Shape2dOpt.h"
#include "options/TerPatchOpt.h"

bool RegisterOptionsClasses() {
  VALDO_OPTION_ENUMS(VALDO_REGISTER_ENUM)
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
  return true;
}
