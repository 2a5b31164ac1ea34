#include "ops/FilletSurface.h"

#include <cmath>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/CurSurface.h"
#include "element/Element.h"
#include "geom/GeomConst.h"
#include "geom/LSeg3.h"
#include "geom/ParamRange.h"
#include "surface/BezierSurface.h"
#include "surface/GSur.h"
#include "surface/NurbsSurface.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Segs = Container<Seg>;

bool IsSetPoint(const V3& p) {
  return p.x != kUnset;
}

V3 ControlPoint(const Seg& s, int i) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, i);
  return p;
}

Element* ElementAt(Container<Element>& elements, std::int32_t i) {
  return i >= 0 && i < elements.GetCount() ? elements[i] : nullptr;
}

std::int32_t Mod(std::int64_t i, std::int32_t n) {
  const std::int64_t r = i % n;
  return static_cast<std::int32_t>(r < 0 ? r + n : r);
}

PntTopo EdgePoint(const EdgRail<double>& r, std::int32_t j) {
  return EdgePointTopo(EdgTopo{r.element, r.loop, r.edge}, j);
}

// The face's point at `at` takes over the rail's reference when that names
// a model point. Its twin, the neighbouring edge's end, keeps its own: where
// a face corner curve goes in, the two edges end at its two ends.
void TakeRailPoint(Element& face, const PntTopo& at, const Seg& rail, std::int32_t i) {
  if (i < 0 || i >= rail.GetPointCount()) return;
  const PRef<double>* from = rail.GetPoint(i);
  if (from == nullptr || from->index < 0) return;
  PRef<double>* ref = face.GetPointRefMut(at);
  if (ref != nullptr) ref->CopyFrom(*from);
}

// A flat face's edge becomes a copy of the rail, turned to run along the
// face's loop. Only a face bounded by curves stores its edges.
void TakeRailSegment(Element& face, const EdgRail<double>& r, const Seg& rail) {
  if (face.GetTypeId() != kTypeCurSurface) return;
  auto& f = static_cast<CurSurface&>(face);
  if (r.loop < 0 || r.loop >= f.loops.GetCount() || f.loops[r.loop] == nullptr) return;
  Segs& segs = f.loops[r.loop]->EditSegments();
  if (r.edge < 0 || r.edge >= segs.GetCount()) return;
  Seg* copy = rail.Clone();
  if (copy == nullptr) return;
  if (r.reversed != face.GetWinding()) copy->Reverse();
  copy->UpdateBounds();
  delete segs[r.edge];
  segs[r.edge] = copy;
  face.Update();
}

// The plane of a section that does not cross the edge at right angles (a
// mitre, where two fillets meet beside an unrounded edge): its point m, its
// normal, and the edge's direction along which the section is moved.
struct Mitre {
  V3 m{0, 0, 0}, normal{0, 0, 0}, along{0, 0, 0};
  V3 pb{0, 0, 0}, pa{0, 0, 0};
};

// True when the section points pb, m, pa on a straight edge lie in a plane
// slanted to the edge. A section built in the plane across the edge lies
// on the fillet's cylinder; moved along the edge onto the slanted plane it
// stays there, so two fillets that share such an end keep their radii.
bool MitreOf(Mitre& out, const V3& pb, const V3& m, const V3& pa, const Seg& edge) {
  const std::int32_t n = edge.GetPointCount();
  if (n < 2) return false;
  const V3 d = ControlPoint(edge, n - 1) - ControlPoint(edge, 0);
  const double len = Length(d);
  if (!(len > 0)) return false;
  out.along = d / len;
  out.m = m;
  out.pb = pb;
  out.pa = pa;
  out.normal = Cross(pb - m, pa - m);
  const double legs = Length(pb - m) + Length(pa - m);
  // Slants below this share of the legs' length are rounding noise.
  constexpr double kSlant = 1e-12;
  const double sb = Dot(pb - m, out.along), sa = Dot(pa - m, out.along);
  if (std::fabs(sb) <= kSlant * legs && std::fabs(sa) <= kSlant * legs) return false;
  // A plane along the edge holds no section across it.
  return std::fabs(Dot(out.along, out.normal)) > kSlant * Length(out.normal);
}

