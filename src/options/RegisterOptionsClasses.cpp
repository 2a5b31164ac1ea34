#include "options/RegisterOptionsClasses.h"

#include "options/DivEdgOpt.h"
#include "options/DivEdgOptMessages.h"
#include "options/ExplodeOpt.h"
#include "options/JoinOpt.h"
#include "options/MinimizeOpt.h"
#include "options/OffsetOpt.h"
#include "options/OptionEnums.h"
#include "options/RefineOpt.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"
#include "options/SnapOpt.h"
#include "options/VaultOpt.h"

bool RegisterOptionsClasses() {
  VALDO_OPTION_ENUMS(VALDO_REGISTER_ENUM)
  // Offset and vault blocks.
  OffsetOpt::Register();
  VaultOpt::Register();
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
  return true;
}
