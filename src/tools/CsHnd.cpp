/*
 * Draws and drags the three kinds of leg a drawing sub-tool offers, turning cursor positions into
 * changes of the tool's plane, ray and depth. A drag that moves the origin, the direction or the
 * plane ends in a change mark on "ToolRayCs", from which the tool rebuilds its frame. The depth
 * leg writes a number instead and places itself from it. The event must be snapped before a drag,
 * since point and plane drags read its snapped position. Glyph sizes are pixels, turned into world
 * lengths when drawn.
 */
#include "tools/CsHnd.h"

#include <cmath>
#include <numbers>

#include "element/EventSnaps.h"
#include "element/ScreenPick.h"
#include "scene/BEvent.h"
#include "scene/BUcs.h"
#include "scene/Viewport.h"
#include "tools/CsTool.h"

namespace {

bool IsAxisViewType(std::int32_t view) {
  return view >= 0 && view <= 5;
}

// The world size of one pixel: at p in the views that have a depth, the
// view's own in the axis views and wherever the view answers none there.
double PixelAt(const Vpt<double>& vpt, const Vec3<double>& p) {
  double u;
  if (!IsAxisViewType(vpt.GetViewType()) && vpt.GetPixelSizeAt(u, p)) return u;
  return vpt.GetPixelSize();
}

// Calls f on every live leg of the tool's enumeration.
template <class F>
void ForEveryLeg(CsTool& tool, F&& f) {
  HndLegLink link;
  PickState state{};
  // An empty slot yields an empty link and the walk goes on; only a false from NextPick ends it.
  while (tool.NextPick(link, state, 0))
    if (HndLeg* leg = link.Get()) f(*leg);
}

// The segment across the handle box of the plane, raised by lift along the
// plane's unit normal; false while the box is empty.
bool DrawBoxTrace(const CsTool& tool, Vpt<double>& vpt, int style, double lift) {
  const Box2<double>& box = tool.handleBox;
  if (!box.valid) return false;
  const CSys<double> p = tool.WorkUcs().GetCSys();
  const double nl = Length(p.zAxis);
  const Vec3<double> up = nl > 0 ? p.zAxis * (lift / nl) : Vec3<double>{0, 0, 0};
  // The box is in plane coordinates, so its corners are carried into the world along the plane's
  // axes.
  const Vec3<double> a = p.origin + p.xAxis * box.min.x + p.yAxis * box.min.y + up;
  const Vec3<double> b = p.origin + p.xAxis * box.max.x + p.yAxis * box.max.y + up;
  vpt.DrawLine3D(a, b, style);
  return true;
}

}  // namespace

BUcs* CsHnd::GetUcs() const {
  return &tool->WorkUcs();
}

bool CsHnd::Draw(Vpt<double>& vpt, int style) {
  CSys<double> f;
  if (visible == 0 || !tool->GetFrame(f)) return false;
  const Vec3<double> x = Unit(f.xAxis), y = Unit(f.yAxis);
  // Scaling by the pixel's world size keeps the glyph the same size on screen: at 0.5 units per
  // pixel an 8 pixel half-length reaches 4 units to each side.
  const double u = PixelAt(vpt, position);
  const Vec3<double>& p = position;
  auto line = [&](const Vec3<double>& along, double half, const Vec3<double>& shift) {
    vpt.DrawLine3D(p + shift - along * (half * u), p + shift + along * (half * u), style);
  };
  const Vec3<double> none{0, 0, 0};
  // The order of the tests decides, not the bit values: a leg with both kTickY and kCross draws
  // the cross.
  if ((flags & kCross) != 0) {
    line(x, kCrossPix, none);
    line(y, kCrossPix, none);
  } else if ((flags & kDoubleX) != 0) {
    line(x, kCrossPix, y * (kDoublePix * u));
    line(x, kCrossPix, y * (-kDoublePix * u));
  } else if ((flags & kDoubleY) != 0) {
    line(y, kCrossPix, x * (kDoublePix * u));
    line(y, kCrossPix, x * (-kDoublePix * u));
  } else if ((flags & kTickY) != 0) {
    line(y, kTickPix, none);
  } else if ((flags & kTickX) != 0) {
    line(x, kTickPix, none);
  } else {
    vpt.DrawPoint3D(p, kPointMarker, style);
  }
  return true;
}

