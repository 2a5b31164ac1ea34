/*
 * Keeps the working plane in step with the view, the active object or the face under the cursor,
 * and projects cursor rays onto it. Update chooses the source by mode; in automatic mode a pick is
 * stored first, and FrameFromPick then derives the frame from it and CornerPoint. The frame and
 * view index belong together: the index decides whether a ray is projected along a world axis or
 * intersected with the frame's plane. The grid operations round the resulting plane coordinates,
 * and the static variants do the same for a frame the caller brings.
 */
#include "scene/BUcs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "cell/CellEnums.h"
#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "geom/Solvers.h"
#include "geom/ViewAxis.h"
#include "scene/UcsScene.h"

void BUcs::BuildMembers() {
  // The count is taken before anything is added, so an empty UCS passes both tests and gets its
  // members in order, the base ones first.
  const std::int32_t n = GetMemberCount();
  if (n == 0) AddMembers();
  if (n <= 1) AddPolMember();
}

void BUcs::AddPolMember() {
  AddMember(ucsPol, "UcsPol", new IntCell(0));
}

void BUcs::ResetPol() {
  if (ucsPol == nullptr) return;
  if (auto* v = static_cast<IntCell*>(ucsPol->EditValue())) v->Set(0);
}

void BUcs::ResetDefaults() {
  ResetPol();
  Ucs<double>::ResetDefaults();
}

void BUcs::CopyFrom(const Cell& source) {
  if (&source == this) return;
  HCell::CopyFrom(source);
  // A source of another kind has still handed over its members above; only the pick, view index
  // and frame need a BUcs.
  const auto* other = KindCast<BUcs>(&source, kClassId);
  if (other == nullptr) return;
  if (const EventPick* p = other->pick.Get()) pick.Set(p->Clone());
  viewIndex = other->viewIndex;
  frame = other->frame;
}

void BUcs::CopyValues(const Cell& source) {
  if (&source == this) return;
  HCell::CopyValues(source);
  CopyFrom(source);
}

void BUcs::ClearChangedRec() {
  HCell::ClearChangedRec();
}

