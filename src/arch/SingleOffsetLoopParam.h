#pragma once
// The distance supplier of the window frame offsets: every vertex of every
// offset segment at one distance.
#include "ops/OffsetLoopParam.h"

class SingleOffsetLoopParam : public OffsetLoopParam {
 public:
  explicit SingleOffsetLoopParam(double d) : distance(d) {}
  void InitVertices(OSeg& seg, const LoopBranch&, std::int32_t) override {
    InitConstVertices(seg, distance);
  }

  double distance;
};
