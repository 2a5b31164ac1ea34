#pragma once
// A registered constraint name without a class behind it: the registry
// answers its name, and made by id it is a bare cell, as every constraint
// kind.
#include "cell/Cell.h"
#include "element/Constr.h"

struct CornUcsConstrName {
  CELL_IDENTITY(CornUcsConstrName, "CornUcsConstr", Constr<double>::kClassId)
  static Cell* New() { return Cell::New(); }
};
