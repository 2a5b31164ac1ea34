#pragma once
// The roof builder: over every closed outline of a footprint it builds a
// roof whose planes rise inward from the outline's edges at their slopes,
// with the hips, valleys and ridges where the planes meet.
//
// Use: create, set the tolerance, assign the RoofNurbsOpt, the footprint
// model, optionally a RoofCacheParam and the profile; Rebuild once. Without
// a live option link nothing is built; without a profile the skeleton is
// traced but no faces are made.
#include <cstdint>
#include <memory>

#include "arch/RoofEdge.h"
#include "arch/RoofPool.h"
#include "arch/RoofSkeleton.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "base/SSlave.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "geom/Seg3.h"
#include "model/EtpNurbs.h"
#include "model/MergeNurbs.h"
#include "objects/Shape1dNurbs.h"
#include "options/CacheParams.h"
#include "options/RoofNurbsOpt.h"

class Loop;
template <class T>
class Vpt;

class RoofNurbs : public EtpNurbs {
  CELL_CLASS_NAMED(RoofNurbs, "ROOFNURBD", EtpNurbs::kClassId)
  static Cell* New() { return new RoofNurbs; }

  RoofNurbs() = default;
  ~RoofNurbs() override;

  // A Shape1dNurbs becomes the profile and a RoofNurbsOpt the options (weak
  // links); a RoofCacheParam replaces the owned edge parameters with a copy
  // (all three answer an empty link); anything else goes to the edge
  // builder (a model becomes the footprint).
  SSlave<Cell> ProcessObj(const Cell* input) override;
  void Rebuild() override;
  void DrawAnnotations(Vpt<double>&) override {}
  // The merged footprint, so that renumbering and the remap work on it.
  bool HasSource() const override { return outline.Get() != nullptr; }
  Nurbs* GetSource() const override { return outline.Get(); }

  // The build body over the merged outline.
  void Build(const RoofNurbsOpt& opt);

  // The frame of the options' Axis: the table's axes (an Axis naming no row
  // keeps the axes) and the origin on the lowest outline coordinate along
  // the up axis (the highest for the downward rows), so that height 0 runs
  // through the lowest footprint point.
  static void AxisFrame(CSys<double>& frame, std::int32_t axisValue, const Nurbs* outline);
  // The segments of a loop of the outline as one chain counter-clockwise in
  // the frame, each from its predecessor's end; false, segs emptied, when an
  // edge names nothing the outline holds.
  static bool LoopSegments(const Loop& loop, Container<Seg3<double>>& segs, const Nurbs& outline);
  // The slope of every segment: from the tagged edge parameters when they
  // hold a tagged edge (false when a segment's edge has no entry: that ring
  // gets no roof), else from the options.
  bool EdgeSlopes(DynamicArray<double>& slopes, const Container<Seg3<double>>& chain,
                  const CSys<double>& frame) const;
  // One angle for every edge from the options, gable ends chosen by Type and
  // Ratio.
  static void AutoSlopes(DynamicArray<double>& slopes, const Container<Seg3<double>>& chain,
                         const CSys<double>& frame, const RoofNurbsOpt* opt);
  // The ring's faces, flat ones turned up, appended to the elements in
  // edge order (by top height when any face is curved); curved faces
  // number their new points from counter.
  void BuildFaces(NewPntCnt& counter, const Container<RoofEdge>& ring);
  RoofSkeletonResult BuildSkeleton(NewPntCnt& counter, Container<RoofEdge>& ring) {
    return ::BuildSkeleton(*pool, counter, ring, frame, tolerance);
  }

  SSlave<Shape1dNurbs, Cell> profile;
  SSlave<RoofNurbsOpt, Cell> options;
  SObject<RoofCacheParam> param;
  SObject<MergeNurbs> outline;
  // All zero until an Axis names a row.
  CSys<double> frame{Vec3<double>{0, 0, 0}, Vec3<double>{0, 0, 0}, Vec3<double>{0, 0, 0},
                     Vec3<double>{0, 0, 0}};
  // One ring per roofed loop; a ring whose slopes failed stays empty.
  Container<Container<RoofEdge>> rings;
  // Every slope, end point and edge group of the rings; a rebuild starts a
  // new one.
  std::unique_ptr<RoofPool> pool = std::make_unique<RoofPool>();
  // The skeleton's outcome per ring, in ring order.
  DynamicArray<RoofSkeletonResult> skeletons;
};
