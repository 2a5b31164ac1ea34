/*
 * Builds the snap picks of one event from its plane curves, its constraint and the projection
 * points. The sources share the event's EventSnaps: the grid source records gridPick, the angle
 * source angleRay and the projection source projLines, and sources that run later cross or mark
 * what they find there. Curve crossings are solved in plane coordinates, lifted to the world
 * through the snap plane, measured for the event and added as candidates. Where a radius test
 * applies, a pick outside it becomes a guide or is dropped. Nothing here clears EventSnaps, so a
 * run adds to what it already holds.
 */
#include "scene/SnapSources.h"

#include <cmath>
#include <limits>
#include <memory>

#include "cell/ProjPnt.h"
#include "element/Element.h"
#include "element/EventPick.h"
#include "element/EventSnaps.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/PickFlags.h"
#include "element/ScreenPick.h"
#include "element/Ucs.h"
#include "geom/Approx.h"
#include "geom/LineSegment2D.h"
#include "geom/NewPntCnt.h"
#include "geom/Seg2.h"
#include "geom/Seg3.h"
#include "geom/SegCutEdg.h"
#include "geom/Solvers.h"
#include "scene/BEvent.h"
#include "scene/GridConstrEventPick.h"
#include "scene/IntEventPick.h"
#include "scene/PerpEventPick.h"
#include "scene/ProjEventPick.h"
#include "scene/RayConstrEventPick.h"
#include "scene/RurEventPick.h"
#include "scene/TanEventPick.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

// How far a construction line's box reaches past a segment's box: the
// single-precision 1e-5 of the host's checks.
const double kClipGrowth = static_cast<double>(1e-5f);
// A line direction component at most this small leaves its axis open.
constexpr double kOpenAxis = 1e-10;
// Curve cutter tolerance of a construction line against a segment.
constexpr double kLineCutTol = 1e-10;
// Two construction lines meet, and two segments cross, within this: the
// single-precision 1e-5.
const double kMeetTol = static_cast<double>(1e-5f);
// Bits of the picks the perpendicular and tangent snaps build on: faces,
// curves, edges.
constexpr std::int32_t kFootBase = 0x1c78;

// uv must belong to the frame f. With origin (1,0,0) and the world's X and Y as axes, uv (2,3)
// gives (3,3,0). The axes are not normalised here, so their length scales the result.
V3 PlaneAt(const CSys<double>& f, const V2& uv) {
  return f.origin + f.xAxis * uv.x + f.yAxis * uv.y;
}

// The pick's cursor distance and depth for the event, then its handle.
template <class P>
PickHandle Measured(const BEvent& e, P* pick) {
  // The measures are taken from pos, so a pick's position must be final before it comes here.
  PickMeasures(e, pick->pos, pick->scrDist, pick->depth);
  return EventSnaps<double>::Hold(pick);
}

// The event's snap radius from the settings the sources were given: read
// from the store at every crossing, the options cost more than the test.
bool InRadius(const BEvent& e, const SnapSettings& o, const V3& p) {
  V2 s{0, 0};
  ProjectToScreen(e, s, p);
  return CheckPickRadius(e, p, s, e.GetPixelSize() * o.snapPix);
}

// A candidate within the radius, else a guide.
void AddByRadius(EventSnaps<double>& snaps, const BEvent& e, const SnapSettings& o,
                 const PickHandle& h) {
  if (InRadius(e, o, h.Get()->pos))
    snaps.AddCandidate(h);
  else
    snaps.AddGuide(h);
}

// Of the crossings, the first nearest to the cursor's plane position; false
// without one.
bool Nearest(const DynamicArray<V2>& points, const EventSnaps<double>& snaps, V2& out,
             double* dist = nullptr) {
  // The comparison is strict, so among equal distances the earlier point stays: distances 3, 2, 2
  // give the second point. Without points, out is untouched and dist receives infinity, which lets
  // a caller compare it with another distance.
  const V2 c{snaps.cursorU, snaps.cursorV};
  double best = std::numeric_limits<double>::infinity();
  bool any = false;
  for (const V2& p : points) {
    const double d = Length(p - c);
    if (!any || d < best) {
      best = d;
      out = p;
      any = true;
    }
  }
  if (dist != nullptr) *dist = best;
  return any;
}

