#pragma once
// The distance suppliers of the 2D walls: from the outer and inner widths of
// the options and how the loops use each edge, or from the width and side
// tagged on the edge. Made on the stack of one rebuild; they refer to, and
// never own, the wall parameter's values and id map.
#include <cstdint>
#include <unordered_map>

#include "base/Container.h"
#include "model/Loop.h"
#include "model/ParamVal.h"
#include "ops/OffsetLoopParam.h"

class DualOffsetLoopParam : public OffsetLoopParam {
 public:
  // side 0 offsets the counter-clockwise loops, 1 the others.
  DualOffsetLoopParam(std::int32_t s, double out, double in) : side(s), outer(out), inner(in) {}
  void InitVertices(OSeg& seg, const LoopBranch& entry, std::int32_t edgeInfo) override;
  // An edge between a room and the outside: the inner width towards the
  // room, the outer one outside. An edge of other loops only: half the
  // outer width, the whole of it on a tangent run that reaches an edge used
  // on both sides, nothing on the other runs; rooms alike with the inner.
  double Distance(std::int32_t entryFlags, std::int32_t branchFlags) const;

  std::int32_t side;
  double outer;
  double inner;
};

class ParamValOffsetLoopParam : public OffsetLoopParam {
 public:
  ParamValOffsetLoopParam(std::int32_t s, const Container<ParamVal>& v,
                          const std::unordered_map<std::int32_t, std::int32_t>& ids)
      : side(s), values(v), idMap(ids) {}
  void InitVertices(OSeg& seg, const LoopBranch& entry, std::int32_t edgeInfo) override;
  // The tagged width by side for the source segment's edge id: centred
  // half on each side, a one-sided width only on the loop running against
  // (side 1) or along (side 0) the edge, 0 for an untagged edge or an index
  // naming no wall value.
  double Distance(const Seg3<double>* source, std::int32_t reversed) const;

  std::int32_t side;
  const Container<ParamVal>& values;
  const std::unordered_map<std::int32_t, std::int32_t>& idMap;
};