void CsHnd::DragTo(BEvent& event) {
  const Vec3<double> s = event.GetSnapPos();
  // Measured before the base drag and the projection below, while position is still the old place;
  // the other legs are shifted by it.
  const Vec3<double> delta = s - position;
  HndLeg::DragTo(event);
  // Along the plane normal onto the working plane.
  const BUcs& plane = tool->WorkUcs();
  Vec3<double> q = s;
  plane.ToPlane(q, BRay3<double>{s, plane.GetCSys().zAxis}, event.viewType);
  if (Length(q - s) > kOnPlane) position = q;
  if (!IsOrigin() && (flags & kMoveAll) == 0) {
    // An ordinary point stops here unless both direction bits are set; one bit alone does nothing.
    if ((flags & (kDirA | kDirB)) != (kDirA | kDirB)) return;
    HndLegLink link;
    PickState state{};
    while (tool->NextPick(link, state, 0)) {
      const HndLeg* first = link.Get();
      // Empty slots are passed over, so the direction runs from the dragged point to the first leg
      // that exists.
      if (first == nullptr) continue;
      tool->SetDirection(Unit(first->position - position));
      return;
    }
    return;
  }
  ForEveryLeg(*tool, [&](HndLeg& leg) {
    if (&leg != this) leg.position += delta;
  });
  // A second pass, because the origin leg may be this one or one just shifted; by now its position
  // is final either way.
  ForEveryLeg(*tool, [&](HndLeg& leg) {
    if (leg.IsPoint() && leg.IsOrigin()) tool->SetOriginPoint(leg.position);
  });
}

DepthHnd::DepthHnd(CsTool& tool, const Vec3<double>& at) : HndLeg(at), tool(&tool) {
  priority = 1;
  // Without a "Depth" tag the link stays empty, and DragTo then skips the write.
  if (Tag* d = tool.MemberTagAt(CsTool::kDepth)) valueLink = TagLink(*d->GetMaster());
}

void DepthHnd::UpdatePos(DepthHnd& leg) {
  CSys<double> f;
  if (!leg.tool->GetFrame(f) || !leg.tool->HasStart()) return;
  const HndLeg* start = leg.tool->GetStartHandle();
  if (start == nullptr) return;
  double depth = 0;
  // With no readable value the leg sits on the start point.
  if (!leg.GetValue(depth)) depth = 0;
  leg.position = start->position + f.zAxis * depth;
  leg.basePosition = leg.position;
}

void DepthHnd::DragTo(BEvent& event) {
  CSys<double> f;
  if (!tool->GetFrame(f) || !tool->HasStart()) return;
  const HndLeg* start = tool->GetStartHandle();
  if (start == nullptr) return;
  const Vec3<double> b = start->position;
  const Vec3<double> z = f.zAxis;
  const double zz = Dot(z, z);
  double depth = 0;
  if (IsAxisViewType(event.viewType)) {
    // Dividing by the squared length gives the depth in multiples of the Z axis, the same measure
    // UpdatePos multiplies by.
    depth = zz != 0 ? Dot(event.GetSnapPos() - b, z) / zz : 0;
  } else {
    // The parameter along z of the point of b + t z nearest the pick ray.
    const BRay3<double> ray = event.GetPickRay();
    const Vec3<double>& d = ray.direction;
    const Vec3<double> w = ray.origin - b;
    const double dd = Dot(d, d), zd = Dot(z, d);
    // Zero when the ray runs parallel to Z, where no nearest point is singled out and the depth
    // becomes 0. With b at the origin, z (0,0,1), a ray from (5,0,3) along (-1,0,0) gives den 1
    // and depth 3.
    const double den = zz * dd - zd * zd;
    depth = den != 0 ? (Dot(z, w) * dd - Dot(d, w) * zd) / den : 0;
  }
  EventSnaps<double>* snaps = event.snaps.Get();
  if (snaps != nullptr && snaps->Best().Get() != nullptr)
    event.SnapToGrid(depth, tool->WorkUcs().GetCSys());
  if (valueLink.Get() != nullptr) SetValue(ClampToRange(*this, depth));
  // Placed from the stored value, not from the cursor, so a depth held at its limit leaves the
  // handle at that limit.
  UpdatePos(*this);
}