// The nearest crossing of the plane line with the segment.
bool NearestOnSeg(const EventSnaps<double>& snaps, const GEPickSeg2& seg, const V2& o, const V2& d,
                  V2& out, double* dist = nullptr) {
  DynamicArray<V2> points;
  // The result is not checked: if storage runs out, the points appended so far still compete.
  LineSegCrossings(points, o, d, seg);
  return Nearest(points, snaps, out, dist);
}

// Where the plane line crosses the grid lines through the node: the one
// along X only when strictly nearer the cursor, else the one along Y; false
// when the line runs along both.
bool GridCrossing(const EventSnaps<double>& snaps, const GridConstrEventPick<double>& grid,
                  const V2& o, const V2& d, V2& out) {
  // With node (2,3), cursor (2.1,2.2) and a line through (0,0) along (1,1), onX is (3,3) and onY
  // is (2,2). Their distances are about 1.20 and 0.22, so onY is taken. A component within 1e-10
  // of zero would divide by almost nothing, so that crossing is left out.
  const V2 node{grid.i * grid.step, grid.j * grid.step};
  const V2 c{snaps.cursorU, snaps.cursorV};
  bool hasX = false, hasY = false;
  V2 onX{0, 0}, onY{0, 0};
  if (std::fabs(d.y) > kOpenAxis) {
    onX = o + d * ((node.y - o.y) / d.y);
    hasX = true;
  }
  if (std::fabs(d.x) > kOpenAxis) {
    onY = o + d * ((node.x - o.x) / d.x);
    hasY = true;
  }
  if (hasX && (!hasY || Length(onX - c) < Length(onY - c))) {
    out = onX;
    return true;
  }
  if (!hasY) return false;
  out = onY;
  return true;
}

const GridConstrEventPick<double>* RecordedGrid(const EventSnaps<double>& s) {
  // Only the grid source records it, and always a grid pick.
  return static_cast<const GridConstrEventPick<double>*>(s.gridPick.Get());
}

// Null unless the angle source found a ray within the radius; a ray outside it is not recorded.
const RayConstrEventPick* RecordedRay(const EventSnaps<double>& s) {
  return static_cast<const RayConstrEventPick*>(s.angleRay.Get());
}

const ProjEventPick* ProjLine(const PickHandle* h) {
  // The projection lines hold projection picks only.
  return h != nullptr ? static_cast<const ProjEventPick*>(h->Get()) : nullptr;
}

}  // namespace

bool LineSegCrossings(DynamicArray<V2>& out, const V2& origin, const V2& direction,
                      const GEPickSeg2& segment) {
  Seg2<double>* seg = segment.seg;
  // No segment, or one without a valid box, counts as no crossing and not as a failure; false is
  // kept for lack of storage.
  if (seg == nullptr || !seg->box.IsValid()) return true;
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  bool bounded = false;
  // Each axis narrows the range of t in which the line is inside the grown box. For origin (0,0),
  // direction (1,0) and a box from x 2 to 5, t runs from 1.99999 to 5.00001. The y axis is open
  // there and is not tested, so the cutter decides.
  for (int a = 0; a < 2; ++a) {
    const double d = a == 0 ? direction.x : direction.y;
    if (std::fabs(d) <= kOpenAxis) continue;
    const double o = a == 0 ? origin.x : origin.y;
    const double bmin = (a == 0 ? seg->box.min.x : seg->box.min.y) - kClipGrowth;
    const double bmax = (a == 0 ? seg->box.max.x : seg->box.max.y) + kClipGrowth;
    double t0 = (bmin - o) / d, t1 = (bmax - o) / d;
    // A negative direction component meets the far side of the box first.
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    bounded = true;
  }
  // Without a bounded axis the ends would be infinite; with lo above hi the line passes the box
  // by.
  if (!bounded || !(lo <= hi)) return true;
  LineSegment2D<double> piece;
  // The growth also gives the piece a length where the box has none: a horizontal line against an
  // upright segment at x 2 becomes a piece from 1.99999 to 2.00001.
  piece.InitLinePoints(origin + direction * lo, origin + direction * hi);
  piece.UpdateBounds();
  SegCutEdg<double, V2> a(&piece), b(seg);
  IntSegApprox<double, V2> strategy(kLineCutTol);
  NewPntCnt counter;
  SegCutEdg<double, V2>::IntersectPair(strategy, counter, nullptr, a, b);
  for (const auto& cut : a.cuts)
    if (!out.Add(cut.point)) return false;
  return true;
}

