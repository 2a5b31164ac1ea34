#include "objects/LoftSur.h"

#include <climits>
#include <cmath>
#include <numbers>

#include "base/Interval.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "element/CurSurface.h"
#include "element/FSur.h"
#include "element/NurbsCurve.h"
#include "geom/GeomConst.h"
#include "geom/NewPntCnt.h"
#include "geom/VecAngle.h"
#include "model/RuledSurface.h"
#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"
#include "options/OptionEnums.h"

namespace {

using Vec = LoftSur::Vec;
using Frame = LoftSur::Frame;
using Seg = Seg3<double>;

// Alignment, bend and backward-transport tolerance: 1 degree.
constexpr double kOneDegree = 0.017453292519943295;
// Forward transport follows the rail closely: the builders' tolerance, in
// radians.
constexpr double kForwardTol = kDefaultTolerance;
// One automatic sample per 30 degrees of control-polygon turn.
constexpr double kTurnPerSample = std::numbers::pi / 6;
constexpr double k45 = 0.7853981633974483;
constexpr double k135 = 2.356194490192345;

bool IsZero(const Vec& v) {
  return v.x == 0 && v.y == 0 && v.z == 0;
}

// The direction stands more than 1 degree off the line of ref, on either
// side: only then does ref span a plane with it.
bool StandsClearOf(const Vec& ref, const Vec& z) {
  const double a = VecAngle(ref, z);
  return a > kOneDegree && a < std::numbers::pi - kOneDegree;
}

// The stretch of the work frames that one rail segment sampled.
struct SegRun {
  std::int32_t segI;
  std::int32_t first;
  std::int32_t count;
  std::int32_t Last() const { return first + count - 1; }
};

void OrientStartFrame(ObjectArray<Frame>& work, const DynamicArray<SegRun>& runs, bool closed,
                      const Vec& up, const Vec& side) {
  const std::int32_t r = runs.GetCount();
  // The bend whose axis stands closest to up fixes the start: the profile
  // then stands upright on a rail that bends in the ground plane.
  std::int32_t best = -1;
  double bestAngle = 0;
  Vec bestAxis{0, 0, 0};
  for (std::int32_t k = closed ? 0 : 1; k < r; ++k) {
    const Frame& earlier = work[runs[(k + r - 1) % r].Last()];
    const Frame& later = work[runs[k].first];
    if (VecAngle(later.zAxis, earlier.zAxis) <= kOneDegree) continue;
    Vec a = Unit(Cross(later.zAxis, earlier.zAxis));
    // A reversal has no bend axis: it cannot orient anything.
    if (IsZero(a)) continue;
    if (Dot(a, up) < 0) a = -a;
    const double angle = VecAngle(a, up);
    if (best < 0 || angle < bestAngle) best = k, bestAngle = angle, bestAxis = a;
  }
  if (best >= 0) {
    Frame& f = work[runs[best].first];
    f.xAxis = Unit(Cross(f.zAxis, bestAxis));
    f.yAxis = Unit(Cross(f.xAxis, f.zAxis));
    return;
  }
  Frame& f = work[runs[0].first];
  f.xAxis = Unit(Cross(f.zAxis, StandsClearOf(up, f.zAxis) ? up : side));
  f.yAxis = Unit(Cross(f.xAxis, f.zAxis));
}

// f takes from's axes and is turned to its own direction; its origin
// stays.
void TransportFrom(Frame& f, const Frame& from, double tol) {
  const Vec t = f.zAxis;
  f.xAxis = from.xAxis;
  f.yAxis = from.yAxis;
  f.zAxis = from.zAxis;
  LoftSur::TransportFrame(f, t, tol);
}

void FollowRail(ObjectArray<Frame>& work, const DynamicArray<SegRun>& runs, bool closed,
                const Vec& up, const Vec& side) {
  OrientStartFrame(work, runs, closed, up, side);
  const std::int32_t n = work.GetCount();
  for (std::int32_t i = 1; i < n; ++i) {
    if (!IsZero(work[i].xAxis) || IsZero(work[i - 1].xAxis)) continue;
    TransportFrom(work[i], work[i - 1], kForwardTol);
  }
  // Frames before the start frame take their axes from behind. Only an
  // oriented neighbour hands its axes on, so an unoriented one cannot clear
  // a frame's own direction.
  for (std::int32_t i = n - 2; i >= 0; --i) {
    if (!IsZero(work[i].xAxis) || IsZero(work[i + 1].xAxis)) continue;
    TransportFrom(work[i], work[i + 1], kOneDegree);
  }
}

bool HasFinitePoints(Element& e) {
  bool finite = true;
  ForEachPointRefOnce(e, [&finite](PRef<double>& r) {
    const Vec p = r.Pos();
    finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  });
  return finite;
}

void Mitre(Frame& a, Frame& b) {
  if (IsZero(a.xAxis) || IsZero(b.xAxis)) return;
  const Vec x = LoftSur::BisectAxis(a.xAxis, b.xAxis);
  const Vec y = LoftSur::BisectAxis(a.yAxis, b.yAxis);
  const Vec z = LoftSur::BisectAxis(a.zAxis, b.zAxis);
  a.xAxis = b.xAxis = x;
  a.yAxis = b.yAxis = y;
  a.zAxis = b.zAxis = z;
}

}  // namespace

