#include "ops/RegisterOpsClasses.h"

#include "ops/OffsetCurNurbs.h"
#include "ops/OffsetPntNurbs.h"
#include "ops/PntNurbs.h"

bool RegisterOpsClasses() {
  bool ok = true;
  ok = PntNurbs::Register() && ok;
  ok = OffsetPntNurbs::Register() && ok;
  ok = OffsetCurNurbs::Register() && ok;
  return ok;
}
