#include "scene/BUcs.h"

#include <climits>
#include <cmath>

#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "geom/Solvers.h"
#include "geom/ViewAxis.h"

void BUcs::BuildMembers() {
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

bool AxisBranch(std::int32_t view, std::int32_t own) {
  return view == own && IsAxisView(view);
}

double& Coord(Vec3<double>& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Halves away from zero; the int32 limits past them, 0 for no number.
std::int32_t SaturatedIndex(double r) {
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
    const int axis = view == -1 ? 2 : view % 3;
    Coord(out, axis) = AxisCoord(frame.origin, axis);
    return;
  }
  IntersectRayPlane(frame, out, ray);
}

void BUcs::ToPlane2D(Vec2<double>& out, const BRay3<double>& ray, std::int32_t view) const {
  if (AxisBranch(view, viewIndex)) {
    out = AxisViewCoords(view, ray.origin - frame.origin);
    return;
  }
  const Vec3<double>& o = ray.origin;
  const Vec3<double>& d = ray.direction;
  const double dz = Dot(d, frame.zAxis);
  const Vec3<double> hit =
      dz != 0 ? o + d * (Dot(frame.origin - o, frame.zAxis) / dz) : Vec3<double>{0, 0, 0};
  out = frame.PlanePoint(hit);
}

Vec2<std::int32_t> BUcs::RoundToGrid(Vec2<double>& uv, double step) {
  if (step == 0) return {0, 0};
  // Rounded in double: a tiny step or a far cursor leaves the int32 range,
  // and the point must still be the node's.
  const double i = std::round(uv.x / step);
  const double j = std::round(uv.y / step);
  uv = {i * step, j * step};
  return {SaturatedIndex(i), SaturatedIndex(j)};
}

Vec2<std::int32_t> BUcs::ToPlaneGrid(Vec3<double>& out, const BRay3<double>& ray,
                                     std::int32_t view, double step) const {
  Vec2<double> uv;
  ToPlane2D(uv, ray, view);
  const Vec2<std::int32_t> ij = RoundToGrid(uv, step);
  out = frame.origin + frame.xAxis * uv.x + frame.yAxis * uv.y;
  return ij;
}

Vec2<std::int32_t> BUcs::ToPlaneGrid2D(Vec2<double>& out, const BRay3<double>& ray,
                                       std::int32_t view, double step) const {
  ToPlane2D(out, ray, view);
  return RoundToGrid(out, step);
}