std::int32_t LoftSur::SamplesPerSpan(const Seg& segment, std::int32_t loftDiv) {
  if (loftDiv > 0) return loftDiv < kMaxLoftDiv ? loftDiv : kMaxLoftDiv;
  if (segment.GetPointCount() <= 2) return 1;
  return 1 + static_cast<std::int32_t>(std::floor(segment.MaxPolygonTurn() / kTurnPerSample));
}

Vec LoftSur::BisectAxis(const Vec& a, const Vec& b) {
  const Vec sum = a + b;
  if (IsZero(sum)) return {0, 0, 0};
  return Unit(sum) / std::cos(VecAngle(a, b) / 2);
}

void LoftSur::TransportFrame(Frame& frame, const Vec& t, double tol) {
  if (VecAngle(frame.zAxis, t) <= tol) return;
  Vec x = frame.xAxis;
  const double toY = VecAngle(frame.yAxis, t);
  if (toY > tol && toY < std::numbers::pi - tol) {
    x = Unit(Cross(t, frame.yAxis));
    // Past a quarter turn towards or away from Y the cross product has
    // turned over.
    const double half = VecAngle(frame.yAxis, t + frame.zAxis);
    if (half < k45 || half > k135) x = -x;
  }
  frame.xAxis = x;
  frame.yAxis = Unit(Cross(x, t));
  frame.zAxis = t;
}

