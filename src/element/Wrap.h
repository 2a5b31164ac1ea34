#pragma once
// The core's handle on one host object seen as NURBS. Element code reads
// only the object's frame. A wrap owns itself; everyone else holds weak links
// on its self master (SSlave<Wrap<double>, Cell>), and a wrap is living while
// such a link is not empty.
#include "base/SMaster.h"
#include "cell/Cell.h"
#include "geom/CSys.h"

template <class T>
class Wrap;

template <>
class Wrap<double> : public Cell {
 public:
  Wrap() : master(SelfOwned, this) {}
  ~Wrap() override { master.Release(); }

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

  // The host object's frame in world coordinates.
  virtual CSys<double> GetCSys() const = 0;

 private:
  SMaster<Cell> master;
};