void SnapGridSource(BEvent& e, const SnapSettings& o) {
  EventSnaps<double>* snaps = e.snaps.Get();
  const Constr<double>* constr = e.constraint.Get();
  if (snaps == nullptr || constr == nullptr || o.grid == 0) return;
  GridConstrEventPick<double>* node = constr->PickGrid(e);
  if (node == nullptr) return;
  // The same handle is later added as a candidate and recorded as gridPick, so both refer to one
  // node.
  const PickHandle held = EventSnaps<double>::Hold(node);
  const V2 at{node->i * node->step, node->j * node->step};
  for (const GEPickSeg2* seg : snaps->planeSegs) {
    EventPick* crossed = seg != nullptr ? seg->pick.Get() : nullptr;
    if (crossed == nullptr) continue;
    V2 a{0, 0}, b{0, 0};
    double da = 0, db = 0;
    // The lines through the node run along the plane's X and Y axes. A line that misses leaves its
    // distance at infinity, and at equal distances the crossing on the Y line is taken.
    const bool hasA = NearestOnSeg(*snaps, *seg, at, {1, 0}, a, &da);
    const bool hasB = NearestOnSeg(*snaps, *seg, at, {0, 1}, b, &db);
    if (!hasA && !hasB) continue;
    const V2 uv = hasA && (!hasB || da < db) ? a : b;
    auto* pick = new GridConstrEventPick<double>(kGridPickKind | crossed->flags,
                                                 PlaneAt(snaps->plane, uv), node->normal, 0, 0);
    // The crossing keeps the node's indices and step although its position is off the node;
    // crossed links it to the curve's pick.
    pick->i = node->i;
    pick->j = node->j;
    pick->step = node->step;
    pick->crossed = crossed;
    snaps->AddCandidate(Measured(e, pick));
  }
  // The node is offered even when curves cross its lines. Recording it lets the angle and
  // projection sources cross their lines with the grid.
  snaps->AddCandidate(held);
  snaps->gridPick = held;
}

void SnapAngleSource(BEvent& e, const SnapSettings& o) {
  EventSnaps<double>* snaps = e.snaps.Get();
  const Constr<double>* constr = e.constraint.Get();
  if (snaps == nullptr || constr == nullptr) return;
  // With angleCtrl 0 the source works only while Shift is held, with 1 only while it is up.
  if ((e.IsShift() ? 1 : 0) == o.angleCtrl) return;
  if (EventPick* base = constr->PickAngle(e))
    AddByRadius(*snaps, e, o, EventSnaps<double>::Hold(base));
  RayConstrEventPick* ray = constr->PickAngleRay(e);
  if (ray == nullptr) return;
  const PickHandle held = EventSnaps<double>::Hold(ray);
  // A ray too far from the cursor ends here as a guide. It is not recorded, so the projection and
  // ruler sources do not build on it.
  if (!InRadius(e, o, ray->pos)) {
    snaps->AddGuide(held);
    return;
  }
  for (const GEPickSeg2* seg : snaps->planeSegs) {
    const EventPick* crossed = seg != nullptr ? seg->pick.Get() : nullptr;
    V2 uv{0, 0};
    if (crossed == nullptr || !NearestOnSeg(*snaps, *seg, ray->planeOrigin, ray->planeDir, uv))
      continue;
    auto* pick = ray->Clone();
    pick->flags = kAngleRayKind | crossed->flags;
    pick->crossedKind = crossed->flags;
    pick->pos = PlaneAt(snaps->plane, uv);
    // The handle is made before the radius test, so a pick that fails the test is left to its
    // handle and needs no delete here.
    const PickHandle h = Measured(e, pick);
    if (InRadius(e, o, pick->pos)) snaps->AddCandidate(h);
  }
  // This relies on the grid source having run for the same event. Unlike the curve crossings
  // above, a grid crossing is added without a radius test.
  if (const GridConstrEventPick<double>* grid = RecordedGrid(*snaps)) {
    V2 uv{0, 0};
    if (GridCrossing(*snaps, *grid, ray->planeOrigin, ray->planeDir, uv)) {
      auto* pick = ray->Clone();
      pick->flags = kAngleRayKind | grid->flags;
      pick->pos = PlaneAt(snaps->plane, uv);
      snaps->AddCandidate(Measured(e, pick));
    }
  }
  snaps->AddCandidate(held);
  snaps->angleRay = held;
}

