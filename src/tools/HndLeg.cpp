/*
 * Moves, edits, labels and picks the handles of a sub-tool. StartDrag records the position and the
 * linked number; DragTo then places the leg at the snapped point, while DragValue computes a new
 * number from that recorded start and the total travel, so rounding does not build up between
 * events. The number lives in a linked cell, reached by GetValue and SetValue through links that
 * may be dead. Pick tries the grip radius first and falls back to the nearest leg.
 */
#include "tools/HndLeg.h"

#include <cmath>
#include <numbers>

#include "base/DynamicString.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "element/ScreenPick.h"
#include "options/SnapOpt.h"
#include "options/ValType.h"
#include "scene/BEvent.h"
#include "scene/BUcs.h"
#include "scene/Focus.h"
#include "tools/BTool.h"

namespace {

constexpr double kDegPerRad = 180 / std::numbers::pi;

// Keeps the label text within its fixed buffer and the drag steps at 1e-15 or above: -2 becomes 0
// and 20 becomes 15.
std::int32_t ClampPrecision(std::int32_t p) {
  return p < 0 ? 0 : (p > kMaxPrecision ? kMaxPrecision : p);
}

// For these types the remainder by 3 is the index of the coordinate along the view, so 2 and 5
// both look along z.
bool IsAxisViewType(std::int32_t view) { return view >= 0 && view <= 5; }

// The world distance of p from the line through the ray.
double DistanceToRayLine(const Vec3<double>& p, const BRay3<double>& ray) {
  const Vec3<double> w = p - ray.origin;
  const double dd = Dot(ray.direction, ray.direction);
  if (dd == 0) return Length(w);
  return Length(w - ray.direction * (Dot(w, ray.direction) / dd));
}

// Calls f on every live leg of the tool's enumeration that is not hidden
// for the relation.
template <class F>
void ForShownLegs(BTool& tool, std::int32_t relation, F&& f) {
  // A dead link is passed over without ending the walk; the loop stops when NextPick returns
  // false.
  HndLegLink link;
  PickState state{};
  while (tool.NextPick(link, state, 0)) {
    HndLeg* leg = link.Get();
    if (leg != nullptr && !leg->IsHidden(relation)) f(*leg);
  }
}

}  // namespace

HndLeg::~HndLeg() {
  selfMaster.Release();
  valueTypeLink.Release();
  valueLink.Release();
}

void HndLeg::Reset() {
  Hnd<double>::Reset();
  suppressed = 0;
}

Vec3<double> HndLeg::Normal() const {
  if (IsPoint()) {
    const BUcs* ucs = GetUcs();
    return ucs != nullptr ? ucs->GetCSys().zAxis : Vec3<double>{0, 0, 0};
  }
  const EventPick* p = pick.Get();
  return p != nullptr ? p->normal : Vec3<double>{0, 0, 0};
}

bool HndLeg::Draw(Vpt<double>& vpt, int style) {
  if (visible == 0 || suppressed != 0) return false;
  vpt.DrawPoint3D(position, kLegMarker, style);
  return true;
}

void HndLeg::StartDrag() {
  basePosition = position;
  double v;
  // Without a readable number the earlier start value stays.
  if (GetValue(v)) startValue = v;
}

void HndLeg::DragTo(BEvent& event) {
  visible = 1;
  const Vec3<double> p = event.GetSnapPos();
  const std::int32_t view = event.viewType;
  if (!IsAxisViewType(view)) {
    position = p;
    return;
  }
  // In view type 5 the axis is 2: x and y follow the cursor and z keeps its value.
  const int axis = view % 3;
  for (int c = 0; c < 3; ++c)
    if (c != axis) position[c] = p[c];
}

bool HndLeg::GetValue(double& out) const {
  const Tag* tag = valueLink.Get();
  const Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
  if (const auto* d = KindCast<DblCell>(value, DblCell::kClassId)) {
    out = d->value;
    return true;
  }
  if (const auto* i = KindCast<IntCell>(value, IntCell::kClassId)) {
    out = i->value;
    return true;
  }
  return false;
}

bool HndLeg::SetValue(double v) const {
  Tag* tag = valueLink.Get();
  Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
  if (KindCast<DblCell>(value, DblCell::kClassId) != nullptr) {
    // The number in the cell's own unit: a length is not converted again.
    static_cast<DblCell*>(tag->EditValue())->value = v;
    return true;
  }
  if (KindCast<IntCell>(value, IntCell::kClassId) != nullptr) {
    // Rounded and held to int32; a NaN writes nothing.
    if (std::isnan(v)) return false;
    const double r = std::round(v);
    const double lo = -2147483648.0, hi = 2147483647.0;
    static_cast<IntCell*>(tag->EditValue())->Set(
        static_cast<std::int32_t>(r < lo ? lo : (r > hi ? hi : r)));
    return true;
  }
  return false;
}

