/*
 * Runs Register for the operation classes and the data classes they need, and joins the answers
 * into one that is true when none of them refused.
 */
#include "ops/RegisterOpsClasses.h"

#include "ops/ExplodeNurbs.h"
#include "ops/ExplodePntNurbs.h"
#include "ops/MinimizeNurbs.h"
#include "ops/DivEdgNurbs.h"
#include "ops/OffsetCurNurbs.h"
#include "ops/OffsetEdgNurbs.h"
#include "ops/OffsetPntNurbs.h"
#include "ops/PntBoolNurbs.h"
#include "ops/PntNurbs.h"
#include "ops/Pt0ParamSel.h"
#include "ops/RoundCornNurbs.h"
#include "ops/RefineDataCell.h"
#include "ops/RefineNurbs.h"
#include "ops/RoundEdgNurbs.h"

bool RegisterOpsClasses() {
  bool ok = true;
  // Register stands left of &&, so it runs even when ok is already false; with ok first, one
  // refusal would leave the classes after it unregistered.
  ok = PntNurbs::Register() && ok;
  ok = OffsetPntNurbs::Register() && ok;
  ok = OffsetCurNurbs::Register() && ok;
  ok = OffsetEdgNurbs::Register() && ok;
  ok = Pt0ParamSel::Register() && ok;
  ok = RoundCornNurbs::Register() && ok;
  // Refinement.
  ok = RefineDataCell::Register() && ok;
  ok = RefineNurbs::Register() && ok;
  ok = RoundEdgNurbs::Register() && ok;
  // Separation.
  ok = ExplodeNurbs::Register() && ok;
  ok = ExplodePntNurbs::Register() && ok;
  // Minimize.
  ok = MinimizeNurbs::Register() && ok;
  // Division.
  ok = DivEdgNurbs::Register() && ok;
  // Point boolean.
  ok = PntBoolNurbs::Register() && ok;
  return ok;
}
