/*
 * Makes picks for grid nodes and lets such a pick speak for a curve crossed at the same place.
 * AtNode rounds plane coordinates to the nearest node; the geometry questions go to the crossed
 * pick when one is set.
 */
#include "scene/GridConstrEventPick.h"

#include <cmath>

#include "base/Vec2.h"
#include "element/Event.h"
#include "element/ScreenPick.h"
#include "geom/CSys.h"
#include "geom/Vpt.h"

GridConstrEventPick<double>* GridConstrEventPick<double>::Clone() const {
  auto* c = new GridConstrEventPick(flags, pos, normal, scrDist, depth);
  c->i = i;
  c->j = j;
  c->step = step;
  // Copies the pointer only, so the clone refers to the same crossed pick and must not outlive the
  // snap result that holds it.
  c->crossed = crossed;
  return c;
}

bool GridConstrEventPick<double>::HasGeomPick() const {
  return crossed != nullptr && crossed->HasGeomPick();
}

WrapLink GridConstrEventPick<double>::GetWrap() const {
  return crossed != nullptr ? crossed->GetWrap() : WrapLink();
}

NurbsLink GridConstrEventPick<double>::GetNurbs() const {
  return crossed != nullptr ? crossed->GetNurbs() : NurbsLink();
}

GeomPick* GridConstrEventPick<double>::GetGeomPick() const {
  return crossed != nullptr ? crossed->GetGeomPick() : nullptr;
}

void GridConstrEventPick<double>::Draw(Vpt<double>& vpt, int highlight) const {
  const Vec2<double> s = vpt.WorldToScreen(pos);
  vpt.DrawPoint2D(s, 2, highlight == 1 ? 11 : 10);
  if (crossed != nullptr) vpt.DrawText2D({s.x, s.y - 6}, 4, "edg", 0, 4);
}

namespace {

// An index rounded in double that an int32 holds.
bool FitsIndex(double r) {
  // Both bounds are exact in double, and a NaN fails the comparisons.
  return r >= -2147483648.0 && r <= 2147483647.0;
}

}  // namespace

GridConstrEventPick<double>* GridConstrEventPick<double>::AtNode(const Event<double>& event,
                                                                 const CSys<double>& plane,
                                                                 const Vec2<double>& uv,
                                                                 double step, double depth) {
  // A step of no length (a view that answers no scale) has no nodes.
  if (!(step > 0) || !std::isfinite(step)) return nullptr;
  // With step 0.5, uv (2.6, -1.4) gives 5.2 and -2.8, hence indices 5 and -3 and a node at 2.5
  // along x and -1.5 along y from the plane origin.
  const double ri = std::round(uv.x / step);
  const double rj = std::round(uv.y / step);
  if (!FitsIndex(ri) || !FitsIndex(rj)) return nullptr;
  const Vec3<double> p = plane.origin + plane.xAxis * (ri * step) + plane.yAxis * (rj * step);
  Vec2<double> s{0, 0};
  ProjectToScreen(event, s, p);
  const Vec2<double> d = s - event.GetPlanePos();
  auto* pick = new GridConstrEventPick(kGridPickKind, p, plane.zAxis,
                                       std::sqrt(d.x * d.x + d.y * d.y), depth);
  // Converting a double outside the int32 range is undefined, so these casts depend on the
  // FitsIndex test above.
  pick->i = static_cast<std::int32_t>(ri);
  pick->j = static_cast<std::int32_t>(rj);
  pick->step = step;
  return pick;
}