// Moves every control point of section along the edge onto the mitre's
// plane; its ends land on pb and pa.
void MoveOntoMitre(Seg& section, const Mitre& f) {
  const double dn = Dot(f.along, f.normal);
  const int n = section.GetPointCount();
  for (int i = 0; i < n; ++i) {
    PRef<double>* ref = section.GetPointRef(i);
    if (ref == nullptr) continue;
    const V3 x = ControlPoint(section, i);
    V3 to = x + f.along * (Dot(f.m - x, f.normal) / dn);
    if (i == 0) to = f.pb;
    if (i == n - 1) to = f.pa;
    ref->Translate(to - x);
  }
  section.UpdateBounds();
}

// The per-thread list in which one section's two legs are built.
SSlave<SMBuff<Segs>> SectionLegs() {
  static thread_local ThreadLocal<SMBuff<Segs>> list;
  return list->Take();
}

}  // namespace

bool PlanarSectionPoints(V3& pb, V3& m, V3& pa, const EdgRail<double>& rB,
                         const EdgRail<double>& rA, const Seg& edge, std::int32_t k) {
  const bool start = k == 0;
  const std::int32_t stateB = start ? rB.startCorner : rB.endCorner;
  const std::int32_t stateA = start ? rA.startCorner : rA.endCorner;
  const std::int32_t classB = start ? rB.startClass : rB.endClass;
  const V3& footB = start ? rB.startEdgeFoot : rB.endEdgeFoot;
  const V3& footA = start ? rA.startEdgeFoot : rA.endEdgeFoot;
  pb = stateB == 1 ? (start ? rB.startCrossFoot : rB.endCrossFoot)
                   : (start ? rB.startPoint : rB.endPoint);
  pa = stateA == 1 ? (start ? rA.startCrossFoot : rA.endCrossFoot)
                   : (start ? rA.startPoint : rA.endPoint);
  if (stateB == 0 || stateA == 0) {
    if (edge.GetPointCount() < 1) return false;
    m = ControlPoint(edge, start ? 0 : edge.GetPointCount() - 1);
  } else if (classB == 3) {
    if (!IsSetPoint(footB) || !IsSetPoint(footA)) return false;
    m = (footB + footA) * 0.5;
  } else if (classB == 0) {
    m = stateB == 1 ? footA : footB;
  } else {
    m = stateA == 1 ? footB : footA;
  }
  return IsSetPoint(pb) && IsSetPoint(pa) && IsSetPoint(m);
}

Seg* IsoCurveAtEdgePoint(const GSur& f, std::int32_t side, std::int32_t j, LegEnd end) {
  if (side < 0 || side > 3) return nullptr;
  // Sides 0 and 2 run in U and are crossed by curves along V.
  const bool inU = side % 2 == 0;
  const BKnot<double>& knots = inU ? f.knotU : f.knotV;
  const std::int32_t count = inU ? f.GetPointCountU() : f.GetPointCountV();
  const bool periodic = knots.IsPeriodic();
  const std::int32_t unique = periodic ? count - knots.degree : count;
  if (unique < 1) return nullptr;
  const std::int32_t at = Mod(side < 2 ? std::int64_t{j} : std::int64_t{count} - 1 - j, unique);
  double start = 0, stop = 0;
  if (!GSur::ParamRange(knots, start, stop)) return nullptr;
  const double t = ParamInRange(knots.Greville(at, periodic), start, stop, periodic);
  Seg* c = f.NewIsoCurveAt(!inU, t);
  if (c == nullptr) return nullptr;
  // A curve runs from side 0 (along V) or side 3 (along U) to the opposite
  // side.
  const bool startsOnSide = side == 0 || side == 3;
  if (startsOnSide != (end == LegEnd::kStartsOnSide)) c->Reverse();
  return c;
}

bool CornerFromLegs(RCorn<double>& corner, Seg* leg1, Seg* leg2) {
  if (corner.pool == nullptr) {
    delete leg1;
    delete leg2;
    return false;
  }
  auto add = [&](Seg* leg) -> std::int32_t {
    if (leg == nullptr) return -1;
    if (!corner.pool->Append(leg)) {
      delete leg;
      return -1;
    }
    return corner.pool->GetCount() - 1;
  };
  corner.inSeg = add(leg1);
  corner.outSeg = add(leg2);
  const Seg* in = corner.InSeg();
  const Seg* out = corner.OutSeg();
  if (in != nullptr && out != nullptr && in->GetPointCount() > 0 && out->GetPointCount() > 0)
    corner.corner = (ControlPoint(*in, in->GetPointCount() - 1) + ControlPoint(*out, 0)) * 0.5;
  return true;
}