namespace {

// Slots 0 to 2 share one switch, slot 3 has its own, and the remaining one follows projTan.
bool DirectionOn(const SnapSettings& o, int k) {
  if (k < 3) return o.projOrtho != 0;
  return k == 3 ? o.projPerp != 0 : o.projTan != 0;
}

// One projection line near the cursor: its crossings with the curves, the
// angle ray and the grid, then the line itself among the projection lines.
void ProjLineCrossings(BEvent& e, const SnapSettings& settings, EventSnaps<double>& snaps,
                       const PickHandle& line) {
  const auto& p = *static_cast<const ProjEventPick*>(line.Get());
  const V2 o = snaps.plane.PlanePoint(p.origin);
  const V2 d = snaps.plane.PlaneDir(p.dir);
  // A line without direction crosses neither curves nor grid. A direction normal to the plane
  // passes this test, but its plane direction vanishes, and then LineSegCrossings and GridCrossing
  // find nothing.
  const bool hasDir = p.dir.x != 0 || p.dir.y != 0 || p.dir.z != 0;
  for (const GEPickSeg2* seg : snaps.planeSegs) {
    const EventPick* crossed = seg != nullptr ? seg->pick.Get() : nullptr;
    V2 uv{0, 0};
    if (!hasDir || crossed == nullptr || !NearestOnSeg(snaps, *seg, o, d, uv)) continue;
    auto* pick = p.Clone();
    pick->flags = kProjPickKind | crossed->flags;
    pick->pos = PlaneAt(snaps.plane, uv);
    const PickHandle h = Measured(e, pick);
    if (InRadius(e, settings, pick->pos)) snaps.AddCandidate(h);
  }
  if (const RayConstrEventPick* ray = RecordedRay(snaps)) {
    // The ray and the projection line are met in space, not in the plane, so two lines that only
    // appear to cross on screen are rejected beyond 1e-5.
    V3 q = ray->rayOrigin;
    if (LineLineClosest(BRay3<double>{ray->rayOrigin, ray->rayDir}, q,
                        BRay3<double>{p.origin, p.dir}, kMeetTol)) {
      // This pick is built from the ray; its flags join both kinds and proj links it to the
      // projection line.
      auto* pick = ray->Clone();
      pick->flags = kAngleRayKind | p.flags;
      pick->pos = q;
      pick->proj = SSlave<EventPick>(line.Get()->GetLink());
      snaps.AddCandidate(Measured(e, pick));
    }
  }
  if (const GridConstrEventPick<double>* grid = RecordedGrid(snaps)) {
    V2 uv{0, 0};
    if (hasDir && GridCrossing(snaps, *grid, o, d, uv)) {
      auto* pick = p.Clone();
      pick->flags = kProjPickKind | grid->flags;
      pick->pos = PlaneAt(snaps.plane, uv);
      snaps.AddCandidate(Measured(e, pick));
    }
  }
  // From here the perpendicular, ruler and intersection sources find the line in projLines.
  snaps.AddProjPick(line);
}

}  // namespace

