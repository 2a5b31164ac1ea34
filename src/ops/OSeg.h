#pragma once
// One segment of a planar loop being offset in its plane: its source in the
// plane frame, a vertex record per unique control point, the offset curve
// and, once trimmed, its surviving pieces. The segments of a loop form a
// ring (or an open chain): each is held by one counter block, and the
// neighbours' links reference that block. Destroying a segment that sits in
// a ring destroys the whole ring, walking it iteratively.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "base/SSlave.h"
#include "geom/CSys.h"
#include "geom/IsoFit.h"
#include "geom/Seg3.h"
#include "ops/OSegCutEdg.h"

class OffsetLoopParam;

class OSeg final {
 public:
  using Link = SSlave<OSeg>;
  using Seg = Seg3<double>;

  // Offset kinds.
  static constexpr std::int32_t kNone = -1;
  static constexpr std::int32_t kComputed = 0;
  static constexpr std::int32_t kCopy = 1;
  static constexpr std::int32_t kExtendBefore = 2;
  static constexpr std::int32_t kExtendAfter = 3;
  static constexpr std::int32_t kBridge = 4;

  OSeg() = default;
  OSeg(const OSeg&) = delete;
  OSeg& operator=(const OSeg&) = delete;
  // Frees the own data, then the rest of the ring: next side, then prev side.
  ~OSeg();

  virtual void* Reserved1() const { return nullptr; }
  virtual void* Reserved2() const { return nullptr; }

  // Takes seg (a copy made by the caller), maps it into frame's local
  // coordinates, reverses it when reversed is 1 and, for a split angle
  // above 0, inserts knots where its tangent has turned by that angle.
  void Init(Seg* seg, std::int32_t reversedFlag, const CSys<double>& frame, double splitAngle);
  // Builds the offset from the vertex records; true when the segment has an
  // offset afterwards.
  bool MakeOffsetCurve(bool fixTangents, double tol);
  // The offset as a rational copy of the source whose control points move
  // along their vertices' normals so that it meets the records' distances.
  static void FitOffsetCurve(Seg& copy, const DynamicArray<OIso<double>>& verts, bool fixTangents);
  // Pieces of the source between the places where the records' validity
  // switches, kept where the offset is valid, appended to out; false (out
  // left empty) when there is no cut.
  static bool FindValidityCuts(const OSeg& seg, Container<Seg>& out, double tol);
  // The cut record where validity changes between records a and b of seg
  // (b before a: across the seam), placed on the valid side; false when
  // both have the same validity or the search fails.
  static bool FindValiditySwitch(Seg::Foot& out, const OIso<double>& a, const OIso<double>& b,
                                 const OSeg& seg);
  // Records of this segment's source (a piece of parent's source) from
  // parent's records; a record no pair of parent records covers stays zero.
  void InitPieceVertices(const OSeg& parent);
  // Projects the inner end control points of an open piece onto the
  // parent's tangent lines where the piece starts or ends inside it.
  static void AlignCutTangents(Seg& piece, const Seg& parentSource);
  // Replaces the segment held by link, whose offset failed, by the offsets
  // of its valid stretches and returns the link that holds the last piece
  // inserted (holding nothing when none was). link moves to the first
  // inserted piece, else to the removed segment's next neighbour; when the
  // segment had no valid stretch to cut it is removed and link moves to its
  // previous neighbour (staying, empty, when it was alone).
  static Link SplitAtCuts(Link& link, bool fixTangents, double tol);

  // Ring edits. seg is new and unlinked; the link that now holds it.
  static Link InsertAfter(const Link& link, OSeg* seg);
  static Link InsertBefore(const Link& link, OSeg* seg);
  // Joins the neighbours of the held segment and deletes it.
  static void Unlink(const Link& link);
  // A new block holding seg.
  static Link Hold(OSeg* seg);
  // Deletes the ring (or chain) the link's segment belongs to.
  static void DeleteRing(Link& link);

  Link prev;
  Link next;
  std::int32_t reversed = -1;
  SObject<Seg> source;
  std::int32_t offsetKind = kNone;
  SObject<Seg> offset;
  DynamicArray<OIso<double>> vertices;
  SObject<OSegCutEdg> cutEdge;
  Container<Seg> pieces;
};
