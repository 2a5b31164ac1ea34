#pragma once
// The curve offset: the selected curve edges are joined into planar loops in
// the working plane of the offset options, offset by their per-point
// distances with the loop-offset engine, corner-joined and, on request,
// trimmed against themselves. The result holds the offset curves; with
// "Delete" it also holds what is left of the affected curves, so that
// applying it removes only the selected edges. The offset loops stay for
// drawing the iso offsets.
//
// Use: create, set the tolerance, bind the selection (an EtpParamSel), the
// source model and an OffsetOpt, Rebuild once. Without a source or a live
// option block the result stays empty and nothing is replaced.
#include <cstdint>

#include "base/Container.h"
#include "base/SObject.h"
#include "base/SSlave.h"
#include "geom/CSys.h"
#include "model/EtpNurbs.h"
#include "model/PlanarLoops.h"
#include "ops/OffsetLoop.h"
#include "options/OffsetOpt.h"

template <class T>
class Vpt;

class OffsetCurNurbs : public EtpNurbs {
  CELL_CLASS_NAMED(OffsetCurNurbs, "OCURNURBD", EtpNurbs::kClassId)
  static Cell* New() { return new OffsetCurNurbs; }
  static constexpr double kSinceVersion = 2020.0;

  OffsetCurNurbs() = default;
  // Offset loops, then the option link, then the builder.
  ~OffsetCurNurbs() override;

  // An OffsetOpt becomes the option block (through its master; a block
  // without one leaves the link empty); anything else goes to the builder.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  double SinceVersion() const override { return kSinceVersion; }
  void Rebuild() override;
  void DrawAnnotations(Vpt<double>& vpt) override;
  // With "ShowIso" and offset loops: the iso offsets, placed by the object
  // frame when one is given.
  void DrawAnnotations(Vpt<double>& vpt, const CSys<double>* objectFrame);
  // Tolerance, class id, a clone of the options, the selection with its
  // distances, copies of source and result.
  VaultObj* NewVaultObj() const override;
  bool DeletesSource() const override;

  // Builds the loops, offsets them and writes the result's curves.
  void Offset(const OffsetOpt& opt);
  // Each run of unselected segments of an affected source curve as one open
  // curve on this model's points, in segment order.
  void CollectRemainders(Container<Element>& out);

  SSlave<OffsetOpt, Cell> options;
  SObject<Container<OffsetLoop>> offsetLoops;
};

// The distance table of a loop set's branches: branch b gets the value run
// of its edge's position in the edge list the set was built from, so that
// edges the set left out shift nothing. Every branch's edge is found at or
// after the previous branch's position.
template <class Plane>
void BranchDistanceTable(OffsetDistTable& out, const Loops<Plane>& set,
                         const DynamicArray<EdgTopo>& edgeList,
                         const DynamicArray<Interval>& valueRanges,
                         const DynamicArray<double>& valueList);

// For each vertex record of every offset curve of the loops: a dashed line
// (gap 5, dash 5, colour 2) from the record's point to the point moved by
// its distance along its normal, and a marker (style 2, colour 3) there;
// loop frames placed in the object frame when one is given.
void DrawIsoOffsets(const Container<OffsetLoop>& loops, Vpt<double>& vpt,
                    const CSys<double>* objectFrame);
