/*
 * Builds the coordinate frame of a wall piece from one wall line and its partner across the wall,
 * then tells how far a point moves to reach a depth in that frame. Init does its lookups and
 * checks first, then takes the axes from the tangent at the line's end and the corner connections
 * from the end points of both lines. DepthOffset only reads what Init stored, so Init must have
 * returned true first.
 */
#include "arch/FrameCSys.h"

#include <algorithm>
#include <cmath>

#include "arch/ArchFrames.h"
#include "arch/FrameEdge.h"
#include "geom/AxisCoords.h"
#include "arch/Walls2dNurbs.h"
#include "cell/IntCell.h"
#include "model/EdgeKeys.h"

namespace {

const Seg3<double>* HeldSeg(const Nurbs& m, const EdgTopo& e) {
  if (!ModelHoldsEdge(m, e.elemI, e.loopI, e.edgI)) return nullptr;
  return m.elements[e.elemI]->GetEdgeSeg(e);
}

Vec3<double> ControlPoint(const Seg3<double>& s, bool last) {
  Vec3<double> p{0, 0, 0};
  if (s.GetPointCount() > 0) s.GetControlPoint(p, last ? s.GetPointCount() - 1 : 0);
  return p;
}

Vec3<double> UpOf(std::int32_t axis) {
  static constexpr double kUp[6][3] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},
                                       {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  if (axis < 0 || axis > 5) return {0, 0, 0};
  return {kUp[axis][0], kUp[axis][1], kUp[axis][2]};
}

// The partner is expected on the -Z side, hence the minus: dir along -z gives angle 0, dir along
// the wall pi/2. Without the clamp, rounding could push the product past 1 and acos would return
// NaN.
double AngleFrom(const Vec3<double>& dir, const Vec3<double>& z) {
  return std::acos(std::clamp(-Dot(dir, z), -1.0, 1.0));
}

// A corner point moved by depth x factor along its connection reaches the
// normal depth depth x factor x cos a: the factor is 1 / cos a. Square
// connections, and those running along the wall (a partner on the +Z side,
// cos a at or below the guard), keep 1.
double MitreFactor(double angle) {
  const double c = std::cos(angle);
  const double guard = FrameCSys<double>::kSquareAngle;
  return std::abs(angle) <= guard || c <= guard ? 1.0 : 1.0 / c;
}

bool SameEdge(const EdgTopo& a, const EdgTopo& b) {
  return a.elemI == b.elemI && a.loopI == b.loopI && a.edgI == b.edgI;
}

}  // namespace

bool FrameCSys<double>::Init(const Nurbs& model, const EdgTopo& edge) {
  if (model.ClassId() != Walls2dNurbs::kClassId) return false;
  const auto& walls = static_cast<const Walls2dNurbs&>(model);
  const Seg3<double>* s = HeldSeg(walls, edge);
  if (s == nullptr) return false;
  const SegPair* pair = walls.PairOf(s->Id);
  if (pair == nullptr || pair->count != 2) return false;
  const EdgTopo& other = SameEdge(edge, pair->seg[0]) ? pair->seg[1] : pair->seg[0];
  if (other.elemI < 0 || other.loopI < 0 || other.edgI < 0) return false;
  const Seg3<double>* p = HeldSeg(walls, other);
  if (p == nullptr) return false;

  const WallsOpt* opt = walls.options.Get();
  const IntCell* axisCell = opt != nullptr ? opt->MemberValue<IntCell>(WallsOpt::kAxis) : nullptr;
  // The refusals all come before this first write to a field. Without options the up axis is 1
  // (+Y); options lacking an axis cell go through AxisIndex(0).
  axis = opt == nullptr ? 1 : AxisIndex(axisCell != nullptr ? axisCell->value : 0);
  const Vec3<double> up = UpOf(axis);

  const Vec3<double> sFirst = ControlPoint(*s, false), sLast = ControlPoint(*s, true);
  const Vec3<double> pFirst = ControlPoint(*p, false), pLast = ControlPoint(*p, true);
  // Start is matched with last point and end with first, because the two lines are taken to run in
  // opposite directions.
  const double dA = Length2(sFirst - pLast), dB = Length2(sLast - pFirst);

  Vec3<double> t{0, 0, 0};
  s->TangentAt(t, s->EndParam());
  t = Unit(t);
  s->PointAt(origin, s->EndParam());
  xAxis = t * -1.0;
  yAxis = up;
  zAxis = Unit(Cross(t, up));

  startPoint = sFirst;
  startDir = Unit(pLast - sFirst);
  endPoint = sLast;
  endDir = Unit(pFirst - sLast);

  // Width is a connection's length times its cosine: 0.2828 at 45 degrees gives about 0.2.
  const double a1 = AngleFrom(startDir, zAxis), a2 = AngleFrom(endDir, zAxis);
  // The connection closer to square gives the thickness; a tie takes the end.
  width = a1 < a2 ? std::sqrt(dA) * std::cos(a1) : std::sqrt(dB) * std::cos(a2);
  startFactor = MitreFactor(a1);
  endFactor = MitreFactor(a2);

  Vec3<double> t0{0, 0, 0};
  s->TangentAt(t0, s->StartParam());
  startTangent = Unit(t0);
  // Negated so that, like startTangent, it points from its corner into the wall line.
  endTangent = t * -1.0;
  return true;
}

Vec3<double> FrameCSys<double>::DepthOffset(const Vec3<double>& p, double depth,
                                            double reach) const {
  // The connections point to the partner on -Z, so they are negated to carry a positive depth
  // towards +Z. At 60 degrees the factor is 2: depth 3 moves 6 along the mitre, and 6 x 0.5 = 3 of
  // that lies along the normal.
  const double r = reach + kFrameEdgeSlack;
  if (AxisCoords::NearInPlan(p, startPoint, r, axis)) return (depth * startFactor) * -startDir;
  if (AxisCoords::NearInPlan(p, endPoint, r, axis)) return (depth * endFactor) * -endDir;
  return depth * zAxis;
}
