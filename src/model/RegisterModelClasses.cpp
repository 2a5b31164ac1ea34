/*
 * Runs the registrations one after another and folds their results into one answer, true only when
 * all of them succeed.
 */
#include "model/RegisterModelClasses.h"

#include "element/Nurbs.h"
#include "model/EditNurbs.h"
#include "model/EtpNurbs.h"
#include "model/EtpParamSel.h"
#include "model/FreezeNurbs.h"
#include "model/FreezeOpt.h"
#include "model/ParamVal.h"
#include "model/TripleNurbs.h"
#include "model/VaultObj.h"
#include "surface/SurfaceMakers.h"

bool RegisterModelClasses() {
  bool ok = BaseNurbs::Register();
  // The call stands left of && so that it runs even after an earlier failure; the other order
  // would skip it.
  ok = Nurbs::Register() && ok;
  ok = EditNurbs::Register() && ok;
  ok = EtpNurbs::Register() && ok;
  ok = EtpParamSel::Register() && ok;
  ok = FreezeNurbs::Register() && ok;
  ok = FreezeOpt::Register() && ok;
  ok = ParamVal::Register() && ok;
  ok = TripleNurbs::Register() && ok;
  ok = VaultObj::Register() && ok;
  ok = RegisterSurfaceMakers() && ok;
  return ok;
}