namespace {

// Equality alone is not enough: 6 against 6 or -1 against -1 names no axis view, and the frame's
// plane may be tilted there.
bool AxisBranch(std::int32_t view, std::int32_t own) {
  return view == own && IsAxisView(view);
}

double& Coord(Vec3<double>& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Halves away from zero; the int32 limits past them, 0 for no number.
std::int32_t SaturatedIndex(double r) {
  // Casting a NaN or an out-of-range double to int32 is undefined, so these tests come before the
  // cast. The cast itself truncates, which is why r must arrive already rounded, as RoundToGrid
  // passes it.
  if (std::isnan(r)) return 0;
  if (r >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (r <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<std::int32_t>(r);
}

}  // namespace

void BUcs::ToPlane(Vec3<double>& out, const BRay3<double>& ray, std::int32_t view) const {
  // A UCS bound to no view replaces z, like the views looking along it.
  if (AxisBranch(view, viewIndex) || (view == -1 && viewIndex == -1)) {
    out = ray.origin;
    // Opposite views share an axis: 0 and 3 give x, 1 and 4 y, 2 and 5 z. In view 4, for example,
    // only y is replaced by the frame origin's.
    const int axis = view == -1 ? 2 : view % 3;
    Coord(out, axis) = AxisCoord(frame.origin, axis);
    return;
  }
  IntersectRayPlane(frame, out, ray);
}

void BUcs::PlaneCoords(Vec2<double>& out, const CSys<double>& f, std::int32_t own,
                       const BRay3<double>& ray, std::int32_t view) {
  if (AxisBranch(view, own)) {
    out = AxisViewCoords(view, ray.origin - f.origin);
    return;
  }
  const Vec3<double>& o = ray.origin;
  const Vec3<double>& d = ray.direction;
  // Solves the plane equation for the ray parameter. From (2, 3, 10) along (0, 0, -2) to the plane
  // z = 0, dz is -2 and the parameter -10 / -2 = 5, so the hit is (2, 3, 0). The parameter may be
  // negative, so a plane behind the ray origin is hit too.
  const double dz = Dot(d, f.zAxis);
  const Vec3<double> hit =
      dz != 0 ? o + d * (Dot(f.origin - o, f.zAxis) / dz) : Vec3<double>{0, 0, 0};
  out = f.PlanePoint(hit);
}

void BUcs::ToPlane2D(Vec2<double>& out, const BRay3<double>& ray, std::int32_t view) const {
  PlaneCoords(out, frame, viewIndex, ray, view);
}

Vec2<std::int32_t> BUcs::RoundToGrid(Vec2<double>& uv, double step) {
  // The negated comparison also refuses a NaN step, which step <= 0 would let through.
  if (!(step > 0) || !std::isfinite(step)) return {0, 0};
  // Rounded in double: a tiny step or a far cursor leaves the int32 range,
  // and the point must still be the node's.
  const double i = std::round(uv.x / step);
  const double j = std::round(uv.y / step);
  // With step 10, (14, -25) becomes the node (10, -30) with indices (1, -3).
  uv = {i * step, j * step};
  return {SaturatedIndex(i), SaturatedIndex(j)};
}

Vec2<std::int32_t> BUcs::PlaneGrid(Vec3<double>& out, const CSys<double>& f, std::int32_t own,
                                   const BRay3<double>& ray, std::int32_t view, double step) {
  Vec2<double> uv;
  PlaneCoords(uv, f, own, ray, view);
  const Vec2<std::int32_t> ij = RoundToGrid(uv, step);
  // The point is rebuilt from the plane coordinates, so it lies on f's plane whichever branch
  // PlaneCoords took. With a refused step this is the unrounded projection.
  out = f.origin + f.xAxis * uv.x + f.yAxis * uv.y;
  return ij;
}

Vec2<std::int32_t> BUcs::ToPlaneGrid(Vec3<double>& out, const BRay3<double>& ray,
                                     std::int32_t view, double step) const {
  return PlaneGrid(out, frame, viewIndex, ray, view, step);
}

Vec2<std::int32_t> BUcs::ToPlaneGrid2D(Vec2<double>& out, const BRay3<double>& ray,
                                       std::int32_t view, double step) const {
  ToPlane2D(out, ray, view);
  return RoundToGrid(out, step);
}

std::int32_t BUcs::GetUcsType() const {
  const Tag* t = UcsTypeTag();
  const auto* v = t != nullptr ? static_cast<const ec_UcsType*>(t->GetValue()) : nullptr;
  return v != nullptr ? v->Get() : -1;
}

void BUcs::SetUcsType(std::int32_t type) {
  Tag* t = UcsTypeTag();
  if (auto* v = t != nullptr ? static_cast<ec_UcsType*>(t->GetValue()) : nullptr)
    *v->ValuePtr() = type;
}

namespace {

constexpr double kPi = std::numbers::pi;

bool SameFrame(const CSys<double>& a, const CSys<double>& b) {
  return a.xAxis == b.xAxis && a.yAxis == b.yAxis && a.zAxis == b.zAxis && a.origin == b.origin;
}

// The angle between two directions; -1 when either has no length.
double AngleBetween(const Vec3<double>& a, const Vec3<double>& b) {
  const double l = Length(a) * Length(b);
  if (l == 0) return -1;
  // Rounding can push the quotient of parallel vectors just past 1, where acos would give NaN.
  return std::acos(std::clamp(Dot(a, b) / l, -1.0, 1.0));
}

// The world axis along v's largest absolute component (x, then y, then z;
// a later one only when strictly larger), signed like it.
Vec3<double> DominantAxis(const Vec3<double>& v) {
  int k = 0;
  double m = std::fabs(v.x);
  if (std::fabs(v.y) > m) {
    k = 1;
    m = std::fabs(v.y);
  }
  if (std::fabs(v.z) > m) k = 2;
  const double c = AxisCoord(v, k) < 0 ? -1.0 : 1.0;
  return {k == 0 ? c : 0.0, k == 1 ? c : 0.0, k == 2 ? c : 0.0};
}

// Nearly parallel axes make no frame.
constexpr double kFrameAxisSlack = 0.001;

// A vector of no length counts as not tilted, because AngleBetween answers -1 for it.
bool Tilted(const Vec3<double>& n, const Vec3<double>& h) {
  const double a = AngleBetween(n, h);
  return a > kFrameAxisSlack && a < kPi - kFrameAxisSlack;
}

// The normal is kept exactly and up only steers Y. For normal (0, 0, 1) and up (0, 1, 0), X is
// (-1, 0, 0) and Y (0, 1, 0), which keeps Z = Y x X.
bool FrameFromNormalAndUp(CSys<double>& f, const Vec3<double>& o, const Vec3<double>& n,
                          const Vec3<double>& up) {
  const Vec3<double> z = Unit(n);
  const Vec3<double> x = Cross(z, up);
  if (Length(x) <= kFrameAxisSlack) return false;
  f = CSys<double>(Unit(x), Unit(Cross(Unit(x), z)), z, o);
  return true;
}

// The counterpart that steers X: normal (0, 0, 1) with right (1, 0, 0) gives Y (0, -1, 0) and X
// (1, 0, 0), again with Z = Y x X.
bool FrameFromNormalAndRight(CSys<double>& f, const Vec3<double>& o, const Vec3<double>& n,
                             const Vec3<double>& right) {
  const Vec3<double> z = Unit(n);
  const Vec3<double> y = Cross(right, z);
  if (Length(y) <= kFrameAxisSlack) return false;
  f = CSys<double>(Unit(Cross(z, Unit(y))), Unit(y), z, o);
  return true;
}

}  // namespace

void BUcs::Update(UcsScene& scene) {
  const std::int32_t m = scene.UcsMode();
  if (m == 0) {
    if (auto* v = static_cast<ec_UcsType*>(UcsTypeTag()->EditValue())) *v->ValuePtr() = 0;
    if (scene.IsFreeChoice()) FromView(scene);
    return;
  }
  if (m == 1) {
    UpdateAuto(scene);
  } else if (m == 2) {
    SetUcsType(3);
    // The frame itself stays fixed; only its index falls back to 1 once it differs in any
    // component from the current view-plane frame.
    if (!SameFrame(scene.GetViewPlaneFrame(), frame)) viewIndex = 1;
  } else {
    return;
  }
  // Reached in modes 1 and 2 even when the update left the frame alone, so the views are then
  // aligned to the old frame.
  scene.AlignViews(frame, viewIndex);
}

void BUcs::FromView(UcsScene& scene) {
  const Vpt<double>* vpt = scene.EventViewport();
  if (vpt == nullptr) return;
  const std::int32_t t = vpt->GetViewType();
  const CSys<double> f = scene.GetViewPlaneFrame();
  if (!IsAxisView(t))
    SetFrame(f, 1);
  else
    SetFrame(scene.ViewPlaneCSys(f, 1, t), t);
}

void BUcs::UpdateAuto(UcsScene& scene) {
  const Vpt<double>* vpt = scene.EventViewport();
  if (vpt == nullptr) return;
  const std::int32_t t = vpt->GetViewType();
  // Dropped before any branch is chosen, so a frame from a workplane or an axis view never keeps a
  // pick from an earlier update.
  pick.Clear();
  if (scene.HasActiveWrap()) {
    CSys<double> wp;
    std::int32_t wpView = -1;
    bool defines = false;
    const bool ok = scene.GetActiveWorkplane(wp, wpView, defines);
    if (defines) {
      // An active object that defines the plane but cannot deliver it leaves type and frame as
      // they were; the view and the cursor are not tried instead.
      if (!ok) return;
      SetUcsType(2);
      if (scene.IsFreeChoice()) SetFrame(wp, wpView);
      return;
    }
  }
  SetUcsType(1);
  // The type is already updated here, but while the choice is not free the frame must hold still.
  if (!scene.IsFreeChoice()) return;
  if (IsAxisView(t)) {
    SetFrame(AxisViewPlane(t), t);
    return;
  }
  if (!PickUnderCursor(scene)) {
    SetFrame(AxisViewPlane(1), 1);
    return;
  }
  CSys<double> f;
  // A pick that yields no frame keeps the previous one. Index 6 is no axis view, so later rays are
  // intersected with the picked plane.
  if (FrameFromPick(scene, f)) SetFrame(f, 6);
}

bool BUcs::PickUnderCursor(UcsScene& scene) {
  pick.Set(scene.PickUnderCursor());
  return pick.Get() != nullptr;
}

bool BUcs::CornerPoint(UcsScene& scene, std::int32_t corner, Vec3<double>& out) const {
  const EventPick* p = pick.Get();
  const Vpt<double>* vpt = scene.EventViewport();
  if (p == nullptr || vpt == nullptr) return false;
  DynamicArray<Vec3<double>> world;
  if (!scene.PickedFacePoints(*p, world)) return false;
  const CSys<double> plane = vpt->GetViewPlane();
  DynamicArray<Vec2<double>> uv;
  // Index k must mean the same point in uv and world, because the answer is looked up in world; a
  // failed Add therefore ends the search.
  for (std::int32_t k = 0; k < world.GetCount(); ++k)
    if (!uv.Add(plane.PlanePoint(world[k]))) return false;
  // Wraps any integer into 0 to 3, negative ones included: -1 becomes 3 and 5 becomes 1.
  const std::int32_t at = NearestToBoxCorner(uv, ((corner % 4) + 4) % 4);
  if (at < 0) return false;
  out = world[at];
  return true;
}

std::int32_t BUcs::NearestToBoxCorner(const DynamicArray<Vec2<double>>& points,
                                      std::int32_t corner) {
  const std::int32_t n = points.GetCount();
  if (n <= 1) return n - 1;
  Vec2<double> lo = points[0], hi = points[0];
  for (std::int32_t k = 1; k < n; ++k) {
    lo = {std::min(lo.x, points[k].x), std::min(lo.y, points[k].y)};
    hi = {std::max(hi.x, points[k].x), std::max(hi.y, points[k].y)};
  }
  // The box corner need not be one of the points. For (0, 0), (4, 1), (3, 5) and corner 2 it is
  // (4, 5); the squared distances are 41, 16 and 1, so index 2 wins.
  const Vec2<double> c{corner == 1 || corner == 2 ? hi.x : lo.x, corner >= 2 ? hi.y : lo.y};
  std::int32_t best = 0;
  double bestD = 0;
  for (std::int32_t k = 0; k < n; ++k) {
    const Vec2<double> d = points[k] - c;
    const double dd = d.x * d.x + d.y * d.y;
    if (k == 0 || dd < bestD) {
      best = k;
      bestD = dd;
    }
  }
  return best;
}

bool BUcs::FrameFromPick(UcsScene& scene, CSys<double>& out) const {
  const EventPick* p = pick.Get();
  const Vpt<double>* vpt = scene.EventViewport();
  if (p == nullptr || vpt == nullptr || !p->HasGeomPick()) return false;
  Vec3<double> o;
  if (!CornerPoint(scene, scene.AutoCorner(), o)) return false;
  const CSys<double> view = vpt->GetViewPlane();
  const Vec3<double>& n = p->normal;
  Vec3<double> d;
  if (scene.PickedEdgeDirection(*p, d)) {
    const double a = AngleBetween(view.xAxis, d);
    const double b = AngleBetween(view.yAxis, d);
    const Vec3<double> z = Unit(n);
    // An edge has no preferred sense, so its deviation from a screen axis is the smaller of the
    // angle and its supplement. At 170 degrees from X and 80 from Y the deviations are 10 and 80:
    // the edge becomes the X axis, reversed so that it points the screen's way.
    if (std::min(a, kPi - a) < std::min(b, kPi - b)) {
      const Vec3<double> x = Unit(a > kPi / 2 ? d * -1.0 : d);
      out = CSys<double>(x, Unit(Cross(x, z)), z, o);
    } else {
      const Vec3<double> y = Unit(b > kPi / 2 ? d * -1.0 : d);
      out = CSys<double>(Unit(Cross(z, y)), y, z, o);
    }
    return true;
  }
  const Vec3<double> up = DominantAxis(view.yAxis);
  // Up is useless when the normal runs along it, as on a face seen edge-on from below or above, so
  // the view's right axis is tried next.
  if (Tilted(n, up)) return FrameFromNormalAndUp(out, o, n, up);
  const Vec3<double> right = DominantAxis(view.xAxis);
  if (Tilted(n, right)) return FrameFromNormalAndRight(out, o, n, right);
  return false;
}

void BUcs::Draw(Vpt<double>& vpt) const {
  const std::int32_t q = GetUcsType();
  if (q < 1 || q > 3) return;
  // Each type has its own pair of tints: type 1 uses 0 and 1, type 2 uses 2 and 3, type 3 uses 4
  // and 5.
  const int light = 2 * (q - 1), dark = light + 1;
  const Box2<double> box = vpt.GetScreenBox();
  const double scale = vpt.GetPixelScaleAt(frame.origin);
  // A view that answers no scale would tint from infinity.
  if (!(scale > 0) || !std::isfinite(scale)) return;
  const double s = ((box.max.x - box.min.x) + (box.max.y - box.min.y)) / scale;
  // A positive but tiny scale can still overflow the division to infinity.
  if (!std::isfinite(s)) return;
  const Vec3<double>& o = frame.origin;
  const Vec3<double> x = frame.xAxis * s, y = frame.yAxis * s;
  // Light goes to the quadrants where X and Y have the same sign, dark to the other two, so
  // neighbours differ and both axes show as edges.
  vpt.DrawUcsQuad(o, o + x, o + x + y, o + y, light);
  vpt.DrawUcsQuad(o - x - y, o - y, o, o - x, light);
  vpt.DrawUcsQuad(o - x, o, o + y, o - x + y, dark);
  vpt.DrawUcsQuad(o - y, o + x - y, o + x, o, dark);
}
