#pragma once
// The root of the handles a tool shows and the user drags: whether it is
// drawn, its rank among handles, a constraint of its own (which snapping
// copies for the event), and a weak link on the pick the last drag snapped
// to. Tools derive their handles from it.
#include <cstdint>

#include "base/SObject.h"
#include "base/SSlave.h"
#include "element/Constr.h"
#include "element/EventPick.h"

template <class T>
class Hnd;

template <>
class Hnd<double> {
 public:
  Hnd() = default;
  Hnd(const Hnd&) = delete;
  Hnd& operator=(const Hnd&) = delete;
  virtual ~Hnd() {
    pick.Release();
    constraint.Clear();
  }

  // A point handle snaps on the working plane; the root is none.
  virtual bool IsPoint() const { return false; }

  std::uint8_t visible = 1;
  std::int32_t priority = 0;
  // Owned; empty without one.
  SObject<Constr<double>> constraint;
  // Weak: reads empty once the snap result that held the pick is gone.
  SSlave<EventPick> pick;
};
