#pragma once
// A default option store in the holder for one test, gone again at its end;
// Snap() is its "Snap" block for the test to change.
#include "options/Opt.h"
#include "options/SnapOpt.h"

class SnapStore {
 public:
  SnapStore() { OptHolder().Set(new Opt); }
  ~SnapStore() { OptHolder().Clear(); }
  SnapStore(const SnapStore&) = delete;
  SnapStore& operator=(const SnapStore&) = delete;

  SnapOpt& Snap() const { return *OptHolder().Get()->MemberValue<SnapOpt>(Opt::kSnap); }
  template <class C>
  C& Member(int pos) const {
    return *Snap().MemberValue<C>(pos);
  }
};
