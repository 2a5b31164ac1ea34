#pragma once
// One loop of a planar loop set being offset in its plane: the plane frame,
// whether the loop is closed, and the ring (or open chain) of OSegs. The
// caller builds the loops (BuildAll, or the constructor for one loop with
// its own distance supplier), joins the corners of each, and frees the
// container of loops at the end. One new-point counter serves every call
// for one result model.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "model/PlanarLoops.h"
#include "ops/OSeg.h"
#include "ops/OSegCutEdg.h"
#include "ops/OffsetLoopParam.h"

// Segment tag bits of the offsets.
inline constexpr std::int32_t kTagBranch = 0x8;
inline constexpr std::int32_t kTagWallOut = 0x40;
inline constexpr std::int32_t kTagWallIn = 0x80;
inline constexpr std::int32_t kTagBothSides = 0x100;
inline constexpr std::int32_t kTagAgainst = 0x200;

// Distances per edge index: pairs (first, count) at 2e and 2e + 1 of
// ranges, the distances in values.
struct OffsetDistTable {
  DynamicArray<std::int32_t> ranges;
  DynamicArray<double> values;
};

// Distances from a table, changed by a kind: 0 d, 1 -d, 2 d and 3 -d with
// the records reversed, 4 |d|, 5 -|d|, 6 min(d, 0), 7 -min(d, 0),
// 8 max(d, 0), 9 -max(d, 0); any other kind leaves d.
class EdgOffsetLoopParam : public OffsetLoopParam {
 public:
  EdgOffsetLoopParam(const OffsetDistTable* t, std::int32_t k) : table(t), kind(k) {}
  void InitVertices(OSeg& seg, const LoopBranch& edge, std::int32_t edgeInfo) override;
  // values[0 .. count - 1] are the edge's distances.
  static void FillVertices(OSeg& seg, const double* values, std::int32_t count, std::int32_t kind);

  const OffsetDistTable* table;
  std::int32_t kind;
};

class Element;
class Nurbs;
class NurbsCurve;

class OffsetLoop {
 public:
  // Builds the offset of loop index of the set; Valid() is false when the
  // loop has no edges or no segment survived.
  template <class Plane>
  OffsetLoop(OffsetLoopParam& param, const PlanarLoops<Plane>& loops, std::int32_t index,
             bool fixTangents, const CSys<double>& frame, double splitAngle, double tol);
  // An empty loop in the plane frame, for callers that link in segments
  // of their own (Append, SettleOffset).
  OffsetLoop(const CSys<double>& plane, bool isClosed) : frame(plane), closed(isClosed) {}
  // A new loop over copies of a chain's segments in the plane frame, each
  // tagged as a source edge with its chain index as id (the index the
  // supplier's records see); null when no segment got an offset. The
  // caller owns the loop.
  static OffsetLoop* FromChain(const Container<Seg3<double>>& chain, bool isClosed,
                               OffsetLoopParam& param, bool fixTangents,
                               const CSys<double>& plane, double splitAngle, double tol);
  // The same with one distance per chain segment: entry i for segment i,
  // 0 past the array's end.
  static OffsetLoop* FromChain(const Container<Seg3<double>>& chain, bool isClosed,
                               const DynamicArray<double>& distances, bool fixTangents,
                               const CSys<double>& plane, double splitAngle, double tol);
  OffsetLoop(const OffsetLoop&) = delete;
  OffsetLoop& operator=(const OffsetLoop&) = delete;
  ~OffsetLoop() { OSeg::DeleteRing(head); }

  bool Valid() const { return head.Get() != nullptr; }

  // Appends the offset loops of every loop of the set: side 0 offsets one
  // side (open loops as given, counter-clockwise loops only inwards, the
  // others only outwards), side 1 both (open loops twice).
  template <class Plane>
  static void BuildAll(Container<OffsetLoop>& out, const PlanarLoops<Plane>& loops,
                       const OffsetDistTable& table, std::int32_t side, bool fixTangents,
                       const CSys<double>& frame, double splitAngle, double tol);

