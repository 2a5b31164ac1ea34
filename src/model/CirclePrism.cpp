#include "model/CirclePrism.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "element/CurSurface.h"
#include "element/CurveHelpers.h"
#include "element/FSur.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "geom/LSeg3.h"
#include "geom/NewPntCnt.h"
#include "geom/SegChain.h"
#include "model/CircleCurve.h"
#include "model/PolylineCurve.h"
#include "model/RuledSurface.h"

namespace {

using Seg = Seg3<double>;
using Segs = Container<Seg>;
using V3 = Vec3<double>;
using CurvePtr = std::unique_ptr<NurbsCurve>;

constexpr double kTwoPi = 6.283185307179586;
// Shortest radius and sweep a sector outline is drawn with (model units,
// radians).
constexpr double kMinSectorMeasure = 1e-10;
// Largest change the knot removal of a joined arc accepts (model units).
constexpr double kJoinedArcAccept = 1e-10;
// The degree the arc pieces are joined at: they are cubic.
constexpr int kJoinDegree = 3;
// Segment kind of the stairs arcs: cubic Bezier pieces.
constexpr int kCubicArc = 1;
// Orientation (ec_HV) that keys the arcs of a stairs outline.
constexpr std::int32_t kVertical = 1;

void AddKey(DynamicArray<IdEtp>& keys, std::int32_t edge, std::int32_t side) {
  keys.Add(IdEtp{0, 0, edge, side});
}

// Adds z to every control point of the ring and refreshes its bounds.
void Lift(NurbsCurve& ring, double z) {
  for (Seg* s : ring.segments) {
    if (s == nullptr) continue;
    for (int i = 0; i < s->GetPointCount(); ++i)
      if (PRef<double>* p = s->GetPointRef(i)) p->Translate(V3{0, 0, z});
    s->UpdateBounds();
  }
  ring.Update();
}

// The ring's polyline of divisions lines per span in place of the ring;
// null when it gives none.
CurvePtr Faceted(CurvePtr ring, Nurbs* owner, std::int32_t divisions) {
  return CurvePtr(MakePolylineCurve(*ring, owner, divisions));
}

// One cap of the ring, which the cap takes over (smooth: a curve-bounded
// face) or which goes once the island has copied its corners.
Element* Cap(CurvePtr ring, Nurbs* owner, bool faceted) {
  if (!faceted) {
    auto* face = new CurSurface(owner, -1, ring.release(), 0);
    FSur::UpdateOrientation(*face);
    face->Update();
    return face;
  }
  Container<NurbsCurve> loop;
  if (!loop.Append(ring.get())) return nullptr;
  ring.release();
  auto* island = new PolygonIsland(owner);
  // Material and attribute of a new face.
  MakePolygonIsland(*island, owner, -1, loop, 0);
  return island;
}

void Append(Container<Element>& out, Element* e, std::int32_t step) {
  if (e != nullptr && !out.Add(e, step)) delete e;
}

// Sides and caps between a closed outline (its segments taken over) at lo
// and a copy at hi, appended to out.
void BuildPrism(Container<Element>& out, Nurbs* owner, NewPntCnt& counter, Segs& outline,
                std::int32_t divisions, double lo, double hi) {
  CurvePtr bottom(new NurbsCurve(owner, outline, true));
  bottom->Update();
  CurvePtr top(static_cast<NurbsCurve*>(bottom->Clone(owner)));
  if (top == nullptr) return;
  Lift(*bottom, lo);
  Lift(*top, hi);
  const bool faceted = divisions >= 1;
  if (faceted) {
    // A stored detail has no bound; past the largest offered value every
    // further sample only costs memory.
    const std::int32_t d = std::min(divisions, kMaxShapeDivisions);
    bottom = Faceted(std::move(bottom), owner, d);
    top = Faceted(std::move(top), owner, d);
    if (bottom == nullptr || top == nullptr) return;
  }
  bottom->NumberPoints(counter);
  top->NumberPoints(counter);
  const std::int32_t n = bottom->GetSegmentCount();
  // A ring without segments gives no face.
  if (n == 0 || top->GetSegmentCount() == 0) return;
  if (top->GetSegmentCount() == n) {
    out.Reserve(std::int64_t{n} + 2);
    for (std::int32_t i = 0; i < n; ++i)
      if (bottom->segments[i] != nullptr && top->segments[i] != nullptr)
        Append(out, NewRuledSurface(owner, *bottom->segments[i], *top->segments[i], nullptr), n);
  }
  Append(out, Cap(std::move(bottom), owner, faceted), 2);
  top->ReverseInPlace();
  Append(out, Cap(std::move(top), owner, faceted), 2);
}

bool Finite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// The arc from angle 0 through the sweep as one cubic segment: the pieces
// joined in order (reversed: the pieces and each piece turned round), with
// the removable knots taken out. Null when no piece is made.
Seg* JoinedArc(double r, double sweep, bool reversed) {
  Segs pieces;
  AddArcSegs(pieces, kCubicArc, r, sweep);
  const std::int32_t n = pieces.GetCount();
  if (n == 0 || pieces[0] == nullptr) return nullptr;
  if (reversed) {
    for (std::int32_t i = 0, j = n - 1; i < j; ++i, --j) std::swap(pieces[i], pieces[j]);
    for (Seg* s : pieces)
      if (s != nullptr) s->Reverse();
  }
  Seg* first = pieces[0];
  for (std::int32_t i = 1; i < n; ++i)
    if (pieces[i] != nullptr) first->Append(*pieces[i], kJoinDegree);
  Seg* joined = first->CopySimplified(nullptr, nullptr, kJoinedArcAccept);
  if (joined != nullptr) joined->UpdateBounds();
  return joined;
}

V3 FirstPos(const Seg& s) {
  return s.GetPoint(0)->Pos();
}
V3 LastPos(const Seg& s) {
  return s.GetPoint(s.GetPointCount() - 1)->Pos();
}

// Appends the line a-b to the curve and answers its edge index (-1 when the
// curve cannot take it).
std::int32_t AppendLine(NurbsCurve& curve, const V3& a, const V3& b) {
  return curve.AppendSegment(new LSeg3<double>(a, b), 2);
}

}  // namespace

