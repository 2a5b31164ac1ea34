#pragma once
// The refine operation: inserts the knots of its refinement data into the
// curves and faces of the source, so that along every listed edge the
// tangent turns by at most the option block's angle between two knots.
// Every source element a record names is copied (flat faces of straight
// edges become curve-bounded faces), refined, and consumed; coincident edges
// share their new control points again.
//
// Inputs, in this order: the source model, the RefineOpt block (linked, not
// copied), and optionally a RefineDataCell (copied). Without data the whole
// source is refined; with "Mode" 1 the data's knots are computed anew from
// "Angle", any other mode uses them as they are.
//
// Class tree: EditNurbs <- RefineNurbs ("REFINENURBD", since 2020).
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SSlave.h"
#include "geom/CSys.h"
#include "geom/Vpt.h"
#include "model/EditNurbs.h"
#include "ops/RefineDataCell.h"
#include "options/RefineOpt.h"

class VaultObj;

class RefineNurbs : public EditNurbs {
  CELL_CLASS_NAMED(RefineNurbs, "REFINENURBD", EditNurbs::kClassId)
  static Cell* New() { return new RefineNurbs; }
  static constexpr double kSinceVersion = 2020.0;

  RefineNurbs() = default;
  ~RefineNurbs() override;

  // A RefineDataCell is copied into the data, a RefineOpt becomes the option
  // block; anything else goes to the edit (a model becomes the source).
  SSlave<Cell> ProcessObj(const Cell* input) override;
  double SinceVersion() const override { return kSinceVersion; }
  // Starts over (result, consumed list, element map), completes the data as
  // the mode says and refines. Nothing without a source or a linked block.
  void Rebuild() override;
  // The knots to come on the source (mode 1) or those of the result (any
  // other mode), placed by the frame when one is given.
  void DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame);
  void DrawAnnotations(Vpt<double>& vpt) override { DrawAnnotations(vpt, nullptr); }
  // Tolerance, class ids, a clone of the block and of the data, copies of
  // source and result.
  VaultObj* NewVaultObj() const override;

  // Copies, inserts and links as the data says; groups that leave their
  // arrays or name nothing in the source are passed over.
  void Refine(Nurbs& source);

  // The option values; the defaults without a block.
  std::int32_t Mode() const;
  double Angle() const;
  bool ShowKnots() const;
  bool ShowKnotValues() const;

  SSlave<RefineOpt, Cell> options;
  RefineDataCell data;
  // Per source element, the index of its copy in the result (-1: none).
  DynamicArray<std::int32_t> elementMap;
};
