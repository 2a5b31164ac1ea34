/*
 * Finds where the lines from a chain point's two neighbours cross once each has been aimed at the
 * cursor and rounded to the angle step. PickAngle meets the pick ray with the plane, calls
 * SnapDirection for each neighbour and returns the crossing as a pick, or null when there is no
 * usable one.
 */
#include "tools/ChainUcsConstr.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "element/Event.h"
#include "element/ScreenPick.h"
#include "geom/Solvers.h"
#include "scene/BUcs.h"
#include "scene/SnapSettings.h"
#include "tools/PivUcsConstr.h"
#include "tools/PntConstrEventPick.h"

Vec3<double> ChainUcsConstr::SnapDirection(const CSys<double>& f, const Vec3<double>& p,
                                           const Vec3<double>& c, double step) {
  const Vec3<double> d = c - p;
  const double len = Length(d);
  if (len == 0) return {0, 0, 0};
  const Vec3<double> u = d / len;
  const Vec3<double>& x = f.xAxis;
  const Vec3<double>& y = f.yAxis;
  const double xLen = Length(x);
  if (xLen == 0) return u;
  const double a = std::acos(std::clamp(Dot(u, x) / xLen, -1.0, 1.0));
  // On the X line there is no side to choose, so u stays as it is; the negated test also catches a
  // NaN angle.
  if (!(a > 0 && a < std::numbers::pi)) return u;
  const double snapped = step > 0 ? std::round(a / step) * step : a;
  // Positive when u lies on the Y side of X, which acos cannot tell. With a step of 15 degrees, 50
  // rounds to 45 and -50 to -45.
  const double side = Length2(x) * Dot(u, y) - Dot(u, x) * Dot(x, y);
  const double s = std::sin(snapped);
  return x * std::cos(snapped) + y * (side > 0 ? s : -s);
}

EventPick* ChainUcsConstr::PickAngle(const Event<double>& event) const {
  const HndLeg* a = previous.Get();
  const HndLeg* b = next.Get();
  if (a == nullptr || b == nullptr || plane == nullptr) return nullptr;
  const CSys<double> f = plane->GetCSys();
  const Vec3<double>& n = f.zAxis;
  Vec3<double> c = event.GetPickRay().origin;
  IntersectRayPlane(f, c, event.GetPickRay());
  const double step = PivUcsConstr::AngleStep(ReadSnapSettings());
  const Vec3<double> pa = a->GetPos();
  const Vec3<double> pb = b->GetPos();
  const Vec3<double> d1 = SnapDirection(f, pa, c, step);
  const Vec3<double> d2 = SnapDirection(f, pb, c, step);
  const double lens = Length(d1) * Length(d2);
  if (lens == 0) return nullptr;
  const double between = std::acos(std::clamp(Dot(d1, d2) / lens, -1.0, 1.0));
  if (!(between > kMinAngle && between < std::numbers::pi - kMinAngle)) return nullptr;
  // pa + s d1 = pb + t d2 in the plane: s from the side of d2.
  const Vec3<double> across = Cross(d2, n);
  // Equals minus the divisor of s below, so this test guards that division. With pa = (0,0,0), d1
  // = X, pb = (4,-3,0) and d2 = Y, across is X and s is 4, giving (4,0,0).
  const double den = Dot(Cross(d1, n), d2);
  if (!(std::fabs(den) > kMinDenominator)) return nullptr;
  const double s = Dot(pb - pa, across) / Dot(d1, across);
  const Vec3<double> at = pa + d1 * s;
  auto* pick = new PntConstrEventPick(kChainPickKind, at, n, 0, 0);
  PickMeasures(event, at, pick->scrDist, pick->depth);
  pick->previous = previous;
  pick->next = next;
  return pick;
}
