#pragma once
// The NURBS model as far as its elements need it: the points table that
// their references index, the element list that owns them, the UV map and
// material names, the bounds and the link to a shared tree over the
// elements. A model is a cell that owns itself: other objects hold weak
// links on its self master (SSlave<Nurbs, Cell>), which read null once it is
// gone. A model is used by one thread at a time.
//
// Class tree: Cell <- BaseNurbs ("BNURBSD") <- Nurbs ("NURBSD", since 2020).
#include <cstdint>

#include "base/Container.h"
#include "base/SMaster.h"
#include "cell/Cell.h"
#include "cell/StringList.h"
#include "element/Element.h"
#include "geom/BBtree.h"
#include "geom/Box3.h"
#include "geom/Points.h"

class BaseNurbs : public Cell {
  CELL_CLASS_NAMED(BaseNurbs, "BNURBSD", Cell::kClassId)
  static Cell* New() { return new BaseNurbs; }

  BaseNurbs() : master(SelfOwned, this) {}
  // Weak links read null from here on.
  ~BaseNurbs() override { master.Release(); }

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

 private:
  SMaster<Cell> master;

 public:
  // Distance tolerance a result model carries (model units).
  double tolerance = 0;
  // The axis plane the model was flattened to, 0 to 5 (coordinate axis % 3);
  // -1 none.
  std::int32_t axis = -1;
  // That plane's coordinate.
  double level = 0;
};

class Nurbs : public BaseNurbs {
  CELL_CLASS_NAMED(Nurbs, "NURBSD", BaseNurbs::kClassId)
  static Cell* New() { return new Nurbs; }
  static constexpr double kSinceVersion = 2020.0;

  Nurbs() = default;
  ~Nurbs() override { Destroy(); }

  double SinceVersion() const override { return kSinceVersion; }

  // The teardown every model class's destructor runs: the element tree is
  // let go (and deleted when no one else holds it), then the material names,
  // the UV map names, the elements and the point arrays go, in that order;
  // the self master goes last, with the base. Elements may still read the
  // model's points while they are deleted.
  void Destroy();

  Points<double> points;
  // Owning; an element's position is its element index.
  Container<Element> elements;
  // Index = UV map index; an entry may be missing.
  StringList uvMapNames;
  // Index = material index; an entry may be missing.
  StringList materialNames;
  // Zero and invalid until an operation keeps it.
  Box3<double> bounds;
  // A tree over the elements, shared with whoever built it; empty until
  // built.
  SMaster<BBtree<double>> elementTree;
};
