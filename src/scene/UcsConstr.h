#pragma once
// The constraint bound to a user coordinate system: view rays land on its
// plane and the grid lies on it. It reads the UCS at every call, so it
// follows the UCS's updates; the UCS is not owned and outlives it.
#include "element/Constr.h"

class BUcs;
template <class T>
class UcsConstr;

template <>
class UcsConstr<double> : public Constr<double> {
  CELL_CLASS_NAMED(UcsConstr, "UCS_CONSTR_D", Constr<double>::kClassId)

  explicit UcsConstr(BUcs* ucs) : ucs(ucs) {}

  // A new constraint on the same UCS.
  UcsConstr* Clone() const override { return new UcsConstr(ucs); }
  // The grid node nearest the cursor on the UCS plane: depth 0 under a UCS
  // constraint, else the node's distance from the eye. A UCS never set (a
  // normal of no length) lends the view plane its place. None without a
  // step or a plane.
  GridConstrEventPick<double>* PickGrid(const Event<double>& event) const override;
  bool IsUcs() const override { return true; }
  Ucs<double>* GetUcs() const override;

 private:
  BUcs* ucs;
};
