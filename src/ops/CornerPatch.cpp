/*
 * Builds the surface that closes a corner bounded by three or four side curves, each given as a
 * SegRef, a segment plus the direction it is run in. BuildThreeSidedPatch and BuildFourSidedPatch
 * only decide which sides become rails and which become end cross curves; both hand over to
 * BuildBoundaryPatch. That function spans intermediate cross curves between the rails, each made
 * from two tangent lines and their near-meeting point, and fits a surface through the network. The
 * caller's cross list is emptied on entry and holds the cross curves after success. Failure is
 * reported as null throughout.
 */
#include "ops/CornerPatch.h"

#include <cmath>

#include "base/DynamicGrid.h"
#include "base/SMBuff.h"
#include "base/SObject.h"
#include "base/ThreadLocal.h"
#include "geom/GeomConst.h"
#include "geom/LSeg3.h"
#include "ops/FilletSurface.h"
#include "ops/RCorn.h"
#include "ops/SegRef.h"
#include "surface/BezierSurface.h"
#include "surface/NurbsSurface.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Segs = Container<Seg>;

constexpr double kPi = 3.14159265358979323846;
// Knots of the network's partial grids this close (parameter units) are
// one knot: the curves all come from the same few constructions.
constexpr double kNetworkKnotTol = 1e-10;

bool Finite(const V3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The angle between two unit directions leaving one junction; pi when one
// is zero (such a junction is never taken as the sharpest).
double JunctionAngle(const V3& a, const V3& b) {
  if (Length(a) == 0 || Length(b) == 0) return kPi;
  double c = Dot(a, b);
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN and
  // the comparisons of the angles would stop working.
  c = c < -1 ? -1 : (c > 1 ? 1 : c);
  return std::acos(c);
}

// The side's segment of kind, taken the way the side runs.
Seg* SideAsKind(const SegRef& r, int kind) {
  // The result is a new segment that the caller must store or delete.
  return r.seg != nullptr ? Seg::CopyAsKind(*r.seg, kind, r.reversed == 1 ? 1 : 0) : nullptr;
}

}  // namespace

Seg* NewLegCornerCurve(const RoundValOpt& options, const V3& p1, const V3& m, const V3& p2,
                       int kind) {
  // The legs live only while the corner is made; a list per thread.
  static thread_local ThreadLocal<SMBuff<Segs>> legs;
  SSlave<SMBuff<Segs>> hold = legs->Take();
  Segs& pool = hold->buffer;
  RCorn<double> c;
  c.pool = &pool;
  if (!CornerFromLegs(c, new LSeg3<double>(p1, m), new LSeg3<double>(m, p2)) ||
      c.InSeg() == nullptr || c.OutSeg() == nullptr)
    return nullptr;
  // The tangent points are set to the far ends of the legs, so the corner uses both legs whole and
  // runs from p1 to p2.
  c.inTangent.point = p1;
  c.inTangent.param = c.InSeg()->StartParam();
  c.outTangent.point = p2;
  c.outTangent.param = c.OutSeg()->EndParam();
  Seg* curve = c.NewCornerSegment(options, kind);
  // The legs may go only now: NewCornerSegment still works from them through c.
  pool.Clear();
  return curve;
}

// Solves for the nearest points of two infinite lines, so s and t may be negative and the
// directions need not be unit. With p1 (0,0,0), d1 (1,0,0), p2 (3,4,2), d2 (0,1,0): q = 1, s = 3,
// t = -4, the points are (3,0,0) and (3,0,2), and out is (3,0,1). On false, out is untouched.
bool ClosestApproachMidpoint(V3& out, const V3& p1, const V3& d1, const V3& p2, const V3& d2) {
  const double a = Dot(d1, d1), b = Dot(d1, d2), c = Dot(d2, d2);
  const V3 w = p1 - p2;
  const double d = Dot(d1, w), e = Dot(d2, w);
  const double q = a * c - b * b;
  // q is a c sin^2 of the angle between the directions: the parallel test
  // on sin^2, which a zero direction fails as well.
  if (!(q > kGeomSlack * a * c) || !std::isfinite(q)) return false;
  const double s = (b * e - c * d) / q;
  const double t = (a * e - b * d) / q;
  const V3 m = ((p1 + d1 * s) + (p2 + d2 * t)) * 0.5;
  if (!Finite(m)) return false;
  out = m;
  return true;
}