void LoftSur::ComputeFrames(const NurbsCurve& rail, ObjectArray<Frame>& out, std::int32_t align,
                            const Vec& up, const Vec& side, std::int32_t loftDiv) {
  out.Clear();
  const Container<Seg>& segs = rail.segments;
  DynamicArray<double> params;
  DynamicArray<double> allParams;
  DynamicArray<SegRun> runs;
  for (std::int32_t s = 0; s < segs.GetCount(); ++s) {
    const Seg* seg = segs[s];
    if (seg == nullptr) continue;
    params.Clear();
    if (seg->IsLine()) {
      params.Add(seg->StartParam());
      params.Add(seg->EndParam());
    } else if (const BKnot<double>* k = seg->GetKnots()) {
      const std::int32_t n = seg->GetPointCount() < 3 ? 1 : SamplesPerSpan(*seg, loftDiv);
      k->SpanSamples(params, n, seg->IsPeriodic(), 0);
    }
    const std::int32_t c = params.GetCount();
    if (c == 0) continue;
    if (std::int64_t{allParams.GetCount()} + c > INT32_MAX) break;
    const SegRun run{s, allParams.GetCount(), c};
    if (!runs.Add(run)) return;
    for (std::int32_t i = 0; i < c; ++i)
      if (!allParams.Add(params[i])) return;
  }
  const std::int32_t total = allParams.GetCount();
  if (total == 0) return;
  ObjectArray<Frame> work;
  if (!work.SetCount(total)) return;
  const Vec zero{0, 0, 0};
  for (const SegRun& run : runs) {
    const Seg& seg = *segs[run.segI];
    for (std::int32_t i = run.first; i <= run.Last(); ++i) {
      Frame& f = work[i];
      Vec tangent{0, 0, 0};
      seg.PointAt(f.origin, allParams[i]);
      seg.TangentAt(tangent, allParams[i]);
      f.zAxis = -tangent;
      f.xAxis = f.yAxis = zero;
    }
    if (run.count < 2) continue;
    Frame& first = work[run.first];
    Frame& last = work[run.Last()];
    if (IsZero(first.zAxis)) first.zAxis = Unit(first.origin - work[run.first + 1].origin);
    if (IsZero(last.zAxis)) last.zAxis = Unit(work[run.Last() - 1].origin - last.origin);
  }

  const bool closed = rail.IsClosed();
  if (align == 1) {
    for (Frame& f : work) {
      // A rail running up or down has no side to face: such frames stay
      // unoriented, their direction kept.
      if (!StandsClearOf(up, f.zAxis)) continue;
      f.yAxis = up;
      f.xAxis = Unit(Cross(f.zAxis, up));
      f.zAxis = Unit(Cross(up, f.xAxis));
    }
  } else if (align == 2) {
    for (Frame& f : work) {
      if (!StandsClearOf(side, f.zAxis)) continue;
      f.xAxis = side;
      f.yAxis = Unit(Cross(side, f.zAxis));
    }
  } else {
    FollowRail(work, runs, closed, up, side);
  }

  const std::int32_t r = runs.GetCount();
  for (std::int32_t k = 1; k < r; ++k) Mitre(work[runs[k - 1].Last()], work[runs[k].first]);
  // A closed rail also joins its end to its start; one segment meets itself.
  if (closed) Mitre(work[runs[r - 1].Last()], work[runs[0].first]);

  std::int32_t kept = closed ? 0 : 1;
  for (const SegRun& run : runs)
    if (run.count >= 2) kept += run.count - 1;
  if (!out.Reserve(kept)) return;
  for (const SegRun& run : runs)
    if (run.count >= 2) out.Append(&work[run.first], run.count - 1);
  if (!closed) out.Append(&work[runs[r - 1].Last()], 1);
}

LoftSur::LoftSur(const NurbsCurve& railCurve, const LoftRailOpt& options, const Vec& up,
                 const Vec& side)
    : rail(&railCurve) {
  const auto* div = options.MemberValue<IntCell>(0);
  const auto* align = options.MemberValue<ec_AlignRailTo>(1);
  ComputeFrames(railCurve, frames, align != nullptr ? align->Get() : 0, up, side,
                div != nullptr ? div->value : 4);
  const std::int32_t n = frames.GetCount();
  if (!distances.SetCount(n) || n == 0) return;
  distances[0] = 0;
  for (std::int32_t i = 1; i < n; ++i)
    distances[i] = distances[i - 1] + Length(frames[i].origin - frames[i - 1].origin);
}

void LoftSur::Destroy() {
  // Newest first: the strips, then the sections they were made from.
  surfaces.ClearNewestFirst();
  sections.ClearNewestFirst();
  frames.Clear();
  distances.Clear();
}

