#include "ops/RCorn.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "geom/BSeg3.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "geom/ParamRange.h"
#include "geom/Solvers.h"
#include "ops/OSeg.h"
#include "ops/OffsetLoop.h"
#include "ops/OffsetLoopParam.h"
#include "options/OptionEnums.h"
#include "options/RoundValOpt.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Point = RCorn<double>::Point;

constexpr double kPi = 3.14159265358979323846;
// The engine's and the searches' tolerance inside one corner.
constexpr double kFine = 1e-10;
constexpr std::int32_t kMaxPasses = 64;

double Clamp1(double c) {
  return c < -1 ? -1 : (c > 1 ? 1 : c);
}

bool Finite(const V3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A search hit as a plain curve point.
Point Taken(const Point& foot) {
  Point p = RCorn<double>::Unset();
  p.point = foot.point;
  p.param = foot.param;
  return p;
}

Point At(const Seg& s, double t) {
  Point p = RCorn<double>::Unset();
  s.PointAt(p.point, t);
  p.param = t;
  return p;
}

V3 UnitTangent(const Seg& s, double t) {
  PntVec<double> pv{};
  s.PointTangentAt(pv, t);
  return Unit(pv.v);
}

// A fraction of a segment's parameter range, brought into the range.
double RangeParam(const Seg& s, double f) {
  const double a = s.StartParam(), b = s.EndParam();
  const double t = a + f * (b - a);
  if (!std::isfinite(t)) return t;
  return ParamInRange(t, a, b, !s.IsLine() && s.IsPeriodic());
}

// A B-spline of degree p over [0, 1] through the control points q.
Seg* NewBezier(const V3* q, int count, int degree) {
  auto* b = new BSeg3<double>();
  b->SetPointCount(count);
  for (int i = 0; i < count; ++i) b->GetPointRef(i)->SetFree(q[i]);
  b->GetKnotsRef()->SetBezier(degree, 0, 1);
  b->UpdateBounds();
  return b;
}

// seg (a B-spline) as a segment of the requested kind; seg is consumed.
Seg* AsKind(Seg* seg, int kind) {
  if (seg == nullptr || kind == 1) return seg;
  Seg* other = Seg::CopyAsKind(*seg, kind, 0);
  delete seg;
  return other;
}

// The loop-offset engine run on the two segments in the frame, at constant
// distance d; the junctions it records, in model coordinates.
void OffsetJunctions(DynamicArray<V3>& out, const Seg& in, const Seg& outSeg,
                     const CSys<double>& frame, double d) {
  out.Clear();
  OffsetLoop loop(frame, false);
  OSeg::Link current;
  for (const Seg* s : {&in, &outSeg}) {
    OSeg* o = new OSeg;
    if (!loop.Append(current, o)) {
      delete o;
      return;
    }
    o->Init(s->Clone(), 0, frame, 0);
    OffsetLoopParam::InitConstVertices(*o, d);
    if (!o->MakeOffsetCurve(false, kFine)) return;
  }
  NewPntCnt counter;
  loop.JoinCorners(counter, 1, kFine);
  DynamicArray<V3> local;
  loop.CutAndTrim(counter, kFine, &local);
  for (const V3& c : local) out.Add(frame.ToGlobal(c), local.GetCount());
}

// The segment searches stop at a parameter tolerance; the foot of p is
// taken on by Newton steps on (C(t) - p) . C'(t) = 0, kept in the range.
constexpr std::int32_t kFootPasses = 16;
constexpr double kFootSettled = 1e-15;  // of the parameter range

void PolishFoot(Point& foot, const Seg& s, const V3& p) {
  const double a = s.StartParam(), b = s.EndParam();
  double t = foot.param;
  for (std::int32_t pass = 0; pass < kFootPasses; ++pass) {
    Seg::Derivs2 d{3, {}};
    s.Derivs2At(d, t);
    const V3 r = d.row[0] - p;
    const double slope = Dot(d.row[1], d.row[1]) + Dot(r, d.row[2]);
    if (!(slope > 0)) break;
    const double next = std::clamp(t - Dot(r, d.row[1]) / slope, a, b);
    const bool settled = std::fabs(next - t) <= kFootSettled * (b - a);
    t = next;
    if (settled) break;
  }
  if (!std::isfinite(t)) return;
  foot = At(s, t);
}

// Newton steps on the centre of a round corner: c moves in the frame's
// plane until its distances to the feet on both curves are r. The gradient
// of a foot distance is the unit vector from the foot, so each step solves
// the 2x2 system of the two. True, with the feet, when both distances are
// r to within kCentreSettled of the radius and the centre's coordinates;
// false (c and the feet unusable) when a foot is lost, the two directions
// are parallel or the steps do not settle.
constexpr std::int32_t kCentrePasses = 32;
constexpr double kCentreSettled = 1e-13;  // relative
constexpr double kCentreMinDet = 1e-12;   // sine of the angle between the foot directions

bool PolishCentre(V3& c, Point& fi, Point& fo, const Seg& in, const Seg& out,
                  const CSys<double>& f, double r, double reach) {
  for (std::int32_t pass = 0; pass < kCentrePasses; ++pass) {
    Point a = Point::Fresh(), b = Point::Fresh();
    if (!in.FootPoint(a, c, reach, kFine) || !out.FootPoint(b, c, reach, kFine)) return false;
    PolishFoot(a, in, c);
    PolishFoot(b, out, c);
    const V3 ra = c - a.point, rb = c - b.point;
    const double da = Length(ra), db = Length(rb);
    if (!(da > 0) || !(db > 0)) return false;
    const double ax = Dot(ra, f.xAxis) / da, ay = Dot(ra, f.yAxis) / da;
    const double bx = Dot(rb, f.xAxis) / db, by = Dot(rb, f.yAxis) / db;
    const double det = ax * by - ay * bx;
    if (!(std::fabs(det) > kCentreMinDet)) return false;
    const double ea = r - da, eb = r - db;
    fi = Taken(a);
    fo = Taken(b);
    // Coordinates far from the origin carry their own rounding.
    const double settled =
        kCentreSettled * (r + std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)}));
    if (std::fabs(ea) <= settled && std::fabs(eb) <= settled) return true;
    c += f.xAxis * ((ea * by - eb * ay) / det) + f.yAxis * ((ax * eb - bx * ea) / det);
    if (!Finite(c)) return false;
  }
  return false;
}

}  // namespace

