#include "element/ScreenPick.h"

#include <algorithm>
#include <cmath>

#include "element/Constr.h"
#include "element/Event.h"
#include "element/EventPick.h"
#include "element/Ucs.h"
#include "geom/CSys.h"
#include "geom/ViewAxis.h"
#include "geom/Vpt.h"

namespace {

// Distance of a point from the UCS plane that still counts as on it, model
// units (in the frame's Z units).
constexpr double kOnPlaneSlack = 1e-10;
// A ray origin closer than this to the eye gives no radius scale.
constexpr double kEyeSlack = 1e-10;
// Plane angles within 0.001 rad of 0, pi and pi/2.
constexpr double kParallelBelow = 0.001;
constexpr double kParallelAbove = 3.1405926535897932;
constexpr double kPerpendicularFrom = 1.5697963267948967;
constexpr double kPerpendicularTo = 1.5717963267948964;

// The view frame; the world frame for an event without a viewport.
CSys<double> ViewFrame(const Event<double>& event) {
  const Vpt<double>* vpt = event.GetViewport();
  return vpt != nullptr ? vpt->GetViewPlane() : CSys<double>();
}

std::int32_t AxisRelation(const Vec3<double>& zv, const Vec3<double>& zf) {
  const double lengths = Length(zv) * Length(zf);
  if (lengths == 0) return 1;
  const double a = std::acos(std::clamp(Dot(zv, zf) / lengths, -1.0, 1.0));
  if (a < kParallelBelow || a > kParallelAbove) return 1;
  if (a > kPerpendicularFrom && a < kPerpendicularTo) return 0;
  return 2;
}

// The UCS the event's constraint binds, else null.
const Ucs<double>* BoundUcs(const Event<double>& event) {
  const Constr<double>* c = event.constraint.Get();
  return c != nullptr && c->IsUcs() ? c->GetUcs() : nullptr;
}

// Where the line from the eye e through p meets the plane of frame f.
void WorkPlanePoint(const CSys<double>& f, const Vec3<double>& e, Vec2<double>& out,
                    const Vec3<double>& p) {
  const double along = Dot(p - e, f.zAxis);
  const Vec3<double> r = along != 0 ? e + (p - e) * (Dot(f.origin - e, f.zAxis) / along) : f.origin;
  out.x = Dot(r - f.origin, f.xAxis);
  out.y = Dot(r - f.origin, f.yAxis);
}

// ProjectToScreen in view type view with frame f, for every view but 6.
void FramePoint(std::int32_t view, const CSys<double>& f, Vec2<double>& out,
                const Vec3<double>& p) {
  if (view >= 0 && view <= 5) {
    out = AxisViewCoords(view, p - f.origin);
    return;
  }
  // View 7, and views the viewport does not classify.
  out.x = Dot(p - f.origin, f.xAxis);
  out.y = Dot(p - f.origin, f.yAxis);
}

}  // namespace

void ProjectToScreen(const Event<double>& event, Vec2<double>& out, const Vec3<double>& p) {
  const std::int32_t view = event.viewType;
  if (view == 6) {
    ProjectToWorkPlane(event, out, p);
    return;
  }
  FramePoint(view, ViewFrame(event), out, p);
}

void ProjectToWorkPlane(const Event<double>& event, Vec2<double>& out, const Vec3<double>& p) {
  const CSys<double> f = ViewFrame(event);
  WorkPlanePoint(f, event.GetEyePos(), out, p);
}

PickView::PickView(const Event<double>& event)
    : view(event.viewType),
      frame(ViewFrame(event)),
      eye(event.GetEyePos()),
      cursor(event.GetPlanePos()),
      onUcs(BoundUcs(event) != nullptr) {}

void PickView::Project(Vec2<double>& out, const Vec3<double>& p) const {
  if (view == 6)
    WorkPlanePoint(frame, eye, out, p);
  else
    FramePoint(view, frame, out, p);
}

void PickView::Measures(const Vec3<double>& p, double& scrDist, double& depth) const {
  Vec2<double> s{0, 0};
  Project(s, p);
  scrDist = Length(cursor - s);
  depth = onUcs ? 0.0 : Length(p - eye);
}

bool CheckPickRadius(const Event<double>& event, const Vec3<double>& p, const Vec2<double>& s,
                     double radius) {
  if (Length(s - event.GetPlanePos()) > radius) return false;
  const Ucs<double>* ucs = BoundUcs(event);
  if (ucs == nullptr) return true;
  const CSys<double> u = ucs->GetCSys();
  if (event.viewType >= 0 && event.viewType <= 5)
    return AxisRelation(ViewFrame(event).zAxis, u.zAxis) != 0;
  const double zz = Dot(u.zAxis, u.zAxis);
  return zz == 0 || std::fabs(Dot(p - u.origin, u.zAxis)) / zz <= kOnPlaneSlack;
}

void PickMeasures(const Event<double>& event, const Vec3<double>& p, double& scrDist,
                  double& depth) {
  PickView(event).Measures(p, scrDist, depth);
}

GeomEventPick* MakeGeomEventPick(const Event<double>& event, GeomPick* g, std::int32_t flags,
                                 const Vec3<double>& p, const Vec3<double>* normal) {
  return MakeGeomEventPick(PickView(event), g, flags, p, normal);
}

GeomEventPick* MakeGeomEventPick(const PickView& view, GeomPick* g, std::int32_t flags,
                                 const Vec3<double>& p, const Vec3<double>* normal) {
  double scrDist = 0, depth = 0;
  view.Measures(p, scrDist, depth);
  auto* pick = new GeomEventPick(flags, p, normal != nullptr ? *normal : Vec3<double>{0, 0, 0},
                                 scrDist, depth);
  pick->geomPick.Set(g);
  return pick;
}

std::int32_t PlaneRelation(const Vpt<double>& vpt, const CSys<double>& frame) {
  return AxisRelation(vpt.GetViewPlane().zAxis, frame.zAxis);
}

double PickRadiusAt(const Event<double>& event, const Vec3<double>& centre, double radius) {
  if (event.viewType != 6 && event.viewType != 7) return radius;
  const Vec3<double> eye = event.GetEyePos();
  const double fromOrigin = Length(eye - event.GetPickRay().origin);
  if (!(fromOrigin > kEyeSlack)) return radius;
  const double scaled = radius * (Length(eye - centre) / fromOrigin);
  return std::isfinite(scaled) ? scaled : radius;
}
