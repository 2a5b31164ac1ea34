#include "ops/RegisterOpsClasses.h"

bool RegisterOpsClasses() {
  bool ok = true;
  return ok;
}