bool DepthHnd::Draw(Vpt<double>& vpt, int style) {
  CSys<double> f;
  if (!tool->GetFrame(f)) return false;
  const std::int32_t relation = PlaneRelation(vpt, tool->WorkUcs().GetCSys());
  if (IsHidden(relation)) return false;
  // In a view with relation 0, where OriginHnd draws the plane's trace, this leg is the same
  // segment raised by the depth.
  if (relation == 0) return DrawBoxTrace(*tool, vpt, style, tool->GetDepth());
  const double u = PixelAt(vpt, position);
  const Vec3<double> x = Unit(f.xAxis) * (kDiamondPix * u);
  const Vec3<double> y = Unit(f.yAxis) * (kDiamondPix * u);
  const Vec3<double>& p = position;
  const Vec3<double> corners[4] = {p + x, p + y, p - x, p - y};
  for (int i = 0; i < 4; ++i) vpt.DrawLine3D(corners[i], corners[(i + 1) % 4], style);
  const double zz = Dot(f.zAxis, f.zAxis);
  // Taking away the part of p along Z drops it onto the plane through the frame origin.
  const Vec3<double> foot = zz != 0 ? p - f.zAxis * (Dot(p - f.origin, f.zAxis) / zz) : p;
  vpt.DrawLine3D(p, foot, kFootStyle);
  return true;
}

bool DepthHnd::DrawDepth(DepthHnd& leg, Vpt<double>& vpt) {
  auto* view = dynamic_cast<Viewport*>(&vpt);
  if (view == nullptr || !leg.tool->HasStart()) return false;
  const HndLeg* start = leg.tool->GetStartHandle();
  return start != nullptr && view->DrawDistance(start->position, leg.position);
}

bool OriginHnd::Draw(Vpt<double>& vpt, int style) {
  if (visible == 0 || PlaneRelation(vpt, tool->WorkUcs().GetCSys()) != 0) return false;
  return DrawBoxTrace(*tool, vpt, style, 0);
}

void OriginHnd::DragTo(BEvent& event) {
  BUcs& plane = tool->WorkUcs();
  const Vec3<double> n = plane.frame.zAxis;
  const Vec3<double> cam = event.GetViewFrame().zAxis;
  const double nl = Length(n), cl = Length(cam);
  if (nl == 0 || cl == 0) return;
  // Seen face-on the cursor cannot tell a distance along the normal.
  const double c = Dot(n, cam) / (nl * cl);
  // Rounding can push the cosine just past 1, where acos gives NaN; the test below would then be
  // false and let the drag through.
  const double angle = std::acos(c < -1 ? -1 : (c > 1 ? 1 : c));
  if (angle < kFaceOnAngle || angle > std::numbers::pi - kFaceOnAngle) return;
  // In multiples of n: with n of length 2 and the cursor 6 units up, the dot product is 12, dist
  // is 3 and delta is 6 units long.
  double dist = Dot(event.GetSnapPos() - plane.frame.origin, n) / (nl * nl);
  event.SnapToGrid(dist, plane.GetCSys());
  if (dist == 0) return;
  const Vec3<double> delta = n * dist;
  ForEveryLeg(*tool, [&](HndLeg& leg) {
    // Legs with a place of their own move with the plane. A leg that follows a value has its
    // number lowered instead: depth 5 with dist 2 becomes 3, which leaves the top where it was
    // unless the range holds it.
    if (!leg.FollowsValue()) {
      leg.position += delta;
      leg.basePosition += delta;
      return;
    }
    double v;
    if (leg.valueLink.Get() != nullptr && leg.GetValue(v))
      leg.SetValue(ClampToRange(leg, v - dist));
  });
  plane.frame.origin += delta;
  // UpdateFrame looks at the mark of the ray, not of the plane, so without this the cached frame
  // would stay at the old origin.
  tool->MemberTagAt(CsTool::kToolRayCs)->SetChanged();
}
