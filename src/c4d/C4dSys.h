#pragma once
// The host's length unit for the core: metres per unit of the host's
// unit-scale record, asked anew at every call (no document is consulted).
#include "cell/OsSys.h"

class C4dSys : public OsSys {
 public:
  // The record's scale times its unit's length in metres; a unit outside the
  // table counts as the metre, a record the host refuses as 1.
  double UnitScale() const override;
};
