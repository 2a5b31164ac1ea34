/*
 * Scales points in world space: MovePoint takes a selected point out through the object frame,
 * applies ScalePoint and brings it back through the reciprocal axes prepared in the constructor.
 * ScalePoint is static, so ScaleNTool can move object origins by the same rule.
 */
#include "tools/ScaleNurbs.h"

#include <cmath>

ScaleNurbs::ScaleNurbs(Nurbs& model, const Cell* cell, const CSys<double>& objectFrame,
                       const CSys<double>& frame, std::int32_t type, double s)
    : ModifyNurbs(model, cell),
      inFrame(objectFrame),
      outFrame(objectFrame),
      scaleFrame(frame),
      scaleType(type),
      factor(s) {
  ReciprocalAxes(objectFrame, outFrame);
  Rebuild();
}

Vec3<double> ScaleNurbs::ScalePoint(const Vec3<double>& w, const CSys<double>& frame,
                                    std::int32_t type, double s) {
  const Vec3<double>& p = frame.origin;
  const Vec3<double>& a1 = frame.xAxis;
  const Vec3<double>& a2 = frame.yAxis;
  const Vec3<double>& a3 = frame.zAxis;
  const Vec3<double> d = w - p;
  switch (type) {
    case k1D: {
      const double len2 = Length2(a1);
      if (len2 == 0) return w;
      // Dividing by the squared length lets A1 have any length. With A1 = (2,0,0), d = (3,1,0) and
      // s = 2, t is 1.5 and the offset becomes (6,1,0).
      const double t = Dot(d, a1) / len2;
      return p + a1 * (s * t) + (d - a1 * t);
    }
    case k2D:
      // Nothing is divided by the axes' lengths here, so s = 1 returns w only for orthonormal
      // axes.
      return p + a1 * (s * Dot(d, a1)) + a2 * (s * Dot(d, a2)) + a3 * Dot(d, a3);
    case k3D:
      return p + a1 * (s * Dot(d, a1)) + a2 * (s * Dot(d, a2)) + a3 * (std::fabs(s) * Dot(d, a3));
    default:
      return w;
  }
}

std::int32_t ScaleNurbs::MovePoint(std::int32_t s, double /*weight*/) {
  const std::int32_t i = AddPoint(s);
  if (i < 0) return i;
  const Vec3<double> w = inFrame.ToGlobal(MovedPosition(i));
  SetMovedPosition(i, outFrame.ToGlobal(ScalePoint(w, scaleFrame, scaleType.Get(), factor)));
  return i;
}