void SnapProjSource(BEvent& e, const SnapSettings& o) {
  EventSnaps<double>* snaps = e.snaps.Get();
  if (snaps == nullptr || o.proj == 0) return;
  const BRay3<double> view = e.GetPickRay();
  for (const ProjPnt* point : ProjPnts()) {
    if (point == nullptr) continue;
    // The point itself is shown as a guide whatever its distance from the cursor; its zero dir
    // marks that no line belongs to it.
    auto* at = new ProjEventPick(kProjPickKind, point->position, {0, 0, 0}, 0, 0);
    at->origin = point->position;
    snaps->AddGuide(Measured(e, at));
    for (int k = 0; k < 5; ++k) {
      const V3* dir = point->directions[k].Get();
      if (dir == nullptr || !DirectionOn(o, k)) continue;
      // Any tolerance: only parallel lines give no point.
      V3 q = point->position;
      const BRay3<double> line{point->position, *dir};
      if (!LineLineClosest(line, q, view, std::numeric_limits<double>::infinity())) continue;
      // The pick sits where the projection line comes closest to the view ray, while origin and
      // dir keep the whole line for later crossings.
      auto* pick = new ProjEventPick(kProjPickKind, q, view.direction, 0, 0);
      pick->origin = point->position;
      pick->dir = *dir;
      const PickHandle h = Measured(e, pick);
      // The guide gets its own clone, because h may go on into the projection lines. The guide is
      // added at any distance; only a line within the radius is crossed and recorded.
      snaps->AddGuide(Measured(e, pick->Clone()));
      if (InRadius(e, o, q)) ProjLineCrossings(e, o, *snaps, h);
    }
  }
}

V3 PerpFootOnLine(const ProjEventPick& line, const V3& b, std::int32_t view) {
  static constexpr int kH[6] = {2, 0, 0, 2, 0, 0};
  static constexpr int kV[6] = {1, 2, 1, 1, 2, 1};
  const V3& d = line.dir;
  const V3 r = b - line.origin;
  double t = 0;
  // In an axis view the foot is perpendicular as seen on screen but still lies on the line in
  // space. For a line through the origin along (1,1,0) and b (4,2,9), view 1 uses x and z, so t is
  // 4 and the foot (4,4,0). The 3D branch gives t 3 and (3,3,0).
  if (view >= 0 && view <= 5) {
    const int h = kH[view], v = kV[view];
    const double den = d[h] * d[h] + d[v] * d[v];
    t = den != 0 ? (d[h] * r[h] + d[v] * r[v]) / den : 0;
  } else {
    const double den = Dot(d, d);
    t = den != 0 ? Dot(r, d) / den : 0;
  }
  return line.origin + d * t;
}

