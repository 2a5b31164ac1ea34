#include "tools/PivUcsConstr.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "element/Event.h"
#include "element/ScreenPick.h"
#include "scene/BUcs.h"
#include "scene/RayConstrEventPick.h"
#include "scene/SnapSettings.h"

double PivUcsConstr::AngleStep(const SnapSettings& o) {
  if (o.angleMode == 0) return std::numbers::pi / 2;
  if (o.angleMode == 1) return std::numbers::pi / 4;
  return o.angleIntVal * std::numbers::pi / 180;
}

bool PivUcsConstr::GetBasePoint(Vec3<double>& out) const {
  const HndLeg* p = pivot.Get();
  if (p == nullptr) return false;
  out = p->GetPos();
  return true;
}

RayConstrEventPick* PivUcsConstr::PickAngleRay(const Event<double>& event) const {
  const HndLeg* pivotLeg = pivot.Get();
  if (pivotLeg == nullptr || plane == nullptr) return nullptr;
  const CSys<double> f = plane->GetCSys();
  const Vec3<double> p = pivotLeg->GetPos();
  const Vec2<double> pivotUv = f.PlanePoint(p);
  const BRay3<double> view = event.GetPickRay();
  const Vec3<double>& r = view.origin;
  const Vec3<double>& v = view.direction;

  // Where the view ray meets the plane; the zero point when it cannot.
  const double zv = Dot(f.zAxis, v);
  Vec3<double> hit{0, 0, 0};
  if (zv != 0) hit = r + v * (Dot(f.zAxis, f.origin - r) / zv);
  const Vec2<double> hitUv = f.PlanePoint(hit);

  Vec2<double> d{hitUv.x - pivotUv.x, hitUv.y - pivotUv.y};
  const double len = std::sqrt(d.x * d.x + d.y * d.y);
  d = len > kNoOffset ? Vec2<double>{d.x / len, d.y / len} : Vec2<double>{0, 0};
  if (d.x != 0 || d.y != 0) {
    const double alpha = std::acos(std::clamp(d.x, -1.0, 1.0));
    if (alpha > 0 && alpha < std::numbers::pi) {
      const double s = AngleStep(ReadSnapSettings());
      const double snapped = s > 0 ? std::round(alpha / s) * s : alpha;
      const double sine = std::sin(snapped);
      d = {std::cos(snapped), d.y <= 0 ? -sine : sine};
    }
  }
  const Vec3<double> w = f.xAxis * d.x + f.yAxis * d.y;

  // The point of the line p + u w nearest the view ray. The denominator
  // a c - b^2 of the textbook form cancels for near-parallel lines, so the
  // parallel test and the solve both use the cross product, |w x v|^2 being
  // that same denominator without the cancellation.
  Vec3<double> c = p;
  if (Length2(w) != 0) {
    const Vec3<double> wv = Cross(w, v);
    const double wvLen = Length(wv);
    if (wvLen <= kParallelRay * Length(w) * Length(v)) return nullptr;
    const double u = -Dot(wv, Cross(p - r, v)) / (wvLen * wvLen);
    c = p + w * u;
  }

  auto* pick = new RayConstrEventPick(kAngleRayKind, c, f.zAxis, 0, 0);
  PickMeasures(event, c, pick->scrDist, pick->depth);
  pick->rayOrigin = p;
  pick->rayDir = w;
  pick->planeOrigin = pivotUv;
  pick->planeDir = d;
  return pick;
}
