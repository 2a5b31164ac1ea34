/*
 * Works out the rounding of one edge between its front and back face, from cross-section legs to
 * finished fillet surfaces. Init fills the legs, ComputeTrimDistances makes a corner from each leg
 * pair and writes signed distances to the shared list, ClassifyRailEnds compares how far the rails
 * reach, and BuildSections and BuildFilletSurfaces turn rail pairs into surfaces. The steps hand
 * over through index ranges into shared or owned lists, so their order matters. An empty range
 * makes the later steps return without building anything.
 */
#include "ops/REdg.h"

#include <cmath>

#include "element/Element.h"
#include "ops/FilletSurface.h"
#include "surface/GOSur.h"
#include "surface/GSur.h"
#include "surface/OSur.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

// Feet on a curved edge: the whole curve is searched; the legs and rails
// were cut from copies of it, so the foot sits on it up to rounding.
constexpr double kAnyDistance = 1.7976931348623157e308;
constexpr double kCurvedFootTol = 1e-10;
// Rails of a curved edge end together when their arc lengths to the
// vertex agree to this (model units).
constexpr double kCurvedEndSlack = 1e-10;

V3 ControlPoint(const Seg& s, int i) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, i);
  return p;
}

// 0 when a reaches further than b (a smaller distance to the vertex), 1
// when it stops short, 3 when both agree within tol.
std::int32_t EndClass(double a, double b, double tol) {
  // The comparisons are strict, so a difference of exactly tol still counts as agreement. With tol
  // 0.01, distances 1 and 2 give 0, 2 and 1 give 1, and 1 and 1.005 give 3.
  if (a < b - tol) return 0;
  if (a > b + tol) return 1;
  return 3;
}

// Parameter of the foot of x on the line origin + dir * t, counted in lengths of dir. For dir (2,
// 0, 0) and x four units along it, 8 / 4 gives 2. A zero direction gives 0, so the foot falls on
// origin.
double Along(const V3& x, const V3& origin, const V3& dir) {
  const double dd = Dot(dir, dir);
  return dd != 0 ? Dot(x - origin, dir) / dd : 0.0;
}

// The cross foot of a straight-edge rail end: other's edge foot projected
// onto the tangent line of seg at its start (atEnd false) or end.
void StraightCrossFoot(V3& foot, double& param, const Seg& seg, bool atEnd, const V3& other) {
  PntVec<double> pd{};
  seg.PointDerivAt(pd, atEnd ? seg.EndParam() : seg.StartParam());
  // At the end the derivative is turned round, so param grows from either end into the segment. It
  // counts in lengths of the derivative and is not the segment's own parameter.
  const V3 d = atEnd ? -pd.v : pd.v;
  param = Along(other, pd.p, d);
  foot = pd.p + d * param;
}

// Arc length along c from its start to the foot of p (0 when none).
double LengthToFoot(const Seg& c, const V3& p, bool fromEnd) {
  Seg::Foot f = Seg::Foot::Fresh();
  if (!c.FootPoint(f, p, kAnyDistance, kCurvedFootTol)) return 0;
  const double h = c.LengthAt(f.param);
  // On a curve of length 10 with the foot at 7, this gives 7 from the start and 3 from the end.
  return fromEnd ? c.Length() - h : h;
}

// The closest point of seg to p as a cross foot (unchanged when none).
void CurvedCrossFoot(V3& foot, double& param, const Seg& seg, const V3& p) {
  // Here param is the segment's own parameter, so a later cut can split the curve at it.
  Seg::Foot f = Seg::Foot::Fresh();
  if (!seg.FootPoint(f, p, kAnyDistance, kCurvedFootTol)) return;
  foot = f.point;
  param = f.param;
}

}  // namespace

void REdg::Draw(Vpt<double>& vpt, const CSys<double>* frame) const {
  for (const Container<Seg>* list : sections) {
    if (list == nullptr) continue;
    for (const Seg* s : *list)
      if (s != nullptr) s->DrawStyled(vpt, 10, 1, 3, nullptr, frame);
  }
}