void SnapPerpTanSource(BEvent& e, const SnapSettings& o) {
  EventSnaps<double>* snaps = e.snaps.Get();
  const Constr<double>* constr = e.constraint.Get();
  V3 b{0, 0, 0};
  if (snaps == nullptr || constr == nullptr || !constr->HasBasePoint() || !constr->GetBasePoint(b))
    return;
  // Without a UCS the picks carry a zero normal.
  V3 n{0, 0, 0};
  if (constr->IsUcs())
    if (const Ucs<double>* ucs = constr->GetUcs()) n = ucs->GetCSys().zAxis;
  if (o.perp != 0) {
    for (const PickHandle* h : snaps->projLines) {
      const ProjEventPick* line = ProjLine(h);
      if (line == nullptr) continue;
      auto* foot =
          new PerpEventPick(kPerpOnProjKind, PerpFootOnLine(*line, b, snaps->viewType), n, 0, 0);
      foot->base = b;
      foot->proj = SSlave<EventPick>(h->Get()->GetLink());
      AddByRadius(*snaps, e, o, Measured(e, foot));
    }
  }
  // The construction list may not grow while it is read: the picks made
  // here go to the candidates and guides only.
  for (const PickHandle* h : snaps->constructions) {
    const EventPick* pick = h != nullptr ? h->Get() : nullptr;
    if (pick == nullptr || (pick->flags & kFootBase) == 0) continue;
    const NurbsLink model = pick->GetNurbs();
    const GeomPick* g = pick->GetGeomPick();
    if (model.Get() == nullptr || g == nullptr) continue;
    // Feet and tangent points come from the picked edge's segment; a flat
    // face hit has one foot, on the face's plane, and no tangent point.
    const Seg3<double>* seg = PickedEdgeSeg(*model.Get(), *g);
    if (seg == nullptr) {
      const double nn = Dot(pick->normal, pick->normal);
      // A face foot needs a polygon hit that is not an edge hit, and a normal with length, since
      // nn is a divisor below.
      if (o.perp == 0 || (pick->flags & kPickPolygon) == 0 || g->IsEdge() || nn == 0) continue;
      // Dividing by nn makes the normal's length irrelevant. With normal (0,0,2), pos (0,0,1) and
      // b (3,4,5), the dot product is 8 and nn 4, so twice the normal is subtracted and the foot
      // is (3,4,1).
      const V3 at = b - pick->normal * (Dot(b - pick->pos, pick->normal) / nn);
      auto* foot = new PerpEventPick(pick->flags | kPickPerpendicular, at, n, 0, 0);
      foot->base = b;
      AddByRadius(*snaps, e, o, Measured(e, foot));
      continue;
    }
    Seg3<double>::FootList feet;
    if (o.perp != 0 && seg->PerpendicularsFrom(feet, b, e.viewType)) {
      for (const auto& f : feet) {
        auto* foot = new PerpEventPick(pick->flags | kPickPerpendicular, f.point, n, 0, 0);
        foot->base = b;
        AddByRadius(*snaps, e, o, Measured(e, foot));
      }
    }
    // The list is shared by both searches; without the clear, perpendicular feet could be offered
    // again as tangent points.
    feet.Clear();
    if (o.tan != 0 && seg->TangentsFrom(feet, b, e.viewType)) {
      for (const auto& f : feet) {
        auto* tan = new TanEventPick(pick->flags | kPickTangent, f.point, n, 0, 0);
        tan->base = b;
        AddByRadius(*snaps, e, o, Measured(e, tan));
      }
    }
  }
}

void SnapRulerSource(BEvent& e, const SnapSettings& o) {
  EventSnaps<double>* snaps = e.snaps.Get();
  if (snaps == nullptr || o.rul == 0) return;
  // 0 when the view cannot tell its scale: then no mark moves anything.
  const double step = e.GridStep(snaps->plane);
  const bool divide = o.rulMode == 0;
  for (const GEPickSeg2* seg : snaps->planeSegs) {
    const EventPick* pick = seg != nullptr ? seg->pick.Get() : nullptr;
    if (pick == nullptr || seg->seg == nullptr) continue;
    // Zero divisions are passed in distance mode, where InitDistance then sets the mark up from
    // the grid step.
    auto* mark = new RurEventPick(*pick, o.showRul, divide ? o.rulDiv : 0);
    if (!divide) mark->InitDistance(o.showRul, step);
    snaps->AddCandidate(EventSnaps<double>::Hold(mark));
  }
  // The angle ray and the projection lines get marks only in distance mode.
  if (divide) return;
  if (const RayConstrEventPick* ray = RecordedRay(*snaps)) {
    auto* mark = new RurEventPick(*ray, o.showRul, 0);
    mark->InitOnRay(*ray, o.showRul, step);
    snaps->AddCandidate(EventSnaps<double>::Hold(mark));
  }
  for (const PickHandle* h : snaps->projLines) {
    const ProjEventPick* line = ProjLine(h);
    if (line == nullptr) continue;
    auto* mark = new RurEventPick(*line, 1, 0);
    mark->InitOnProjLine(*line, step);
    snaps->AddCandidate(EventSnaps<double>::Hold(mark));
  }
}

