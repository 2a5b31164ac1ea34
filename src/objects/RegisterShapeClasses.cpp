/*
 * Registers three model classes, trying each even after a failure, and answers true only if all
 * succeed.
 */
#include "objects/RegisterShapeClasses.h"

#include "objects/EngraverNurbs.h"
#include "objects/Shape1dNurbs.h"
#include "objects/Shape2dNurbs.h"

bool RegisterShapeClasses() {
  bool ok = Shape2dNurbs::Register();
  ok = Shape1dNurbs::Register() && ok;
  ok = EngraverNurbs::Register() && ok;
  return ok;
}
