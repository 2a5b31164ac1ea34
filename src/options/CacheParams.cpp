/*
 * Registers the parameter classes by expanding their shared lists.
 */
#include "options/CacheParams.h"

#include "options/ParamValChanges.h"

bool RegisterParamClasses() {
  bool ok = true;
// Register() stands left of &&, so an earlier failure does not skip it.
#define VALDO_REGISTER_PARAM(Name, ...) ok = Name::Register() && ok;
  VALDO_PARAM_VALS(VALDO_REGISTER_PARAM)
  VALDO_PARAM_CHANGES(VALDO_REGISTER_PARAM)
  VALDO_CACHE_PARAMS(VALDO_REGISTER_PARAM)
  ok = StairsCacheParam::Register() && ok;
#undef VALDO_REGISTER_PARAM
  return ok;
}