namespace {

// The cutter never cuts a segment against itself: the loop of a curved
// segment is found as a crossing of its two halves, away from the middle
// where they meet.
void SelfCrossings(const EventSnaps<double>& snaps, Container<EventPick>& out) {
  constexpr double kPieceTol = 1e-10;
  IntSegApprox<double, V2> strategy(kMeetTol);
  for (const GEPickSeg2* entry : snaps.planeSegs) {
    const EventPick* pick = entry != nullptr ? entry->pick.Get() : nullptr;
    // A straight segment cannot cross itself, so only curved ones are split.
    if (pick == nullptr || entry->seg == nullptr || entry->seg->IsLine()) continue;
    const NurbsLink model = pick->GetNurbs();
    const GeomPick* g = pick->GetGeomPick();
    if (model.Get() == nullptr || g == nullptr) continue;
    const Seg3<double>* seg = PickedEdgeSeg(*model.Get(), *g);
    if (seg == nullptr) continue;
    const double t0 = seg->StartParam(), tm = seg->MidParam(), t1 = seg->EndParam();
    std::unique_ptr<Seg3<double>> a(seg->SubSegment(nullptr, nullptr, t0, tm, kPieceTol));
    std::unique_ptr<Seg3<double>> b(seg->SubSegment(nullptr, nullptr, tm, t1, kPieceTol));
    if (a == nullptr || b == nullptr) continue;
    std::unique_ptr<Seg2<double>> a2(a->New2D(snaps.plane, 0)), b2(b->New2D(snaps.plane, 0));
    if (a2 == nullptr || b2 == nullptr) continue;
    // The middle is taken from the projected first half, in the same plane coordinates as the cuts
    // it is compared with.
    V2 mid{0, 0};
    a2->PointAt(mid, a2->EndParam());
    SegCutEdg<double, V2> ca(a2.get()), cb(b2.get());
    NewPntCnt counter;
    SegCutEdg<double, V2>::IntersectPair(strategy, counter, nullptr, ca, cb);
    for (const auto& cut : ca.cuts) {
      if (Length(cut.point - mid) <= kMeetTol) continue;
      auto* p = new IntEventPick(kCurveIntKind, PlaneAt(snaps.plane, cut.point), {0, 0, 0}, 0, 0);
      // A refused pick is still owned here and must be deleted.
      if (!out.Append(p)) delete p;
    }
  }
}

}  // namespace

