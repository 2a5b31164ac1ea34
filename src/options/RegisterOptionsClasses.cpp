#include "options/RegisterOptionsClasses.h"

#include "options/OffsetOpt.h"
#include "options/OptionEnums.h"
#include "options/VaultOpt.h"

bool RegisterOptionsClasses() {
  VALDO_OPTION_ENUMS(VALDO_REGISTER_ENUM)
  bool ok = true;
  ok = OffsetOpt::Register() && ok;
  ok = VaultOpt::Register() && ok;
  return ok;
}
