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

class OffsetLoop {
 public:
  // Builds the offset of loop index of the set; Valid() is false when the
  // loop has no edges or no segment survived.
  template <class Plane>
  OffsetLoop(OffsetLoopParam& param, const PlanarLoops<Plane>& loops, std::int32_t index,
             bool fixTangents, const CSys<double>& frame, double splitAngle, double tol);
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

  // Closes the gaps between consecutive offsets. Corner mode 0 always adds
  // a straight extension, 1 moves a straight offset's end and extends a
  // curved one, 2 always moves the end control point.
  void JoinCorners(NewPntCnt& counter, std::int32_t mode, double tol);
  // The offset of the segment held by link ends (starts) at c.
  static void ExtendEnd(NewPntCnt& counter, const OSeg::Link& link, const PRef<double>& c,
                        std::int32_t mode);
  static void ExtendStart(NewPntCnt& counter, const OSeg::Link& link, const PRef<double>& c,
                          std::int32_t mode);

  CSys<double> frame;
  bool closed = false;
  OSeg::Link head;
};