void BuildRailPairSections(Segs& sections, Container<Element>& elements, const Segs& railSegs,
                           const EdgRail<double>& rB, const EdgRail<double>& rA, const Seg& edge,
                           const RoundValOpt& options) {
  Element* fb = ElementAt(elements, rB.element);
  Element* fa = ElementAt(elements, rA.element);
  const Seg* segB = RailSegment(railSegs, rB);
  const Seg* segA = RailSegment(railSegs, rA);
  if (fb == nullptr || fa == nullptr || segB == nullptr || segA == nullptr) return;
  const EdgTopo eB{rB.element, rB.loop, rB.edge}, eA{rA.element, rA.loop, rA.edge};
  const std::int32_t d = fb->EdgePointCount(eB), c = fb->EdgeUniquePointCount(eB);
  if (d != fa->EdgePointCount(eA) || c != fa->EdgeUniquePointCount(eA) || c <= 0) return;
  const std::int32_t tb = fb->GetTypeId(), ta = fa->GetTypeId();
  const bool flatB = IsFlatType(tb), flatA = IsFlatType(ta);
  if ((!flatB && !IsFreeformType(tb)) || (!flatA && !IsFreeformType(ta))) return;
  const std::int32_t oB = fb->GetWinding(), oA = fa->GetWinding();
  // A flat face beside a freeform one takes the rail as its edge.
  if (flatB && !flatA) TakeRailSegment(*fb, rB, *segB);
  if (flatA && !flatB) TakeRailSegment(*fa, rA, *segA);

  SSlave<SMBuff<Segs>> hold = SectionLegs();
  Segs& legs = hold->buffer;
  for (std::int32_t i = 0; i < c; ++i) {
    legs.Clear();
    const std::int32_t jB = Mod(rB.reversed == oB ? i : std::int64_t{d} - 1 - i, c);
    const std::int32_t jA = Mod(rA.reversed == oA ? i : std::int64_t{d} - 1 - i, c);
    const PntTopo tB = EdgePoint(rB, jB), tA = EdgePoint(rA, jA);
    Seg* legB = nullptr;
    Seg* legA = nullptr;
    Mitre mitreFrame;
    bool mitre = false;
    if (flatB && flatA) {
      TakeRailPoint(*fb, tB, *segB, i);
      TakeRailPoint(*fa, tA, *segA, i);
      V3 pb{0, 0, 0}, m{0, 0, 0}, pa{0, 0, 0};
      if (!PlanarSectionPoints(pb, m, pa, rB, rA, edge, i % 2)) continue;
      mitre = MitreOf(mitreFrame, pb, m, pa, edge);
      // A mitre end is built across the edge, then moved onto its plane.
      const V3& d = mitreFrame.along;
      legB = new LSeg3<double>(mitre ? pb - d * Dot(pb - m, d) : pb, m);
      legA = new LSeg3<double>(m, mitre ? pa - d * Dot(pa - m, d) : pa);
    } else if (flatB) {
      V3 pb{0, 0, 0}, dir{0, 0, 0};
      if (!fb->PointInwardDir(pb, dir, nullptr, tB)) continue;
      legA = IsoCurveAtEdgePoint(static_cast<const GSur&>(*fa), rA.edge, jA, LegEnd::kEndsOnSide);
      if (legA != nullptr) legB = new LSeg3<double>(pb, ControlPoint(*legA, 0));
    } else if (flatA) {
      V3 pa{0, 0, 0}, dir{0, 0, 0};
      if (!fa->PointInwardDir(pa, dir, nullptr, tA)) continue;
      legB = IsoCurveAtEdgePoint(static_cast<const GSur&>(*fb), rB.edge, jB, LegEnd::kStartsOnSide);
      if (legB != nullptr)
        legA = new LSeg3<double>(ControlPoint(*legB, legB->GetPointCount() - 1), pa);
    } else {
      legB = IsoCurveAtEdgePoint(static_cast<const GSur&>(*fb), rB.edge, jB, LegEnd::kStartsOnSide);
      legA = IsoCurveAtEdgePoint(static_cast<const GSur&>(*fa), rA.edge, jA, LegEnd::kEndsOnSide);
    }
    RCorn<double> corner;
    corner.pool = &legs;
    CornerFromLegs(corner, legB, legA);
    const Seg* in = corner.InSeg();
    const Seg* out = corner.OutSeg();
    if (in == nullptr || out == nullptr || in->GetPointCount() < 1 || out->GetPointCount() < 1)
      continue;
    corner.inTangent.point = ControlPoint(*in, 0);
    corner.inTangent.param = in->StartParam();
    corner.outTangent.point = ControlPoint(*out, out->GetPointCount() - 1);
    corner.outTangent.param = out->EndParam();
    Seg* section = corner.NewCornerSegment(options, 1);
    if (section != nullptr && mitre) MoveOntoMitre(*section, mitreFrame);
    if (section != nullptr && !sections.Append(section)) delete section;
  }
}

