#pragma once
// The extrusion of a flat face of a window frame through the wall: the
// start copy lies at depth start, the far copy at start + extent, both
// measured from the face's own points along the frame normal, except that
// points at a corner of the wall line move along that corner's mitre so
// that the frame's ends meet the neighbouring wall. Lives on its caller's
// stack; the frame plane must outlive it.
#include "arch/FrameCSys.h"
#include "ops/ExtrudeSur.h"

class FrameSurExtrude : public ExtrudeSur {
 public:
  // Copies at depths from and from + depth, corners within cornerReach.
  FrameSurExtrude(const FrameCSysD& cs, double from, double depth, double cornerReach)
      : frame(cs), extent(depth), start(from), reach(cornerReach) {}

  Vec3<double> StartPoint(const Vec3<double>&, const Vec3<double>& p) const override {
    return p + frame.DepthOffset(p, start, reach);
  }
  Vec3<double> EndPoint(const Vec3<double>&, const Vec3<double>& p) const override {
    return p + frame.DepthOffset(p, start + extent, reach);
  }
  double StartOffset() const override { return start; }
  double Depth() const override { return extent; }

  const FrameCSysD& frame;
  double extent;
  double start;
  // How far from a corner point (in the plan) a point still counts as at
  // the corner (model units).
  double reach;
};
