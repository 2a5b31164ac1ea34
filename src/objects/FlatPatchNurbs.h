#pragma once
// The flat patch builder: fills the closed outlines that the listed curve
// edges of its source form in the plane of an axis with flat faces, inner
// loops as holes. The listed edges (or, when a patch parameter is assigned,
// the edges it tags) are copied as single curves, their coincident points
// and segments merged, and the loops in the axis plane traced; each region
// becomes one face turned along the plane's normal. With "RemCur" the
// unlisted edges of the touched curves are kept as curves of their own.
//
// Inputs (ProcessObj): a FlatPatchOpt links the options, a PatchCacheParam
// is cloned, anything else goes to the edge-list base (the source model,
// edge and element lists). Without options nothing is built. The curve
// model and the merge stay until the next rebuild. Used by one thread at a
// time.
//
// Class tree: EtpNurbs <- FlatPatchNurbs ("FLATPATCHD", since 2020).
#include <cstdint>

#include "base/SObject.h"
#include "base/SSlave.h"
#include "model/CacheParam.h"
#include "model/EtpNurbs.h"
#include "model/MergeNurbs.h"

class FlatPatchOpt;

class FlatPatchNurbs : public EtpNurbs {
  CELL_CLASS_NAMED(FlatPatchNurbs, "FLATPATCHD", EtpNurbs::kClassId)
  static Cell* New() { return new FlatPatchNurbs; }
  static constexpr double kSinceVersion = 2020.0;

  FlatPatchNurbs() = default;
  ~FlatPatchNurbs() override;

  double SinceVersion() const override { return kSinceVersion; }
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // The result emptied, edge tables of the listed edges (the touched curves
  // joining the source element list with "RemCur"), then Build with the
  // model's tolerance.
  void Rebuild() override;
  // A patch draws no construction hints.
  void DrawAnnotations(Vpt<double>& vpt) override;
  // The edge-list snapshot with a clone of the options.
  VaultObj* NewVaultObj() const override;

  // Fills the (emptied) result from the edge list or the patch parameter's keys
  // (tolerance t in model units, for merging and nesting). Keys naming no
  // edge of the source are passed over. Refused without source or options.
  void Build(double t);
  // For every source element on the source element list, each of its edges
  // that is not listed becomes a curve of its own.
  void AddRemainingCurves();

  SSlave<FlatPatchOpt, Cell> options;
  // Owned clone of the assigned patch parameter; empty when none.
  SObject<CacheParam> patch;
  // The extracted curves, and the merge made over them.
  SObject<Nurbs> curves;
  SObject<MergeNurbs> merge;
};
