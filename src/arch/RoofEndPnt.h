#pragma once
// The point where skeleton lines of a roof end, shared by every slope that
// ends there. The build's pool owns it; slopes hold it through an
// EndPntHandle. Destroying an end point (it was found too far, or another
// end replaced it) empties it for every holder at once: the pool clears its
// serial, and a handle reads its point only while the serials agree. Serials
// are never reused within a build, so two empty handles never match.
#include <cstdint>

#include "base/Vec3.h"
#include "geom/PRef.h"
#include "arch/Sets.h"

class RoofSlope;

class RoofEndPnt {
 public:
  // Free (index -1) until numbered; then kind 3 and the counter's number.
  PntPos<double> point;
  // The run's first and last slope, when the run's outer planes were one
  // plane (within 1 degree) and it passed through here without a new slope.
  RoofSlope* recordedA = nullptr;
  RoofSlope* recordedB = nullptr;
  // A split: the slope's line reaches the plane of a ring edge that is not
  // its own (splitEdge) between that edge's two ring slopes.
  bool split = false;
  SetRef splitEdge;
  // The normal of the plane the line reached.
  Vec3<double> splitNormal{0, 0, 0};
  RoofSlope* splitBefore = nullptr;
  RoofSlope* splitAfter = nullptr;
  // A slope has left its ring ending here: the point is a node of the roof,
  // kept for those slopes however the ring's other ends are searched again.
  bool reached = false;
  // Slopes holding the point through their handles.
  std::int32_t holders = 0;
  // 0 once destroyed.
  std::uint32_t serial = 0;

  bool IsNumbered() const { return point.index >= 0; }
};

class EndPntHandle {
 public:
  EndPntHandle() = default;
  explicit EndPntHandle(RoofEndPnt* p) : end(p), serial(p != nullptr ? p->serial : 0) {}

  // The end point while it lives, else null.
  RoofEndPnt* Get() const {
    return end != nullptr && serial != 0 && end->serial == serial ? end : nullptr;
  }
  void Clear() {
    end = nullptr;
    serial = 0;
  }
  // One live end point held by both.
  bool Same(const EndPntHandle& other) const {
    RoofEndPnt* p = Get();
    return p != nullptr && p == other.Get();
  }

 private:
  RoofEndPnt* end = nullptr;
  std::uint32_t serial = 0;
};
