#pragma once
// One connected group of window outline curves and its frames: one frame per
// wall line that the group's outline edges lie on.
#include <cstdint>

#include "arch/Frame.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "geom/Box3.h"

class FramesNurbs;
class Nurbs;

// Model units: the box overlap and on-line tests of the frames.
inline constexpr double kFrameBoxTol = 1e-10;

class FramesGroup {
 public:
  // Stores axis and list, bounds them and builds the frames on walls2d.
  FramesGroup(const Nurbs& walls2d, FramesNurbs& frames, const DynamicArray<std::int32_t>& list,
              std::int32_t axis);
  // A copy for owner, every frame copied in order.
  FramesGroup(FramesNurbs& owner, const FramesGroup& source);
  FramesGroup(const FramesGroup&) = delete;
  FramesGroup& operator=(const FramesGroup&) = delete;
  ~FramesGroup();

  void Build(const Nurbs& walls2d, FramesNurbs& frames);

  std::int32_t axis = -1;
  DynamicArray<std::int32_t> elements;
  Box3<double> bounds;
  Container<Frame> frames;
};