Container<Element>* MakeCirclePrism(Nurbs* owner, NewPntCnt& counter, std::int32_t divisions,
                                    double a, double b, double lo, double hi) {
  auto* out = new Container<Element>;
  if (!(a > 0) || b < 0 || !Finite(a, b, lo, hi)) return out;
  Segs outline;
  if (b != a && b != 0)
    AddCubicEllipseSegs(outline, a, b);
  else
    AddCubicCircleSegs(outline, a);
  BuildPrism(*out, owner, counter, outline, divisions, lo, hi);
  return out;
}

Container<Element>* MakeSectorPrism(Nurbs* owner, NewPntCnt& counter, std::int32_t divisions,
                                    double r, double sweep, double lo, double hi) {
  auto* out = new Container<Element>;
  if (!(r > 0) || sweep == 0 || !Finite(r, sweep, lo, hi)) return out;
  Segs outline;
  AppendArcSegments(outline, r, sweep);
  const std::int32_t n = outline.GetCount();
  if (n == 0 || outline[0] == nullptr || outline[n - 1] == nullptr) return out;
  const V3 centre{0, 0, 0};
  const V3 start = FirstPos(*outline[0]), end = LastPos(*outline[n - 1]);
  auto* in = new LSeg3<double>(end, centre);
  if (!outline.Add(in, 2)) delete in;
  auto* back = new LSeg3<double>(centre, start);
  if (!outline.Add(back, 2)) delete back;
  BuildPrism(*out, owner, counter, outline, divisions, lo, hi);
  return out;
}