Seg3<double>* CopySourceSeg(const Element& elem, const EdgTopo& at) {
  Seg* copy = elem.NewEdgeSeg(at);
  if (copy == nullptr) return nullptr;
  for (int k = 0; k < copy->GetPointCount(); ++k) {
    PRef<double>* r = copy->GetPointRef(k);
    if (r != nullptr && r->index >= 0) r->kind = 0;
  }
  return copy;
}

template <class T>
bool RCorn<T>::Init(std::int32_t element, std::int32_t loop, std::int32_t segment,
                    std::int32_t point, const Container<RCorn>& corners, const Nurbs& source,
                    Container<Seg>& segPool) {
  pool = &segPool;
  if (element < 0 || element >= source.elements.GetCount()) return false;
  const Element* elem = source.elements[element];
  if (elem == nullptr || loop < 0 || loop >= elem->LoopCount()) return false;
  const std::int32_t n = elem->EdgeCount(loop);
  if (segment < 0 || segment >= n) return false;
  outPos[0] = inPos[0] = element;
  outPos[1] = inPos[1] = loop;
  outPos[2] = segment;
  inPos[2] = segment > 0 ? segment - 1 : n - 1;
  const auto same = [](const std::int32_t a[3], const std::int32_t b[3]) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
  };
  const auto linked = [&](std::int32_t i) -> const RCorn* {
    return i >= 0 && i < corners.GetCount() ? corners[i] : nullptr;
  };
  // A neighbour's copy of the same segment is taken over; a take-over that
  // gives none (a one-segment closed loop names itself before it has
  // copies) makes the copy instead.
  const auto copyOf = [&](const std::int32_t pos[3], std::int32_t shared) -> std::int32_t {
    if (shared >= 0) return shared;
    Seg* copy = CopySourceSeg(*elem, EdgTopo{pos[0], pos[1], pos[2]});
    if (copy == nullptr || !segPool.Append(copy)) {
      delete copy;
      return -1;
    }
    return segPool.GetCount() - 1;
  };
  inSeg = outSeg = -1;
  const RCorn* p = linked(prev);
  inSeg = copyOf(inPos, p != nullptr && same(p->outPos, inPos) ? p->outSeg : -1);
  if (inSeg < 0) return false;
  // Read after inSeg is set: next may be this record.
  const RCorn* q = linked(next);
  outSeg = copyOf(outPos, q != nullptr && same(q->inPos, outPos) ? q->inSeg : -1);
  if (outSeg < 0) return false;
  PntTopo at;
  at.elemI = element;
  at.loopI = loop;
  at.edgI = segment;
  at.pntI = point;
  if (const PRef<T>* r = elem->GetPointRef(at))
    corner = r->Pos();
  else if (point >= 0 && point < OutSeg()->GetPointCount())
    OutSeg()->GetControlPoint(corner, point);
  else
    OutSeg()->PointAt(corner, OutSeg()->StartParam());
  return true;
}