const ValType* HndLeg::GetValType() const {
  const Tag* tag = valueTypeLink.Get();
  return KindCast<ValType>(tag != nullptr ? tag->GetValue() : nullptr, ValType::kClassId);
}

// Example for type 0: pixel size 0.1 and sensitivity 5 give sens 0.5, and precision 2 gives a step
// of 0.01. A travel of 3 adds 0.01 * 3 / 0.5 = 0.06, taking a start of 1 to 1.06.
bool HndLeg::DragValue(Event<double>& event) {
  double value;
  if (valueLink.Get() == nullptr || !GetValue(value)) return false;
  const ValType* vt = GetValType();
  const std::int32_t type = vt != nullptr ? vt->IntValue(ValType::kType) : 1;
  const double d = event.GetPlanePos().x - event.GetPressPos().x;
  const double pixel = event.GetPixelSize();
  const double sens = pixel * Focus::SnapInt(SnapOpt::kDeltaSens);
  const std::int32_t weightPrec = ClampPrecision(Focus::SnapInt(SnapOpt::kDeltaWeightPrec));
  const std::int32_t anglePrec = ClampPrecision(Focus::SnapInt(SnapOpt::kDeltaAnglePrec));
  // A sensitivity of 0 or below, or a dead pixel size, gives no increment
  // that means anything: the weighted kinds do not move.
  const bool sensOk = sens > 0 && std::isfinite(sens);
  double b = 0, s = 0;
  switch (type) {
    case 1:
      b = d;
      // A length follows the cursor one to one and is rounded to a step suited to the zoom: with
      // sens 0.3 the step is 0.2, so 1 plus 0.47 becomes 1.4.
      s = NiceStep(sens);
      break;
    case 0:
      if (!sensOk) return false;
      s = std::pow(10.0, -weightPrec);
      b = s * d / sens;
      // For a start of 0 or below, travel to the right goes further negative, so the unsigned
      // label still grows.
      if (!(startValue > 0)) b = -b;
      break;
    case 2:
      if (!sensOk) return false;
      // The precision counts decimals of a degree while the value is in radians; precision 0 steps
      // by one degree, about 0.01745.
      s = std::pow(10.0, -anglePrec) / kDegPerRad;
      b = s * d / sens;
      break;
    default:
      break;
  }
  // Written as a negated comparison so that a NaN increment stops here too, as does an unknown
  // type, whose increment is 0.
  if (!(std::fabs(b) >= kNoIncrement)) return false;
  double v = startValue + b;
  // Rounds the sum and not the increment, so an uneven start also lands on a multiple of the step.
  // Clamping comes afterwards, which lets a limit be reached even when it is no such multiple.
  if (s > 0) v = s * std::round(v / s);
  return SetValue(ClampToRange(*this, v));
}

double HndLeg::NiceStep(double x) {
  if (!(x > 0) || !std::isfinite(x)) return 0;
  const double l = std::log10(x);
  const double k = std::trunc(l);
  // Truncation goes toward zero, so below 1 the fraction is negative and counts down from the
  // power above. For 30 the fraction is 0.477 and the result 20; for 0.03 it is -0.523 from the
  // power 0.1, and the result is 0.02.
  const double f = l - k;
  const double p = std::pow(10.0, k);
  if (l >= 0) {
    if (f < 0.17609125905568124) return p;  // log10 1.5
    if (f < 0.5440680443502757) return 2 * p;  // log10 3.5
    if (f < 0.8750612633917001) return 5 * p;  // log10 7.5
    return 10 * p;
  }
  if (f > -0.12493873660829995) return p;  // log10 0.75
  if (f > -0.4559319556497244) return 0.5 * p;  // log10 0.35
  if (f > -0.8239087409443188) return 0.2 * p;  // log10 0.15
  return 0.1 * p;
}

double HndLeg::ClampToRange(const HndLeg& leg, double v) {
  const ValType* vt = leg.GetValType();
  if (vt == nullptr) return v;
  const std::int32_t range = vt->IntValue(ValType::kRange);
  if (range == -1 || range == 0) return v;
  // With these defaults a one-sided range still holds its open side to the largest finite double.
  double lower = -1.7976931348623157e308, upper = 1.7976931348623157e308;
  if (range == 1) lower = 0;
  if (range == 2) upper = 0;
  if (range == 3) {
    lower = leg.minValue;
    upper = leg.maxValue;
  }
  if (v > upper) return upper;
  return lower > v ? lower : v;
}

