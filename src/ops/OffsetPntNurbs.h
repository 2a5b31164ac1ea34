#pragma once
// The point offset: every curve that carries selected points comes back
// split at the offset distance along it from each selected point, forwards,
// backwards or both by the offset options, with straight extensions at
// selected open ends when "Connect" is set. The result holds those curves,
// each replacing its source curve; the new points and extensions are kept
// for drawing.
//
// Use: create, bind the point selection (optional), the source model and an
// OffsetOpt, Rebuild once. Without a source or a live option block the
// result stays empty and nothing is replaced.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SSlave.h"
#include "cell/PntTopo.h"
#include "cell/SurfEtp.h"
#include "geom/CSys.h"
#include "ops/PntNurbs.h"
#include "options/OffsetOpt.h"

template <class T>
class Vpt;

class OffsetPntNurbs : public PntNurbs {
  // Registered as a kind of the edit, like its sibling offsets.
  CELL_CLASS_NAMED(OffsetPntNurbs, "OPNTNURBD", EditNurbs::kClassId)
  static Cell* New() { return new OffsetPntNurbs; }

  OffsetPntNurbs() = default;
  // Drawing lists, then the option link, then the point operation.
  ~OffsetPntNurbs() override;

  // An OffsetOpt becomes the option block (through its master; a block
  // without one leaves the link empty); a point list replaces the
  // selection; anything else goes to the edit.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  void Rebuild() override;
  void DrawAnnotations(Vpt<double>& vpt) override;
  // Markers at the new points and the extensions, placed by the object
  // frame when one is given.
  void DrawAnnotations(Vpt<double>& vpt, const CSys<double>* objectFrame);
  bool DeletesSource() const override;

  // Offsets the touched curves into the result.
  void OffsetPoints(const OffsetOpt& opt);

  SSlave<OffsetOpt, Cell> options;
  // (result element, 0, segment, control point) of every new point.
  DynamicArray<PntTopo> newPoints;
  // (result element, 0, segment, -1) of every extension.
  DynamicArray<SurfEtp> newEdges;
};