void REdg::Init(Surs& surs, const Container<Element>& elements, const EdgTopo& edge,
                std::int32_t k) {
  // The base call comes first because it sets the curve and the two work faces read below.
  OEdge::Init(surs, elements, edge, k);
  const Seg* c = curve.Get();
  if (c == nullptr || frontSur == nullptr || backSur == nullptr) return;
  // The casts are unchecked: both work faces must be OSur objects.
  const auto* a = static_cast<const OSur<double>*>(frontSur);
  const auto* b = static_cast<const OSur<double>*>(backSur);
  // Both faces put their legs into the one list, and the returned intervals tell the two sets
  // apart.
  aLegs = a->IsosFromEdge(legs, front, *c);
  bLegs = b->IsosToEdge(legs, back, *c);
  if (aLegs.count == 0) aLegs = Interval{-1, 0};
  if (bLegs.count == 0) bLegs = Interval{-1, 0};
  for (Seg* leg : legs) {
    if (leg == nullptr) continue;
    leg->UnlinkPoints();
    leg->tag0 = 0;
    leg->Id = -1;
  }
}

bool REdg::ComputeTrimDistances(const DynamicArray<double>& values, Interval range,
                                std::int32_t mode, std::int32_t reserve, double tol) {
  const std::int32_t n = range.count;
  // All checks on the input run before anything is added to the shared lists. The sums are taken
  // in 64 bits so that a large first index cannot wrap round.
  if (corners == nullptr || distanceList == nullptr || n <= 0 || range.first < 0 ||
      std::int64_t{range.first} + n > values.GetCount())
    return false;
  // Value i goes with leg i of both faces, so the counts must match exactly.
  if (bLegs.count != n || aLegs.count != n || bLegs.first < 0 || aLegs.first < 0 ||
      std::int64_t{bLegs.first} + n > legs.GetCount() ||
      std::int64_t{aLegs.first} + n > legs.GetCount())
    return false;
  if (values[range.first] == 0) return false;
  for (std::int32_t i = 0; i < n; ++i)
    if (!std::isfinite(values[range.first + i])) return false;

  // The shared lists keep their storage from an earlier rebuild; they grow
  // once, to exactly the room this one needs.
  Corners& list = *corners;
  // With room for 10 and a reserve of 40 the step is 30; with enough room it is 0.
  const std::int32_t step = list.GetCapacity() < reserve ? reserve - list.GetCapacity() : 0;
  const std::int32_t first = list.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    auto* c = new RCorn<double>;
    // The corner only borrows this record's legs, so it must not be used after the record is gone.
    c->pool = &legs;
    c->inSeg = bLegs.first + i;
    c->outSeg = aLegs.first + i;
    const Seg* in = legs[c->inSeg];
    const Seg* out = legs[c->outSeg];
    if (in != nullptr && out != nullptr)
      c->corner = (ControlPoint(*in, in->GetPointCount() - 1) + ControlPoint(*out, 0)) * 0.5;
    // Needs the pool, both leg indices and the corner position set above. A value below tol leaves
    // the tangent points unset, which later becomes a distance of 0.
    c->SetTangentPoints(mode, values[range.first + i], tol);
    // When the list refuses a corner, the ones this call added are taken off the end again, so
    // other edges' corners keep their places.
    if (!list.Add(c, step)) {
      delete c;
      while (list.GetCount() > first) list.Remove(list.GetCount() - 1);
      return false;
    }
  }
  cornerRange = Interval{first, n};

  DynamicArray<double>& d = *distanceList;
  const std::int32_t s = d.GetCount();
  // Raising the count and setting it back gains room for two values per reserved leg without
  // adding entries. The 64-bit test keeps 2 * reserve from overflowing.
  if (std::int64_t{reserve} * 2 <= INT32_MAX && d.GetCapacity() < 2 * reserve &&
      d.SetCount(2 * reserve))
    d.SetCount(s);
  if (!d.SetCount(s + 2 * n)) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    const RCorn<double>& c = *list[first + i];
    const Seg* out = legs[aLegs.first + i];
    const Seg* in = legs[bLegs.first + i];
    const bool aSet = out != nullptr && RCorn<double>::IsSet(c.outTangent);
    const bool bSet = in != nullptr && RCorn<double>::IsSet(c.inTangent);
    // Face A's leg starts at the edge, so the length up to the tangent point is the distance, 0 or
    // more.
    d[s + i] = aSet ? out->LengthAt(c.outTangent.param) : 0.0;
    // Face B's leg ends at the edge, so the distance is counted back from there and is 0 or less:
    // a leg of length 5 with its tangent point at 4 gives -1.
    d[s + n + i] = bSet ? in->LengthAt(c.inTangent.param) - in->Length() : 0.0;
  }
  // With s = 6 and n = 3 the A run takes places 6 to 8 and the B run 9 to 11.
  positive = Interval{s, n};
  negative = Interval{s + n, n};
  positiveReversed = negativeReversed = 0;
  return true;
}