NurbsCurve* MakeRingStairsCurve(Nurbs* owner, NewPntCnt& counter, DynamicArray<IdEtp>& keys,
                                double r, double thickness) {
  if (!std::isfinite(r) || !(r > thickness && thickness > 0)) return nullptr;
  Segs outer, inner;
  AddCircleSegs(outer, r);
  NumberChainPoints(counter, outer, true);
  AddCircleSegs(inner, r - thickness);
  NumberChainPoints(counter, inner, true);
  const std::int32_t n = outer.GetCount(), m = inner.GetCount();
  if (n == 0 || m == 0) return nullptr;
  for (std::int32_t i = 0; i < n; ++i) AddKey(keys, i, 0);
  for (std::int32_t j = 0; j < m; ++j) AddKey(keys, n + 1 + j, 1);

  auto* curve = new NurbsCurve(owner);
  const std::int32_t step = n + m + 2;
  // The radial lines take over the numbers of the ring points they join.
  const PRef<double>& outerStart = *outer[0]->GetPoint(0);
  const PRef<double>& innerStart = *inner[0]->GetPoint(0);
  auto* in = new LSeg3<double>();
  in->InitLine(*outer[n - 1]->GetPoint(outer[n - 1]->GetPointCount() - 1), innerStart);
  auto* out = new LSeg3<double>();
  out->InitLine(*inner[m - 1]->GetPoint(inner[m - 1]->GetPointCount() - 1), outerStart);
  for (std::int32_t i = 0; i < n; ++i) curve->AppendSegment(outer.Take(i), step);
  curve->AppendSegment(in, step);
  curve->NumberPoints(counter);
  for (std::int32_t j = 0; j < m; ++j) curve->AppendSegment(inner.Take(j), step);
  curve->NumberPoints(counter);
  curve->AppendSegment(out, step);
  curve->attr = kStairsOutlineAttr;
  curve->UpdateFlags();
  curve->Update();
  return curve;
}

NurbsCurve* MakeSectorStairsCurve(Nurbs* owner, DynamicArray<IdEtp>& keys, std::int32_t orientation,
                                  double r, double sweep, double thickness) {
  if (!(r >= kMinSectorMeasure) || !(std::fabs(sweep) >= kMinSectorMeasure) || !std::isfinite(r) ||
      !std::isfinite(sweep))
    return nullptr;
  const bool vertical = orientation == kVertical;
  if (sweep > kTwoPi && vertical) sweep = kTwoPi;
  Seg* outerArc = JoinedArc(r, sweep, false);
  if (outerArc == nullptr) return nullptr;
  const bool withInner = r > thickness && thickness > 0;
  std::unique_ptr<Seg> innerArc(withInner ? JoinedArc(r - thickness, sweep, true) : nullptr);
  if (withInner && innerArc == nullptr) {
    delete outerArc;
    return nullptr;
  }
  auto* curve = new NurbsCurve(owner);
  curve->AppendSegment(outerArc, 4);
  const V3 start = FirstPos(*outerArc), end = LastPos(*outerArc);
  if (vertical)
    for (std::int32_t i = 0; i < curve->GetSegmentCount(); ++i) AddKey(keys, i, 0);
  if (!withInner) {
    const V3 centre{0, 0, 0};
    const std::int32_t in = AppendLine(*curve, end, centre);
    if (!vertical && in >= 0) AddKey(keys, in, 1);
    const std::int32_t back = AppendLine(*curve, centre, start);
    if (!vertical && back >= 0) AddKey(keys, back, 0);
  } else {
    const V3 innerStart = FirstPos(*innerArc), innerEnd = LastPos(*innerArc);
    const std::int32_t in = AppendLine(*curve, end, innerStart);
    if (!vertical && in >= 0) AddKey(keys, in, 1);
    if (vertical) AddKey(keys, curve->GetSegmentCount(), 1);
    curve->AppendSegment(innerArc.release(), 4);
    const std::int32_t back = AppendLine(*curve, innerEnd, start);
    if (!vertical && back >= 0) AddKey(keys, back, 0);
  }
  curve->closed = true;
  curve->attr = kStairsOutlineAttr;
  curve->Update();
  return curve;
}
