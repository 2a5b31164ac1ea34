#pragma once
// Freezing: turns a model of exact geometry into flat pieces. Curves become
// polylines, curve-bounded planar faces polygon islands, and in mode 1 the
// triangles, quads and islands are carried over; faces that share a curved
// edge get the same frozen points along it. Freeform surfaces are left out
// until their freezer exists.
#include <cstdint>

#include "base/Container.h"
#include "base/SSlave.h"
#include "model/EditNurbs.h"
#include "model/FEdge.h"
#include "model/FreezeOpt.h"
#include "model/FrezeESur.h"

class FreezeNurbs : public EditNurbs {
  CELL_CLASS_NAMED(FreezeNurbs, "FREEZED", EditNurbs::kClassId)
  static Cell* New() { return new FreezeNurbs; }

  FreezeNurbs() = default;
  // Frozen surfaces and shared edges go, then the option link, then the
  // edit.
  ~FreezeNurbs() override;

  // A FreezeOpt becomes the option block; any other cell goes to the edit
  // (a model becomes the source). Answers an empty link.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  double SinceVersion() const override { return kSinceVersion; }
  // Builds the result from the source and the options, adding to what the
  // result holds; without either nothing changes. Runs once.
  void Rebuild() override;
  // With "ShowIso" on, every source element draws its iso curves.
  void DrawAnnotations(Vpt<double>& vpt) override;
  // The class id, a clone of the options, copies of source and result.
  VaultObj* NewVaultObj() const override;

  // Records every curved edge that two frozen surfaces share (a neighbour
  // without a frozen surface is passed over).
  static void FindSharedEdges(Container<ShaEdg<double>>& shared,
                              Container<FrezeESur<double>>& surfaces, Nurbs& source);
  // Makes both sides of every shared edge use the same points, then numbers
  // every surface's remaining free points.
  static void JoinSharedEdgePoints(NewPntCnt& counter, Container<FrezeESur<double>>& surfaces,
                                   Container<ShaEdg<double>>& shared);

  SSlave<FreezeOpt, Cell> options;
  // One entry per source element, empty but for the frozen surfaces.
  Container<FrezeESur<double>> surfaces;
  Container<ShaEdg<double>> sharedEdges;

 private:
  // Every material index through the carried-over names.
  void RemapMaterials(const Nurbs& source);
};