bool REdg::InRange(const DynamicArray<EdgRail<double>>& rails, const Interval& r) {
  return r.count > 0 && r.first >= 0 && std::int64_t{r.first} + r.count <= rails.GetCount();
}

const RCorn<double>* REdg::CornerAt(std::int32_t i) const {
  // Index i counts from 0 within this edge's own corners, not within the shared list.
  if (corners == nullptr || i < 0 || i >= cornerRange.count) return nullptr;
  const std::int32_t k = cornerRange.first + i;
  return k >= 0 && k < corners->GetCount() ? (*corners)[k] : nullptr;
}

void REdg::ClassifyRailEnds(double tol) {
  if (!HasRails()) return;
  // With a single rail in range, first and last are the same record, which then gets both its
  // start and its end data.
  EdgRail<double>& b0 = bRails[bRailRange.first];
  EdgRail<double>& bn = bRails[bRailRange.first + bRailRange.count - 1];
  EdgRail<double>& a0 = aRails[aRailRange.first];
  EdgRail<double>& an = aRails[aRailRange.first + aRailRange.count - 1];
  const Seg* sb0 = RailSegment(b0);
  const Seg* sbn = RailSegment(bn);
  const Seg* sa0 = RailSegment(a0);
  const Seg* san = RailSegment(an);
  const Seg* c = curve.Get();
  if (sb0 == nullptr || sbn == nullptr || sa0 == nullptr || san == nullptr || c == nullptr) return;
  b0.startPoint = ControlPoint(*sb0, 0);
  a0.startPoint = ControlPoint(*sa0, 0);
  bn.endPoint = ControlPoint(*sbn, sbn->GetPointCount() - 1);
  an.endPoint = ControlPoint(*san, san->GetPointCount() - 1);

  // Start classes from the B and A distances to the start vertex, end
  // classes from those to the end vertex.
  auto classify = [&](double startB, double startA, double endB, double endA, double slack) {
    // The two classes at an end belong together: 0 on one side means 1 on the other, and 3 appears
    // on both.
    b0.startClass = EndClass(startB, startA, slack);
    a0.startClass = EndClass(startA, startB, slack);
    bn.endClass = EndClass(endB, endA, slack);
    an.endClass = EndClass(endA, endB, slack);
    b0.flags |= 1;
    a0.flags |= 1;
    bn.flags |= 2;
    an.flags |= 2;
  };
  if (c->IsLine()) {
    PntVec<double> s{}, e{};
    c->PointDerivAt(s, c->StartParam());
    c->PointDerivAt(e, c->EndParam());
    // U runs from the end vertex back into the edge, so at both ends a smaller parameter means
    // closer to the vertex and one comparison serves both.
    const V3 S = s.p, T = s.v, E = e.p, U = -e.v;
    const double jb = Along(b0.startPoint, S, T), ja = Along(a0.startPoint, S, T);
    const double kb = Along(bn.endPoint, E, U), ka = Along(an.endPoint, E, U);
    b0.startEdgeFoot = S + T * jb;
    a0.startEdgeFoot = S + T * ja;
    bn.endEdgeFoot = E + U * kb;
    an.endEdgeFoot = E + U * ka;
    // Each rail's cross foot comes from the edge foot of the opposite rail, so all four edge feet
    // must be ready before this.
    StraightCrossFoot(b0.startCrossFoot, b0.startCrossParam, *sb0, false, a0.startEdgeFoot);
    StraightCrossFoot(a0.startCrossFoot, a0.startCrossParam, *sa0, false, b0.startEdgeFoot);
    StraightCrossFoot(bn.endCrossFoot, bn.endCrossParam, *sbn, true, an.endEdgeFoot);
    StraightCrossFoot(an.endCrossFoot, an.endCrossParam, *san, true, bn.endEdgeFoot);
    classify(jb, ja, kb, ka, tol);
    return;
  }

  const bool flatB = b0.flat != 0, flatA = a0.flat != 0;
  // On a curved edge with neither face flat, classes, feet and flags stay as they were. One flat
  // face is enough to classify both sides, but only the flat side gets cross feet.
  if (!flatB && !flatA) return;
  const double hB = LengthToFoot(*c, b0.startPoint, false);
  const double hA = LengthToFoot(*c, a0.startPoint, false);
  if (flatB) CurvedCrossFoot(b0.startCrossFoot, b0.startCrossParam, *sb0, a0.startPoint);
  if (flatA) CurvedCrossFoot(a0.startCrossFoot, a0.startCrossParam, *sa0, b0.startPoint);
  const double eB = LengthToFoot(*c, bn.endPoint, true);
  const double eA = LengthToFoot(*c, an.endPoint, true);
  if (flatB) CurvedCrossFoot(bn.endCrossFoot, bn.endCrossParam, *sbn, an.endPoint);
  if (flatA) CurvedCrossFoot(an.endCrossFoot, an.endCrossParam, *san, bn.endPoint);
  classify(hB, hA, eB, eA, kCurvedEndSlack);
}

