#pragma once
// The plane frame of one window frame piece on a wall: the first axis runs
// back along the piece's wall line, the second is the walls' up direction
// and the third points across the wall. Beside it the wall's thickness at
// the piece and, for both ends of the wall line, the connection to the
// line on the other side of the wall with its mitre factor.
#include <cstdint>

#include "base/Vec3.h"
#include "cell/EdgTopo.h"
#include "geom/CSys.h"

class Nurbs;

template <class T>
class FrameCSys;

template <>
class FrameCSys<double> : public CSys<double> {
 public:
  // Below this angle (radians) a connection counts as square, and below
  // this cosine it runs along the wall: factor 1 either way.
  static constexpr double kSquareAngle = static_cast<double>(1e-5f);

  // Set up from the wall line at edge of a 2D walls model and its partner
  // line (the other segment of its pair record). False, fields partly
  // written, for a model that is no 2D walls model, an edge it lacks, or a
  // line without exactly one partner.
  bool Init(const Nurbs& walls2d, const EdgTopo& edge);

  // The move of p to depth along the frame normal; a point strictly within
  // reach + kFrameEdgeSlack of the start (else the end) corner point, in the
  // plan coordinates of the up axis (all three without one), moves along
  // that corner's connection instead, by depth x its factor, so that it
  // reaches the same normal depth on the mitre.
  Vec3<double> DepthOffset(const Vec3<double>& p, double depth, double reach) const;

  // Index of the up direction (0 +X .. 5 -Z; 6, 7 none); -1 before set-up.
  std::int32_t axis = -1;
  double width = 0;
  Vec3<double> startPoint{0, 0, 0};
  Vec3<double> startDir{0, 0, 0};
  Vec3<double> endPoint{0, 0, 0};
  Vec3<double> endDir{0, 0, 0};
  double startFactor = 1.0;
  double endFactor = 1.0;
  Vec3<double> startTangent{0, 0, 0};
  Vec3<double> endTangent{0, 0, 0};
};

using FrameCSysD = FrameCSys<double>;
