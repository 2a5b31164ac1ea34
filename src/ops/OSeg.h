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
  Container<Seg> pieces;
};