void LoftSur::SweepShape(Nurbs* target, NewPntCnt& counter, const Element& profile,
                         const LoftShapeOpt& options) {
  auto real = [&options](std::int32_t i, double fallback) {
    const auto* v = options.MemberValue<DblCell>(i);
    return v != nullptr ? v->value : fallback;
  };
  const double scaleStart = real(0, 1.0), scaleEnd = real(1, 1.0);
  const double angleStart = real(2, 0.0), angleEnd = real(3, 0.0);
  const auto* capCell = options.MemberValue<IntCell>(4);
  const bool capEnds = capCell == nullptr || capCell->value != 0;

  sections.ClearNewestFirst();
  // Stored values no description enters: nothing is built from them.
  if (!std::isfinite(scaleStart) || !std::isfinite(scaleEnd) || !std::isfinite(angleStart) ||
      !std::isfinite(angleEnd))
    return;
  const std::int32_t n = frames.GetCount();
  const double length = n > 0 ? distances[n - 1] : 0;
  // A rail without length (every frame on one point) has no slope; the
  // quotient would put infinities into the sections.
  double scaleSlope = 0, angleSlope = 0;
  if (length > 0) {
    scaleSlope = (scaleEnd - scaleStart) / length;
    angleSlope = (angleEnd - angleStart) / length;
    if (!std::isfinite(scaleSlope)) scaleSlope = 0;
    if (!std::isfinite(angleSlope)) angleSlope = 0;
  }
  const bool closed = rail != nullptr && rail->IsClosed();
  const bool scaled = !(scaleStart == scaleEnd && scaleStart == 1.0);
  const bool turned = !(angleStart == angleEnd && angleStart == 0.0);

  for (std::int32_t i = 0; i < n; ++i) {
    const double d = closed ? 0.0 : distances[i];
    // Scale (all three coordinates) and turn (about the profile's origin,
    // dropping z) fold into the placing frame: one mapping of the profile.
    Frame place = frames[i];
    if (scaled) {
      const double f = scaleStart + d * scaleSlope;
      place.xAxis = place.xAxis * f;
      place.yAxis = place.yAxis * f;
      place.zAxis = place.zAxis * f;
    }
    if (turned) {
      const double a = angleStart + d * angleSlope;
      const double c = std::cos(a), s = std::sin(a);
      const Vec x = place.xAxis, y = place.yAxis;
      place.xAxis = x * c + y * s;
      place.yAxis = y * c - x * s;
      place.zAxis = Vec{0, 0, 0};
    }
    Element* section = profile.NewTransformed(target, place, 0);
    // A scale too large for the profile's size overflows: such a section
    // is left out (its entry stays null) rather than stored.
    if (section != nullptr && !HasFinitePoints(*section)) {
      delete section;
      section = nullptr;
    }
    if (section != nullptr) section->NumberPoints(counter);
    if (!sections.Add(section, n)) delete section;
  }

  // The surfaces' table grows once for the whole sweep: a strip per edge and
  // frame pair, and two caps.
  std::int64_t edgeCount = 0;
  for (std::int32_t l = 0; l < profile.LoopCount(); ++l) edgeCount += profile.EdgeCount(l);
  const std::int64_t pairs = closed ? n : n - 1;
  const std::int64_t wanted = pairs > 0 ? edgeCount * pairs + 2 : 2;
  const auto step = static_cast<std::int32_t>(wanted < INT32_MAX ? wanted : INT32_MAX);
  for (std::int32_t l = 0; l < profile.LoopCount(); ++l)
    for (std::int32_t e = 0; e < profile.EdgeCount(l); ++e)
      AppendRuledSurfacesAlongEdge(surfaces, step, target, sections, {0, l, e}, closed);

  if (!capEnds || closed || sections.GetCount() < 2 || rail == nullptr) return;
  const Container<Seg>& segs = rail->segments;
  const Seg* firstSeg = segs.GetCount() > 0 ? segs[0] : nullptr;
  const Seg* lastSeg = segs.GetCount() > 0 ? segs[segs.GetCount() - 1] : nullptr;
  if (firstSeg == nullptr || lastSeg == nullptr) return;
  Vec startDir{0, 0, 0}, endDir{0, 0, 0};
  firstSeg->TangentAt(startDir, firstSeg->StartParam());
  lastSeg->TangentAt(endDir, lastSeg->EndParam());
  if (sections[0] != nullptr) AddCap(target, *sections[0], -startDir);
  if (sections[n - 1] != nullptr) AddCap(target, *sections[n - 1], endDir);
}

void LoftSur::AddCap(Nurbs* target, const Element& section, const Vec& toward) {
  FSur* cap = nullptr;
  const std::int32_t type = section.GetTypeId();
  if (type == kTypeNurbsCurve) {
    if (!section.IsClosed()) return;
    auto* face = new CurSurface(target, -1, static_cast<NurbsCurve*>(section.Clone(target)), 0);
    FSur::UpdateOrientation(*face);
    cap = face;
  } else if (IsFlatType(type)) {
    cap = static_cast<FSur*>(section.Clone(target));
  }
  if (cap == nullptr) return;
  // A collapsed section (a frame that could not be oriented) has no plane
  // to face anywhere: no cap.
  Vec normal{0, 0, 0};
  if (!cap->GetNormal(normal) || !FSur::FaceToward(*cap, toward, true) ||
      !surfaces.Add(cap, 2))
    delete cap;
}