Seg* BuildTangentCrossCurve(const RoundValOpt& options, const V3& p1, const V3& d1, const V3& p2,
                            const V3& d2, int kind) {
  V3 m{0, 0, 0};
  if (!ClosestApproachMidpoint(m, p1, d1, p2, d2)) return nullptr;
  return NewLegCornerCurve(options, p1, m, p2, kind);
}

// Points from the side's end back into the side, hence the minus sign for a side run forwards.
// Paired with RefStartDirection, both vectors leave the junction: a smooth continuation measures
// pi, a fold back 0.
V3 RefEndDirection(const SegRef& r) {
  if (r.seg == nullptr) return V3{0, 0, 0};
  PntVec<double> pd{};
  if (r.reversed == 1) {
    r.seg->PointDerivAt(pd, r.seg->StartParam());
    return Unit(pd.v);
  }
  r.seg->PointDerivAt(pd, r.seg->EndParam());
  return Unit(-pd.v);
}

V3 RefStartDirection(const SegRef& r) {
  if (r.seg == nullptr) return V3{0, 0, 0};
  PntVec<double> pd{};
  if (r.reversed == 1) {
    r.seg->PointDerivAt(pd, r.seg->EndParam());
    return Unit(-pd.v);
  }
  r.seg->PointDerivAt(pd, r.seg->StartParam());
  return Unit(pd.v);
}

// side0 and side1 are the first and last cross curves, side2 and side3 the rails. Cross curves run
// from side2 to side3, so side0 must join the rails' starts and side1 their ends, all in the
// directions given.
GSur* BuildBoundaryPatch(Segs& cross, Nurbs* owner, const RoundValOpt& options, const SegRef& side0,
                         const SegRef& side1, const SegRef& side2, const SegRef& side3) {
  cross.Clear();
  const SegRef* sides[4] = {&side0, &side1, &side2, &side3};
  int kind = 0;
  for (const SegRef* s : sides) {
    if (s->seg == nullptr) return nullptr;
    // The highest kind among the sides wins, and every curve is converted to it so that the
    // network is uniform.
    if (s->seg->GetKind() > kind) kind = s->seg->GetKind();
  }
  const std::int32_t a = side2.seg->GetUniquePointCount();
  if (a < 2) return nullptr;

  auto fail = [&cross]() -> GSur* {
    cross.Clear();
    return nullptr;
  };
  Seg* first = SideAsKind(side0, kind);
  if (first == nullptr || !cross.Add(first, a)) {
    delete first;
    return fail();
  }
  // One cross curve per unique point of side2: with a = 4, side0 is curve 0, i = 1 and 2 are built
  // here, and side1 is curve 3. The same index is asked of side3, so the rails must correspond
  // point by point.
  for (std::int32_t i = 1; i + 1 < a; ++i) {
    V3 p1{0, 0, 0}, d1{0, 0, 0}, p2{0, 0, 0}, d2{0, 0, 0};
    if (!side2.CrossDirection(p1, d1, i) || !side3.CrossDirection(p2, d2, i)) return fail();
    Seg* c = BuildTangentCrossCurve(options, p1, d1, p2, d2, kind);
    if (c == nullptr || !cross.Append(c)) {
      delete c;
      return fail();
    }
  }
  Seg* last = SideAsKind(side1, kind);
  if (last == nullptr || !cross.Append(last)) {
    delete last;
    return fail();
  }

  Segs rails;
  for (const SegRef* s : {&side2, &side3}) {
    Seg* r = SideAsKind(*s, kind);
    if (r == nullptr || !rails.Append(r)) {
      delete r;
      return nullptr;
    }
  }
  DynamicGrid<V3> grid;
  if (!grid.SetSize(2, a)) return nullptr;
  // Column j holds the two ends of cross curve j, row 0 on side2 and row 1 on side3, matching the
  // order of rails.
  for (std::int32_t j = 0; j < a; ++j) {
    const Seg& c = *cross[j];
    c.PointAt(grid(0, j), c.GrevilleParam(0));
    c.PointAt(grid(1, j), c.GrevilleParam(c.GetPointCount() - 1));
  }
  GSur* patch = kind == 2 ? static_cast<GSur*>(new NurbsSurface(owner))
                          : static_cast<GSur*>(new BezierSurface(owner));
  if (!patch->BuildFromNetwork(cross, rails, grid, true, kNetworkKnotTol)) {
    delete patch;
    return nullptr;
  }
  return patch;
}