template <class T>
void RCorn<T>::SetTangentPoints(std::int32_t mode, T v, T tol) {
  inTangent = outTangent = Unset();
  if (tol > v || !std::isfinite(v)) return;
  const Seg* in = InSeg();
  const Seg* out = OutSeg();
  if (in == nullptr || out == nullptr) return;
  if (in->GetPointCount() == 2 && out->GetPointCount() == 2)
    TangentsStraight(mode, v);
  else
    TangentsCurved(mode, v);
}

template <class T>
void RCorn<T>::TangentsStraight(std::int32_t mode, T v) {
  const Seg& in = *InSeg();
  const Seg& out = *OutSeg();
  const V3 d1 = -UnitTangent(in, in.EndParam());
  const V3 d2 = UnitTangent(out, out.EndParam());
  const double l = Length(d1) * Length(d2);
  const double theta = l == 0 ? kPi : std::acos(Clamp1(Dot(d1, d2) / l));
  double w = 0;
  if (mode == kCornerRound)
    w = v / std::tan(theta / 2);
  else if (mode == kCornerChamfer)
    w = v / (2 * std::sin(theta / 2));
  else if (mode == kCornerBlend)
    w = v;
  else
    return;
  if (w == 0) return;
  const double l1 = in.Length(), l2 = out.Length();
  // A segment without length or a fold-back (an endless leg) stays sharp.
  if (!(l1 > 0) || !(l2 > 0)) return;
  const double ti = RangeParam(in, (l1 - w) / l1);
  const double to = RangeParam(out, w / l2);
  if (!std::isfinite(ti) || !std::isfinite(to)) return;
  inTangent = At(in, ti);
  outTangent = At(out, to);
}

template <class T>
void RCorn<T>::TangentsCurved(std::int32_t mode, T v) {
  const Seg& in = *InSeg();
  const Seg& out = *OutSeg();
  if (mode == kCornerBlend) {
    const double ti = in.ParamAtLength(in.Length() - v);
    const double to = out.ParamAtLength(v);
    if (!std::isfinite(ti) || !std::isfinite(to)) return;
    inTangent = At(in, ti);
    outTangent = At(out, to);
    return;
  }
  if (mode != kCornerRound && mode != kCornerChamfer) return;
  const int n = in.GetPointCount();
  if (n < 2 || out.GetPointCount() < 2) return;
  V3 p0, p1, p2;
  in.GetControlPoint(p0, n - 2);
  in.GetControlPoint(p1, n - 1);
  out.GetControlPoint(p2, 1);
  CSys<double> f;
  if (!CSys<double>::FromTriangle(f, p0, p1, p2)) return;
  const V3 t1 = UnitTangent(in, in.EndParam());
  const V3 t2 = UnitTangent(out, out.StartParam());
  const double z = Dot(t1, f.xAxis) * Dot(t2, f.yAxis) - Dot(t1, f.yAxis) * Dot(t2, f.xAxis);
  const bool round = mode == kCornerRound;
  const double dist = round ? v : v / 2;
  static thread_local ThreadLocal<SMBuff<DynamicArray<V3>>> scratch;
  SSlave<SMBuff<DynamicArray<V3>>> hold = scratch->Take();
  DynamicArray<V3>& centres = hold->buffer;
  OffsetJunctions(centres, in, out, f, z < 0 ? -dist : dist);
  const double radius = round ? 2 * v : 0.6 * v;
  const double least = round ? 0.5 * v : 0.4 * v;
  double best = kUnset;
  V3 centre{0, 0, 0};
  for (const V3& c : centres) {
    Point fo = Point::Fresh(), fi = Point::Fresh();
    if (!out.FootPoint(fo, c, radius, kFine) || !(Length(fo.point - c) > least) ||
        !(fo.param < best))
      continue;
    if (!in.FootPoint(fi, c, radius, kFine) || !(Length(fi.point - c) > least)) continue;
    inTangent = Taken(fi);
    outTangent = Taken(fo);
    best = fo.param;
    centre = c;
  }
  if (!IsSet(inTangent)) return;
  if (round) {
    // The offset engine's junction is a fitted one; the circle's feet are
    // found from it by a two-curve foot iteration.
    V3 c = centre;
    Point fi = inTangent, fo = outTangent;
    if (PolishCentre(c, fi, fo, in, out, f, dist, radius)) {
      inTangent = fi;
      outTangent = fo;
    }
    return;
  }
  // Chamfer: move along the normal of the chord, through the centre, for a
  // chord of length v.
  const V3 k = Unit(inTangent.point - outTangent.point);
  const V3 dir = Unit(Cross(k, f.zAxis));
  const double nn = Dot(dir, dir);
  const double s = nn == 0 ? 0 : Dot(inTangent.point - centre, dir) / nn;
  const BRay3<double> line{centre, dir};
  IterChamValF<double> a(&line, &in, &out), m(&line, &in, &out), b(&line, &in, &out);
  const auto* r = static_cast<const IterChamValF<double>*>(
      ChamferBisect<double>(a, m, b, s < 0 ? s : 0, s > 0 ? s : 0, v, kFine, 0));
  if (r != nullptr && r->ok && std::fabs(r->value - v) < 0.05 * v) {
    inTangent = r->footIn;
    outTangent = r->footOut;
  }
}