void SnapIntSource(BEvent& e, const SnapSettings& o) {
  EventSnaps<double>* snaps = e.snaps.Get();
  if (snaps == nullptr || o.intersect == 0) return;
  const std::int32_t n = snaps->planeSegs.GetCount();
  Container<SegCutEdg<double, V2>> cutters;
  for (std::int32_t i = 0; i < n; ++i) {
    const GEPickSeg2* s = snaps->planeSegs[i];
    // A missing segment still gets a cutter, so cutter i stays matched to planeSegs entry i; the
    // loops below skip its null seg.
    auto* c = new SegCutEdg<double, V2>(s != nullptr ? s->seg : nullptr);
    if (!cutters.Append(c)) {
      delete c;
      return;
    }
  }
  IntSegApprox<double, V2> strategy(kMeetTol);
  // One counter serves all pairs, so crossing numbers run on from pair to pair and can index
  // byNumber.
  NewPntCnt counter;
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = i; j < n; ++j) {
      if (cutters[i]->seg == nullptr || cutters[j]->seg == nullptr) continue;
      SegCutEdg<double, V2>::IntersectPair(strategy, counter, nullptr, *cutters[i], *cutters[j]);
    }
  // One pick per crossing number, in number order.
  DynamicArray<EventPick*> byNumber;
  if (counter.count > 0 && !byNumber.SetCount(counter.count)) return;
  // Null means that no pick has been made yet for that number.
  for (EventPick*& p : byNumber) p = nullptr;
  Container<EventPick> unnumbered;
  for (std::int32_t i = 0; i < n; ++i) {
    const SegCutEdg<double, V2>& c = *cutters[i];
    if (c.seg == nullptr) continue;
    const double t0 = c.seg->StartParam(), t1 = c.seg->EndParam();
    for (const auto& cut : c.cuts) {
      // Cuts exactly at a segment's own start or end parameter make no pick from that segment.
      if (cut.param == t0 || cut.param == t1) continue;
      const std::int32_t k = cut.vertex.kind == 3 ? cut.vertex.index : -1;
      // A crossing is recorded on both segments it belongs to. If number 2 lies on segments 0 and
      // 3, segment 0 makes the pick and segment 3 skips it.
      if (k >= 0 && k < counter.count && byNumber[k] != nullptr) continue;
      V2 at{0, 0};
      c.seg->PointAt(at, cut.param);
      auto* pick = new IntEventPick(kCurveIntKind, PlaneAt(snaps->plane, at), {0, 0, 0}, 0, 0);
      if (k >= 0 && k < counter.count)
        byNumber[k] = pick;
      else if (!unnumbered.Append(pick))
        delete pick;
    }
  }
  // Self crossings have no shared number, so they join the unnumbered picks and are placed after
  // the numbered ones.
  SelfCrossings(*snaps, unnumbered);
  // An entry stays null when its cuts were all skipped as segment ends.
  auto place = [&](EventPick* pick) {
    if (pick != nullptr) AddByRadius(*snaps, e, o, Measured(e, pick));
  };
  for (EventPick* p : byNumber) place(p);
  for (std::int32_t i = 0; i < unnumbered.GetCount(); ++i) place(unnumbered.Take(i));

  const std::int32_t lines = snaps->projLines.GetCount();
  for (std::int32_t i = 0; i < lines; ++i)
    for (std::int32_t j = i + 1; j < lines; ++j) {
      const ProjEventPick* a = ProjLine(snaps->projLines[i]);
      const ProjEventPick* b = ProjLine(snaps->projLines[j]);
      if (a == nullptr || b == nullptr) continue;
      V3 q = a->origin;
      // Projection line crossings must meet in space within 1e-5 and lie within the radius; others
      // are dropped, not kept as guides.
      if (!LineLineClosest(BRay3<double>{a->origin, a->dir}, q, BRay3<double>{b->origin, b->dir},
                           kMeetTol) ||
          !InRadius(e, o, q))
        continue;
      auto* pick = new IntEventPick(kProjIntKind, q, {0, 0, 0}, 0, 0);
      // The pick has no handle yet, so a failed Add must delete it.
      if (!pick->crossed.Add(a) || !pick->crossed.Add(b)) {
        delete pick;
        continue;
      }
      snaps->AddCandidate(Measured(e, pick));
    }
}

void SnapPlanePoint(BEvent& e) {
  EventSnaps<double>* snaps = e.snaps.Get();
  // Guides do not count: with guides alone the plane point is still added.
  if (snaps == nullptr || snaps->candidates.GetCount() != 0) return;
  const BRay3<double> ray = e.GetPickRay();
  V3 p = ray.origin;
  std::int32_t kind = 0x2;
  const Constr<double>* constr = e.constraint.Get();
  if (constr == nullptr || !constr->ProjectRay(p, nullptr, ray, e.viewType)) {
    kind = 0x1;
    // The start point is restored so that a failed ProjectRay leaves nothing of its own in p.
    p = ray.origin;
    IntersectRayPlane(e.GetViewFrame(), p, ray);
  }
  snaps->AddCandidate(Measured(e, new EventPick(kind, p, ray.direction, 0, 0)));
}

// Running the angle source before the grid source would lose their crossings, and the readers of
// projLines must follow the projection source. The plane point comes last because any earlier
// candidate suppresses it.
void RunSnapSources(BEvent& e, const SnapSettings& o) {
  SnapGridSource(e, o);
  SnapAngleSource(e, o);
  SnapProjSource(e, o);
  SnapPerpTanSource(e, o);
  SnapRulerSource(e, o);
  SnapIntSource(e, o);
  SnapPlanePoint(e);
}
