#include "ops/RegisterOpsClasses.h"

#include "ops/OffsetEdgNurbs.h"

bool RegisterOpsClasses() {
  bool ok = true;
  ok = OffsetEdgNurbs::Register() && ok;
  return ok;
}