void REdg::BuildSections(Container<Element>& elements, const RoundValOpt& options) {
  sections.Clear();
  const Seg* c = curve.Get();
  if (c == nullptr || !HasRails() ||
      bRailRange.count != aRailRange.count)
    return;
  const std::int32_t n = bRailRange.count;
  // All lists are made before any is filled, so that list i belongs to rail pair i even when a
  // pair is skipped.
  for (std::int32_t i = 0; i < n; ++i) {
    auto* list = new Container<Seg>;
    if (!sections.Add(list, n)) {
      delete list;
      return;
    }
  }
  for (std::int32_t i = 0; i < n && i < sections.GetCount(); ++i) {
    const EdgRail<double>& rB = bRails[bRailRange.first + i];
    const EdgRail<double>& rA = aRails[aRailRange.first + i];
    const Seg* sB = RailSegment(rB);
    const Seg* sA = RailSegment(rA);
    if (sB == nullptr || sA == nullptr) break;
    if (sB->GetUniquePointCount() != sA->GetUniquePointCount()) continue;
    BuildRailPairSections(*sections[i], elements, railSegs, rB, rA, *c, options);
  }
}

void REdg::BuildFilletSurfaces(NewPntCnt& counter, Container<Element>& elements, Nurbs* model) {
  fillets = Interval{-1, 0};
  if (!HasRails() ||
      bRailRange.count != aRailRange.count)
    return;
  // The rail pair of each surface built, to join only neighbouring pairs.
  DynamicArray<std::int32_t> pairOf;
  for (std::int32_t i = 0; i < bRailRange.count && i < sections.GetCount(); ++i) {
    const Container<Seg>* list = sections[i];
    if (list == nullptr || list->GetCount() <= 1) continue;
    const Seg* sB = RailSegment(bRails[bRailRange.first + i]);
    const Seg* sA = RailSegment(aRails[aRailRange.first + i]);
    if (sB == nullptr || sA == nullptr) continue;
    GSur* s = BuildFilletSurface(model, *sB, *sA, *list);
    if (s == nullptr) continue;
    s->NumberPoints(counter);
    if (!elements.Append(s)) {
      delete s;
      continue;
    }
    const std::int32_t at = elements.GetCount() - 1;
    // The fillets are kept as one unbroken run of element indices, growing only while each new
    // surface directly follows the last.
    if (fillets.count == 0)
      fillets = Interval{at, 1};
    else if (at == fillets.first + fillets.count)
      ++fillets.count;
    pairOf.Add(i);
  }
  for (std::int32_t k = 0; k + 1 < fillets.count && k + 1 < pairOf.GetCount(); ++k) {
    // A pair between them that made no surface leaves a gap: its two
    // neighbours do not meet.
    if (pairOf[k + 1] != pairOf[k] + 1) continue;
    const std::int32_t a = fillets.first + k, b = a + 1;
    // Edge 1 is the end of one surface and edge 3 the start of the next; the two sides are given
    // opposite directions.
    LinkElementEdges(counter, *elements[a], *elements[b], EdgSide{{a, 0, 1}, 1},
                     EdgSide{{b, 0, 3}, 0});
  }
  // Comes after the joining, since that can still change the surfaces' points.
  for (std::int32_t k = 0; k < fillets.count; ++k) elements[fillets.first + k]->BuildKnotIso(1);
}
