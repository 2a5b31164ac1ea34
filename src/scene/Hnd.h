#pragma once
// The root of the handles a tool shows and the user drags: whether it is
// drawn, its rank among handles, a constraint of its own (which snapping
// copies for the event), and a weak link on the pick the last drag snapped
// to. Tools derive their handles from it.
#include <cstdint>

#include "base/SObject.h"
#include "base/SSlave.h"
#include "base/Vec3.h"
#include "element/Constr.h"
#include "element/EventPick.h"

class BUcs;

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

  // Back to the state of a new handle: shown, rank 0, no constraint, no
  // snapped pick.
  virtual void Reset() {
    visible = 1;
    priority = 0;
    constraint.Clear();
    pick.Release();
  }
  // A slot the kinds may fill; the root does nothing.
  virtual void Hook() {}
  // A point handle snaps on the working plane; the root is none.
  virtual bool IsPoint() const { return false; }
  virtual Vec3<double> GetPos() const = 0;
  // The plane a point handle lies on; none for the root.
  virtual BUcs* GetUcs() const { return nullptr; }
  virtual Constr<double>* GetConstraint() { return constraint.Get(); }
  virtual const Constr<double>* GetConstraint() const { return constraint.Get(); }
  virtual SObject<Constr<double>>& GetConstraintHolder() { return constraint; }
  virtual SSlave<EventPick>& GetSnapPickLink() { return pick; }

  std::uint8_t visible = 1;
  std::int32_t priority = 0;
  // Owned; empty without one.
  SObject<Constr<double>> constraint;
  // Weak: reads empty once the snap result that held the pick is gone.
  SSlave<EventPick> pick;
};
