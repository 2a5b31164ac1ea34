#pragma once
// The coplanar merge: the cleaning stage before loops are traced. Over the
// listed edges of a source model it fuses points closer than a tolerance
// into clusters, groups duplicate edges and drops curve segments that repeat
// another edge or collapse to a point, groups surfaces that run through the
// same points and keeps the first of each, and writes the remaining curves
// and surfaces into its result with the fused points shared.
//
// Groups are runs of a member list: every group's members stand together,
// its first member the one that found the others. Clusters likewise, their
// first member the representative. All stay for the annotations until the
// merge is destroyed; a rebuild (the base's) does not merge again.
//
// Class id and name are the base's. Used by one thread at a time.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "geom/Remap.h"
#include "model/EtpNurbs.h"

class MergeNurbs : public EtpNurbs {
 public:
  // Merge flags: the passes, and the exclusion of marked elements.
  static constexpr std::int32_t kMergePoints = 1;
  static constexpr std::int32_t kDropEdges = 2;
  static constexpr std::int32_t kDropSurfaces = 4;
  // Elements whose attribute is one of kExcludedAttrFirst..+3 drive no pass
  // and are no partner in the edge and surface passes.
  static constexpr std::int32_t kSkipMarked = 8;
  static constexpr std::int32_t kExcludedAttrFirst = 1000;
  // The second field of a table record for a listed edge the edge pass
  // dropped.
  static constexpr std::int32_t kStateDropped = 2;

  MergeNurbs() = default;
  // Over every edge of the source elements that *kindMask selects (all
  // without a mask), every touched element listed; merges at once.
  MergeNurbs(Nurbs& source, const std::int32_t* kindMask, const std::int32_t* flags,
             double tolerance);
  // Over an explicit edge list, not merged yet: the caller calls Merge.
  MergeNurbs(Nurbs& source, const std::int32_t* kindMask, const DynamicArray<EdgTopo>& edgeList,
             std::int32_t flags);
  ~MergeNurbs() override { Destroy(); }

  // The passes the flags ask for, then the curves and surfaces into the
  // result, the merged points made one, names compacted. Tolerance per axis
  // (model units), for points and for box overlaps alike. The source
  // element list keeps only the elements that have tables. Runs once; later
  // calls change nothing.
  void Merge(double tolerance);
  // Clusters with their member counts, edge groups of more than one member,
  // and surface groups with their counts.
  void DrawAnnotations(Vpt<double>& vpt) override;

  void MergePoints(double tolerance);
  void FindDuplicateEdges(double tolerance);
  void FindDuplicateSurfaces(double tolerance);
  // 1 equal point for point (forwards or backwards, a periodic edge from any
  // rotation), 0 the same through clusters, 2 different.
  std::int32_t CompareEdgePoints(const DynamicArray<std::int32_t>& p,
                                 const DynamicArray<std::int32_t>& q, bool periodic) const;
  bool IsEdgeCollapsed(std::int32_t position) const;
  // For each position i of elems, the positions j > i whose element boxes
  // meet (each grown by tol on every axis), ascending: runs[i] into
  // partners. Found by a sweep along x rather than a test of every pair; a
  // box with a non-finite bound is tested against every other.
  static void MeetingPartners(const Nurbs& src, const DynamicArray<std::int32_t>& elems, double tol,
                              DynamicArray<Interval>& runs, DynamicArray<std::int32_t>& partners);
  bool IsEdgeDropped(std::int32_t position) const;

  // The merged arrays, then the base's.
  void Destroy();

  std::int32_t mergeFlags = 0;
  // Clusters of fused source points.
  PointMergeTable merge;
  // Per edge list position its group; the groups as runs of members.
  DynamicArray<std::int32_t> edgeMap;
  DynamicArray<std::int32_t> edgeMembers;
  DynamicArray<Interval> edgeGroups;
  // Per source element its surface group; the groups as runs of members.
  DynamicArray<std::int32_t> elemMap;
  DynamicArray<std::int32_t> surfMembers;
  DynamicArray<Interval> surfGroups;

 private:
  bool done = false;

  bool Excluded(std::int32_t e) const;
  void TryMergePoints(std::int32_t a, std::int32_t b, double tolerance);
  void EmitCurve(std::int32_t e);
  void EmitSurface(std::int32_t e);
  // A group of its own for a surface that cannot be written.
  void LoneSurfaceGroup(std::int32_t e);
  void GrowList(std::int32_t resultI, std::int32_t e);
};