void HndLeg::DrawValue(const HndLeg& leg, Vpt<double>& vpt) {
  const ValType* vt = leg.GetValType();
  double v;
  // A value type is required here, whereas DragValue treats a missing one as type 1, which has no
  // label anyway.
  if (leg.suppressed != 0 || leg.visible == 0 || vt == nullptr || !leg.GetValue(v)) return;
  // Any double at any precision fits, with the unit after it.
  char text[kMaxFixedDoubleChars + sizeof " deg"];
  switch (vt->IntValue(ValType::kType)) {
    case 0:
      Snprintf(text, sizeof text, "%.*f",
               static_cast<int>(ClampPrecision(Focus::SnapInt(SnapOpt::kDeltaWeightPrec))),
               std::fabs(v));
      vpt.DrawLabelRight(leg.position, kDistanceLabelRight, text);
      break;
    case 2:
      Snprintf(text, sizeof text, "%.*f deg",
               static_cast<int>(ClampPrecision(Focus::SnapInt(SnapOpt::kDeltaAnglePrec))),
               v * kDegPerRad);
      vpt.DrawLabelAbove(leg.position, kAngleLabelAbove, text);
      break;
    default:
      break;
  }
}

HndLegLink HndLeg::Pick(BTool& tool, Event<double>& event, const BUcs& plane) {
  const Vpt<double>* vpt = event.GetViewport();
  if (vpt == nullptr) return HndLegLink();
  // Computed once, so both passes judge hidden legs by the same relation.
  const std::int32_t relation = PlaneRelation(*vpt, plane.GetCSys());
  HndLegLink found = PickInRadius(tool, event, relation);
  if (found.Get() != nullptr) return found;
  return PickNearest(tool, event, relation, plane);
}

HndLegLink HndLeg::PickInRadius(BTool& tool, Event<double>& event, std::int32_t relation) {
  const Vpt<double>* vpt = event.GetViewport();
  if (vpt == nullptr) return HndLegLink();
  const double r = vpt->GetGripRadius();
  const BRay3<double> ray = event.GetPickRay();
  const std::int32_t view = event.viewType;
  const Vec3<double> camZ = event.GetViewFrame().zAxis;
  const double dz = Dot(ray.direction, camZ);
  HndLeg* best = nullptr;
  ForShownLegs(tool, relation, [&](HndLeg& leg) {
    const Vec3<double>& p = leg.position;
    bool in;
    if (IsAxisViewType(view)) {
      // Axis views test a square around the ray and ignore depth. With view 2, radius 2 and a ray
      // origin at x 10, y 5, a leg at (12, 4, 50) is in, since the edge counts.
      const int axis = view % 3;
      in = true;
      for (int c = 0; c < 3; ++c)
        if (c != axis && !(p[c] >= ray.origin[c] - r && p[c] <= ray.origin[c] + r)) in = false;
    } else {
      // The ray's point on the plane through the leg across the camera axis.
      if (dz == 0) return;
      const Vec3<double> hit = ray.origin + ray.direction * (Dot(p - ray.origin, camZ) / dz);
      in = Length(hit - p) < r;
    }
    if (in && (best == nullptr || leg.priority > best->priority)) best = &leg;
  });
  return best != nullptr ? HndLegLink(best->GetPickLink()) : HndLegLink();
}

HndLegLink HndLeg::PickNearest(BTool& tool, Event<double>& event, std::int32_t relation,
                               const BUcs& plane) {
  const BRay3<double> ray = event.GetPickRay();
  const Vec3<double> n = plane.GetCSys().zAxis;
  const double nn = Dot(n, n);
  HndLeg* best = nullptr;
  double bestDist = 0;
  ForShownLegs(tool, relation, [&](HndLeg& leg) {
    // The base class answers true, so a leg type must override SkipNearest to take part in this
    // pass.
    if (leg.SkipNearest(relation)) return;
    double dist;
    if (relation == 0) {
      // A zero normal gives every leg distance 0, which leaves the choice to priority.
      dist = nn == 0 ? 0 : std::fabs(Dot(ray.origin - leg.position, n)) / nn;
    } else if (leg.IsPoint()) {
      Vec3<double> q = ray.origin;
      plane.ToPlane(q, ray, event.viewType);
      dist = Length(q - leg.position);
    } else {
      dist = DistanceToRayLine(leg.position, ray);
    }
    // With the best at 2.0 and priority 1, a leg at 2.000004 with priority 3 takes over, because
    // the gap is below 1e-5. A leg at 1.99 wins whatever its priority.
    if (best == nullptr || dist < bestDist - kSameHandleTol ||
        (std::fabs(dist - bestDist) < kSameHandleTol && best->priority < leg.priority)) {
      best = &leg;
      bestDist = dist;
    }
  });
  return best != nullptr ? HndLegLink(best->GetPickLink()) : HndLegLink();
}
