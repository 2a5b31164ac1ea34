#pragma once
// A projection point of the focus's projection snap: a position and five
// optional directions. The points form one process-wide list, empty at load
// and destroyed with its points at unload; the focus fills and clears it.
#include "base/BRay3.h"
#include "base/Container.h"
#include "base/SObject.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"

class ProjPnt {
 public:
  ProjPnt() = default;
  ProjPnt(const ProjPnt&) = delete;
  ProjPnt& operator=(const ProjPnt&) = delete;
  virtual ~ProjPnt() = default;

  Vec3<double> position{0, 0, 0};
  // Directions 1 to 5 at indices 0 to 4; each owned or empty. Destroyed from
  // the last one down, direction 5 first.
  SObject<Vec3<double>> directions[5];
};

// The process-wide list of projection points.
Container<ProjPnt>& ProjPnts();
