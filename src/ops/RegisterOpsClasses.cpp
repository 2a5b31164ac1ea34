#include "ops/RegisterOpsClasses.h"

#include "ops/OffsetCurNurbs.h"

bool RegisterOpsClasses() {
  bool ok = true;
  ok = OffsetCurNurbs::Register() && ok;
  return ok;
}
