#include "ops/RegisterOpsClasses.h"

#include "ops/DivEdgNurbs.h"
#include "ops/OffsetCurNurbs.h"
#include "ops/OffsetEdgNurbs.h"
#include "ops/OffsetPntNurbs.h"
#include "ops/PntNurbs.h"
#include "ops/RefineDataCell.h"
#include "ops/RefineNurbs.h"

bool RegisterOpsClasses() {
  bool ok = true;
  ok = PntNurbs::Register() && ok;
  ok = OffsetPntNurbs::Register() && ok;
  ok = OffsetCurNurbs::Register() && ok;
  ok = OffsetEdgNurbs::Register() && ok;
  // Refinement.
  ok = RefineDataCell::Register() && ok;
  ok = RefineNurbs::Register() && ok;
  // Division.
  ok = DivEdgNurbs::Register() && ok;
  return ok;
}
