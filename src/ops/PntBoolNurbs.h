#pragma once
// Point boolean: inserts points into source curves at picked parameters
// ("Add", mode 1) or cuts the curves there ("Cut", mode 2). Any other mode,
// or no pick, replaces nothing. Made only by the class registry, with mode
// -1 and no picks; callers fill both, then Rebuild.
//
// Picks are caller data: a pick that is not a parameter on a curve segment
// of the source, or whose parameter lies off its segment, is passed over.
//
// Class tree: EditNurbs <- PntBoolNurbs ("PNTBOOLNURBD").
// Used by one thread at a time.
#include "base/Container.h"
#include "element/GeomPick.h"
#include "model/EditNurbs.h"
#include "options/OptionEnums.h"

class PntBoolNurbs : public EditNurbs {
  CELL_CLASS_NAMED(PntBoolNurbs, "PNTBOOLNURBD", EditNurbs::kClassId)
  static Cell* New() { return new PntBoolNurbs; }

  PntBoolNurbs() = default;
  ~PntBoolNurbs() override;

  // Empties the result, then cuts the picked curves by the mode.
  void Rebuild() override;

  ec_PntBoolMode mode{-1};
  // Owned.
  Container<GeomPick> picks;
};