Seg* FitInnerRail(const Seg& rail, const DynamicGrid<V3>& grid, std::int32_t k) {
  const std::int32_t rows = grid.GetRowCount();
  if (k < 0 || k >= grid.GetColumnCount() || rows < 1) return nullptr;
  static thread_local ThreadLocal<SMBuff<VectorArray<V3>>> column;
  SSlave<SMBuff<VectorArray<V3>>> hold = column->Take();
  VectorArray<V3>& targets = hold->buffer;
  if (!targets.SetCount(rows)) return nullptr;
  for (std::int32_t i = 0; i < rows; ++i) targets[i] = grid(i, k);
  // One target per control point, at its peak parameter.
  return Seg::FitToPoints(rail, targets, nullptr);
}

GSur* BuildFilletSurface(Nurbs* model, const Seg& railB, const Seg& railA, const Segs& sections) {
  if (sections.GetCount() < 1 || sections[0] == nullptr) return nullptr;
  const std::int32_t n = sections[0]->GetUniquePointCount();
  if (n < 2 || n > 4 || railB.GetPointCount() != railA.GetPointCount() ||
      sections.GetCount() != railB.GetUniquePointCount())
    return nullptr;
  std::int32_t kind = railB.GetKind() > railA.GetKind() ? railB.GetKind() : railA.GetKind();
  for (const Seg* s : sections) {
    // The curve lists take one point count per family: every section has
    // the first one's.
    if (s == nullptr || s->GetUniquePointCount() != n) return nullptr;
    if (s->GetKind() > kind) kind = s->GetKind();
  }
  if (kind < 1) kind = 1;

  static thread_local ThreadLocal<SMBuff<Segs>> sectionList, railList;
  SSlave<SMBuff<Segs>> holdSections = sectionList->Take(), holdRails = railList->Take();
  Segs& across = holdSections->buffer;
  Segs& along = holdRails->buffer;
  const std::int32_t m = sections.GetCount();
  DynamicGrid<V3> grid;
  if (!grid.SetSize(m, n)) return nullptr;
  for (std::int32_t i = 0; i < m; ++i) {
    Seg* s = Seg::CopyAsKind(*sections[i], kind, 0);
    if (s == nullptr || !across.Append(s)) {
      delete s;
      return nullptr;
    }
    for (std::int32_t j = 0; j < n; ++j) s->PointAt(grid(i, j), s->GrevilleParam(j));
  }

  Seg* first = Seg::CopyAsKind(railB, kind, 0);
  Seg* last = Seg::CopyAsKind(railA, kind, 0);
  Seg* inner1 = nullptr;
  Seg* inner2 = nullptr;
  if (first != nullptr && last != nullptr && n >= 3) inner1 = FitInnerRail(*first, grid, 1);
  if (first != nullptr && last != nullptr && n == 4) inner2 = FitInnerRail(*last, grid, 2);
  for (Seg* r : {first, inner1, inner2, last}) {
    if (r != nullptr && !along.Append(r)) delete r;
  }
  if (along.GetCount() != n) return nullptr;

  GSur* s = nullptr;
  if (kind == 2)
    s = new NurbsSurface(model);
  else
    s = new BezierSurface(model);
  if (!s->BuildFromCurveLists(along, across)) {
    delete s;
    return nullptr;
  }
  return s;
}
