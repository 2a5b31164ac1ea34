#pragma once
// Two cut states of the surface/surface intersection tests, intersected at
// a tolerance and released at the end.
#include "surface/SurfaceIntersect.h"

namespace cutpair {

struct Pair {
  Pair(Surface* a, Surface* b, double t) : cutA(a, nullptr), cutB(b, nullptr), tol(t) {}
  ~Pair() {
    SurCurveCut::Destroy(cutA);
    SurCurveCut::Destroy(cutB);
  }
  void Run() { IntersectSurfacesApprox(counter, cutA, cutB, nullptr, tol); }

  NewPntCnt counter;
  CutSurface cutA;
  CutSurface cutB;
  double tol;
};

}  // namespace cutpair