template <class T>
void RCorn<T>::Limit(RCorn& a, RCorn& b, std::int32_t rule) {
  const Seg* g = a.OutSeg();
  if (g == nullptr) return;
  if (rule == 1) {
    if (IsSet(a.outTangent) && IsSet(b.inTangent) && a.outTangent.param > b.inTangent.param) {
      const double m = (a.outTangent.param + b.inTangent.param) / 2;
      a.outLimit = b.inLimit = At(*g, m);
    }
  } else if (rule == 0) {
    const double m = (g->StartParam() + g->EndParam()) / 2;
    const Point p = At(*g, m);
    if (IsSet(a.outTangent) && !IsSet(a.outLimit) && m < a.outTangent.param) a.outLimit = p;
    if (IsSet(b.inTangent) && !IsSet(b.inLimit) && m > b.inTangent.param) b.inLimit = p;
  }
}

template <class T>
Seg3<T>* RCorn<T>::NewCornerSegment(const RoundValOpt& options, int kind) const {
  const ec_RoundMode* mode = options.MemberValue<ec_RoundMode>(RoundValOpt::kMode);
  const DblCell* scale = options.MemberValue<DblCell>(RoundValOpt::kBlendScale);
  if (mode == nullptr) return nullptr;
  return NewCornerSegment(mode->Get(), scale != nullptr ? scale->value : 0.0, kind);
}

template <class T>
Seg3<T>* RCorn<T>::NewCornerSegment(std::int32_t mode, T blendScale, int kind) const {
  const Point& e1 = EffectiveIn();
  const Point& e2 = EffectiveOut();
  const Seg* in = InSeg();
  const Seg* out = OutSeg();
  if (!IsSet(e1) || !IsSet(e2) || in == nullptr || out == nullptr) return nullptr;
  const V3 t1p = e1.point, t2p = e2.point;
  if (mode == kCornerChamfer) {
    Seg* s = Seg::NewOfKind(kind);
    if (s == nullptr) return nullptr;
    s->InitLinePoints(t1p, t2p);
    return s;
  }
  if (mode != kCornerRound && mode != kCornerBlend) return nullptr;
  // A stored scale that is not a number would put its control points at
  // infinity; the corner stays sharp.
  if (mode == kCornerBlend && !std::isfinite(blendScale)) return nullptr;
  PntVec<double> a{}, b{};
  in->PointTangentAt(a, e1.param);
  out->PointTangentAt(b, e2.param);
  const V3 tan1 = Unit(a.v), tan2 = Unit(b.v);
  if (mode == kCornerRound) {
    V3 apex{0, 0, 0};
    const BRay3<double> l1{a.p, tan1}, l2{b.p, tan2};
    if (!LineLineClosest(l1, apex, l2, std::numeric_limits<double>::max())) return nullptr;
    const V3 h1 = Unit(apex - t1p), h2 = Unit(apex - t2p);
    const double c = Length(h1) == 0 || Length(h2) == 0 ? -1 : Clamp1(Dot(h1, h2));
    const double phi = (kPi - std::acos(c)) / 2;
    const double r = Length(apex - t1p) / std::tan(phi);
    const double q = (4.0 / 3.0) * (1 - std::cos(phi)) / std::sin(phi) * r;
    const V3 pts[4] = {t1p, t1p + h1 * q, t2p + h2 * q, t2p};
    for (const V3& p : pts)
      if (!Finite(p)) return nullptr;
    return AsKind(NewBezier(pts, 4, 3), kind);
  }
  if (in->GetPointCount() == 2 && out->GetPointCount() == 2 && blendScale == 1.0) {
    const V3 pts[3] = {t1p, corner, t2p};
    return AsKind(NewBezier(pts, 3, 2), kind);
  }
  const double w1 = Dot(tan1, tan1), w2 = Dot(tan2, tan2);
  const double k1 = w1 == 0 ? 0 : Dot(corner - a.p, tan1) / w1;
  const double k2 = w2 == 0 ? 0 : Dot(corner - b.p, tan2) / w2;
  const V3 pts[4] = {t1p, a.p + tan1 * (blendScale * k1), b.p + tan2 * (blendScale * k2), t2p};
  return AsKind(NewBezier(pts, 4, 3), kind);
}