// The sides form a loop, each starting where the previous one ends. Opposite sides then run
// against each other, so one of each pair is reversed.
GSur* BuildFourSidedPatch(Segs& cross, Nurbs* owner, const RoundValOpt& options, const SegRef& r0,
                          const SegRef& r1, const SegRef& r2, const SegRef& r3) {
  cross.Clear();
  const SegRef* r[4] = {&r0, &r1, &r2, &r3};
  double len[4];
  for (int i = 0; i < 4; ++i) len[i] = r[i]->seg != nullptr ? r[i]->seg->LengthEstimate() : 0.0;
  int m = len[0] < len[1] ? 1 : 0;
  if (len[2] > len[m]) m = 2;
  SObject<SegRef> a, b;
  // The longest side always becomes a rail. Lengths 5, 3, 4, 9 give m = 0, then 9 > 5 makes r3 and
  // r1 the rails; with 9, 3, 4, 5 the rails are r0 and r2.
  if (len[3] > len[m] || m == 1) {
    a.Set(r2.CloneReversed());
    b.Set(r3.CloneReversed());
    return BuildBoundaryPatch(cross, owner, options, r0, *a.Get(), *b.Get(), r1);
  }
  a.Set(r3.CloneReversed());
  b.Set(r0.CloneReversed());
  return BuildBoundaryPatch(cross, owner, options, r1, *a.Get(), *b.Get(), r2);
}

GSur* BuildThreeSidedPatch(Segs& cross, Nurbs* owner, const RoundValOpt& options, const SegRef& r0,
                           const SegRef& r1, const SegRef& r2) {
  cross.Clear();
  const double a01 = JunctionAngle(RefEndDirection(r0), RefStartDirection(r1));
  const double a12 = JunctionAngle(RefEndDirection(r1), RefStartDirection(r2));
  const double a20 = JunctionAngle(RefEndDirection(r2), RefStartDirection(r0));
  // The junction collapsed: the side starting there is taken reversed; the
  // side opposite it is the first cross curve, the one before it the
  // second rail.
  const SegRef* side0 = &r0;
  const SegRef* at = &r2;
  const SegRef* side3 = &r1;
  // Picks the smallest angle; on a tie a01 goes before a12, and a12 before a20. Angles of 90, 60
  // and 75 degrees fail both tests and keep the defaults, collapsing the junction of r1 and r2.
  if (a20 < (a01 < a12 ? a01 : a12)) {
    side0 = &r1;
    at = &r0;
    side3 = &r2;
  } else if (a01 <= a12) {
    side0 = &r2;
    at = &r1;
    side3 = &r0;
  }
  if (side0->seg == nullptr || at->seg == nullptr) return nullptr;
  const std::int32_t startPoint = at->SegPointAt(0);
  const PRef<double>* junction = at->seg->GetPoint(startPoint);
  if (junction == nullptr) return nullptr;
  SObject<Seg> point(side0->seg->NewAtPoint(*junction));
  if (point.Get() == nullptr) return nullptr;
  // Takes side0's direction flag, so that the point-sized cross curve is run the same way as the
  // one opposite.
  const SegRef collapsed(point.Get(), side0->reversed);
  SObject<SegRef> reversed(at->CloneReversed());
  return BuildBoundaryPatch(cross, owner, options, *side0, collapsed, *reversed.Get(), *side3);
}
