#pragma once
// The timed kernel tests of the debug settings: per element the threshold
// tests (nearest points and ray crossings of generated sources), over the
// whole model the iteration tests (curve/curve, surface/curve and
// surface/surface intersections), each drawing its sources and results and
// printing its timings as viewport text. Everything a test makes is made
// and released within the call; only the running averages of the
// iteration tests last, process-wide and never reset. Draw thread only.
#include <cstdint>
#include <memory>

#include "base/DynamicArray.h"
#include "geom/CSys.h"
#include "geom/GeomConst.h"

class Element;
template <class T>
class Seg2;
template <class T>
class Vpt;

namespace cinema {

struct NurbsDebugCtx;

// Box overlap and inside tests widen every box by this (model units): the
// single-precision 1e-5 the queries are made with.
inline constexpr double kDebugTestTol = kDefaultTolerance;

// Test types 0 to 3 on one element.
void NurbsDebugThresholdTests(const NurbsDebugCtx& ctx, const Element& element);
// Test types 4 to 6 on the whole model.
void NurbsDebugIterTests(const NurbsDebugCtx& ctx);

// The plane the curve/curve and ray tests work in: the world's XZ plane, a
// plane point (u, v) being the world point (u, 0, v).
CSys<double> GroundPlane();

// Draws a planar segment mapped into 3D through the frame: one line for
// two control points, else samples per knot interval at the viewport's
// curve steps.
void DrawSeg2InFrame(const Seg2<double>& seg, Vpt<double>& vpt, int colour,
                     const CSys<double>& frame);

// The three new-point lists the surface/curve cut takes, made on first use.
class SegCutScratch {
 public:
  using Lists = DynamicArray<std::int32_t>[3];
  Lists& Get();
  // Releases the lists and their storage.
  void Destroy() { held.reset(); }

 private:
  struct Held {
    Lists lists;
  };
  std::unique_ptr<Held> held;
};

// A running average of the intersection phase of one iteration test type.
struct IterRunningAverage {
  double sum = 0;
  std::int64_t runs = 0;
  double Average() const { return sum / static_cast<double>(runs); }
};
// The average of type 4, 5 or 6; null for another type.
const IterRunningAverage* IterAverage(std::int32_t type);

}  // namespace cinema
