#include "ops/RegisterOpsClasses.h"

#include "ops/OffsetCurNurbs.h"
#include "ops/OffsetEdgNurbs.h"

bool RegisterOpsClasses() {
  bool ok = true;
  ok = OffsetCurNurbs::Register() && ok;
  ok = OffsetEdgNurbs::Register() && ok;
  return ok;
}