template class RCorn<double>;

template <class T>
IterEval<T> IterChamValF<T>::Value(T x) {
  footIn = RCorn<T>::Unset();
  footOut = RCorn<T>::Unset();
  const Vec3<T> p = line->origin + line->direction * x;
  Point fi = Point::Fresh(), fo = Point::Fresh();
  const bool gotIn = in->FootPoint(fi, p, kFine, kFine);
  const bool gotOut = out->FootPoint(fo, p, kFine, kFine);
  if (gotIn) footIn = Taken(fi);
  if (gotOut) footOut = Taken(fo);
  if (!gotIn || !gotOut) return {false, kUnset};
  return {true, Length(fi.point - fo.point)};
}

template <class T>
void IterChamValF<T>::CopyFrom(const IterVal<T>& src) {
  IterVal<T>::CopyFrom(src);
  if (const auto* c = dynamic_cast<const IterChamValF*>(&src)) {
    line = c->line;
    in = c->in;
    out = c->out;
    footIn = c->footIn;
    footOut = c->footOut;
  }
}

template class IterChamValF<double>;

template <class T>
IterVal<T>* ChamferBisect(IterVal<T>& a, IterVal<T>& m, IterVal<T>& b, T low, T high, T target,
                          T valTol, T argTol, std::int32_t* passes) {
  std::int32_t run = 0;
  const auto done = [&](IterVal<T>* r) {
    assert(run <= kMaxPasses);
    if (passes != nullptr) *passes = run;
    return r;
  };
  a.Eval(low);
  b.Eval(high);
  if ((a.ok != 0) != (b.ok != 0)) {
    // Narrow the border between the valid and the invalid end first.
    for (std::int32_t i = 0; b.t - a.t > argTol && i < kMaxPasses; ++i) {
      m.Eval((a.t + b.t) / 2);
      if (m.ok != a.ok)
        b.CopyFrom(m);
      else
        a.CopyFrom(m);
    }
    if (a.ok != 0)
      b.CopyFrom(a);
    else
      a.CopyFrom(b);
  }
  if (a.ok != 0 && std::fabs(a.value - target) < valTol) return done(&a);
  if (b.ok != 0 && std::fabs(b.value - target) < valTol) return done(&b);
  m.Eval((a.t + b.t) / 2);
  for (;; ++run) {
    if (m.ok != 0 && std::fabs(m.value - target) < valTol) return done(&m);
    if (std::fabs(m.t - a.t) < argTol || run > kMaxPasses - 1 || std::fabs(m.t - b.t) < argTol)
      return done(&m);
    if (a.ok == 0) {
      if (m.ok == 0 || b.ok == 0) return done(&m);
      a.CopyFrom(m);
    } else {
      if (m.ok == 0) return done(&m);
      if (b.ok == 0) {
        b.CopyFrom(m);
      } else if (target <= a.value) {
        if (m.value < target) {
          if (target <= b.value) return done(&m);
          b.CopyFrom(m);
        } else {
          if (target <= b.value) return done(&a);
          a.CopyFrom(m);
        }
      } else {
        if (target <= m.value) {
          if (b.value < target) return done(&m);
          b.CopyFrom(m);
        } else {
          if (b.value < target) return done(&b);
          a.CopyFrom(m);
        }
      }
    }
    m.Eval((a.t + b.t) / 2);
  }
}

template IterVal<double>* ChamferBisect(IterVal<double>&, IterVal<double>&, IterVal<double>&,
                                        double, double, double, double, double, std::int32_t*);