  // Links seg (new, unlinked) in after current, or starts the ring with it
  // (linked to itself when closed) when the loop has none; current then
  // holds it. False, seg not taken, when it could not be linked.
  bool Append(OSeg::Link& current, OSeg* seg);
  // Makes the offset of the segment current holds. When that fails the
  // segment gives way to the offsets of its valid stretches and current
  // moves to the last of them; when none was made, to the removed segment's
  // predecessor, or it is left empty when the ring became empty, so that
  // the next Append starts the ring again.
  void SettleOffset(OSeg::Link& current, bool fixTangents, double tol);

  // Closes the gaps between consecutive offsets. Corner mode 0 always adds
  // a straight extension, 1 moves a straight offset's end and extends a
  // curved one, 2 always moves the end control point.
  void JoinCorners(NewPntCnt& counter, std::int32_t mode, double tol);
  // The offset of the segment held by link ends (starts) at c.
  static void ExtendEnd(NewPntCnt& counter, const OSeg::Link& link, const PRef<double>& c,
                        std::int32_t mode);
  static void ExtendStart(NewPntCnt& counter, const OSeg::Link& link, const PRef<double>& c,
                          std::int32_t mode);

  // The number of output curves: per segment its pieces, or 1 for an
  // offset without pieces.
  std::int32_t CountCurves() const;
  // Intersects the loop's offsets with each other, decides at each crossing
  // which side of each survives, and cuts every offset to its pieces. With
  // junctions, that list gets the crossings of the last pass in ascending
  // new-point number, in the frame's coordinates.
  void CutAndTrim(NewPntCnt& counter, double tol, DynamicArray<Vec3<double>>* junctions = nullptr);
  // Whether every offset of the ring is a straight line of a size the
  // region trim handles (closed loops of lines are trimmed by region).
  bool IsLineRing() const;
  // Trims a closed loop of lines to the boundary of its offset region;
  // false, the loop unchanged, when its source encloses no area.
  bool TrimByRegion(NewPntCnt& counter, double tol);
  // Sets the states of the two records of one crossing, a on ca and b on cb.
  static void ResolveJunction(OSegCutEdg::Cut& a, const OSegCutEdg& ca, OSegCutEdg::Cut& b,
                              const OSegCutEdg& cb);
  // Unsets crossings that leave a kept stretch twice without entering, or
  // enter twice, or that a free curve end makes dangling, then compacts.
  static void DropDanglingCuts(const DynamicArray<OSegCutEdg*>& edges, bool closed);
  // Appends NurbsCurves of the surviving pieces, in world coordinates, to
  // out. connect joins an open loop's source ends to its offset's ends;
  // skipCopies leaves out copies of the source; closedOnly drops every
  // curve that does not close; a tag mask keeps the pieces sharing a bit.
  void AppendCurves(Nurbs* model, Container<Element>& out, bool connect, bool skipCopies,
                    bool closedOnly, const std::int32_t* tagMask, std::int32_t growth) const;
  // The same curves without connections or a tag mask into a curve list,
  // every piece's knot range first mapped onto [0, 1].
  void CollectCurves(Nurbs* model, Container<NurbsCurve>& out, bool skipCopies, bool closedOnly,
                     std::int32_t growth) const;

 private:
  // The walk of AppendCurves and CollectCurves: each finished curve goes
  // to sink.
  template <class Sink>
  void WalkCurves(Nurbs* model, bool connect, bool skipCopies, bool closedOnly,
                  const std::int32_t* tagMask, bool unitRanges, Sink sink) const;

 public:
  CSys<double> frame;
  bool closed = false;
  OSeg::Link head;
  // Filled by CutAndTrim; each segment owns its cut edge.
  DynamicArray<OSegCutEdg*> cutEdges;
  DynamicArray<bool> copyFlags;
  // Closed loops of lines are trimmed to their offset region; a caller that
  // settles the corners of the trimmed pieces itself turns this off and
  // gets the crossing rule.
  bool byRegion = true;
  // Set by CutAndTrim when the offset region of a closed loop is empty:
  // nothing survives because the geometry has no answer.
  bool vanished = false;
};
