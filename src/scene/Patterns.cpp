/*
 * Finds the active object's curves whose shape fits the current creation tool, and marks the one
 * under the cursor. BuildPatterns chooses a single recogniser from the tool's class and runs it
 * over the model's curves; a match is stored with a link to the model and the curve's element
 * index. PickPattern then reads the event's snap result, so the snap search has to come before it,
 * and changes the styles that DrawPatterns draws with. Because patterns name curves by index, they
 * are matched only against the very model they were found in.
 */
#include "scene/Patterns.h"

#include <algorithm>
#include <cmath>

#include "cell/ClassId.h"
#include "element/BaseCurve.h"
#include "element/EventSnaps.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "geom/Seg3.h"
#include "scene/BScene.h"
#include "objects/ToolIds.h"

namespace {

using Seg = Seg3<double>;
using V3 = Vec3<double>;
using PatternList = Container<BasePattern<double>>;

// A direction no longer than this has no direction (model units).
constexpr double kZeroDirLength = 1e-10;
// A rectangle's corners lie strictly between 89 and 91 degrees.
constexpr double kMinRectCorner = 1.5533430342749532;
constexpr double kMaxRectCorner = 1.5882496193148399;
constexpr double kPi = 3.14159265358979323846;

// What every recogniser gets: the model's and the plane's links, the plane
// and its frame, the tolerance.
struct Scan {
  // The references point at locals of BuildPatterns and at the scene's plane, so a Scan must not
  // outlive that call. The frame is a copy, read once for all curves.
  const PatternModelLink& modelLink;
  const BUcs& ucs;
  const PatternPlaneLink& planeLink;
  CSys<double> frame;
  double tolerance;
};

// Appends with doubling growth (one slot when empty).
void Append(PatternList& patterns, BasePattern<double>* p) {
  // The list owns the pattern once Add succeeds; otherwise it is freed here, so recognisers hand
  // it over and never touch it again.
  if (!patterns.Add(p, patterns.GetCount())) delete p;
}

// Goes by the number of control points alone: a segment with three points in a row counts as
// curved.
bool IsStraight(const Seg& s) { return s.GetPointCount() == 2; }

V3 ControlPoint(const Seg& s, int i) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, i);
  return p;
}

V3 StartOf(const Seg& s) { return ControlPoint(s, 0); }
// A segment without points would give index -1, so the recognisers run CountSegments before they
// ask for ends.
V3 EndOf(const Seg& s) { return ControlPoint(s, s.GetPointCount() - 1); }

// No control point further from the plane than the tolerance.
bool InPlane(const Container<Seg>& segs, const Scan& scan) {
  // Testing control points is enough for the whole curve, since with positive weights it stays
  // within their convex hull. The offset is measured as PlaneOffset does, in lengths of the plane
  // normal.
  for (const Seg* s : segs) {
    if (s == nullptr) continue;
    for (int i = 0; i < s->GetPointCount(); ++i)
      if (PlaneOffset(ControlPoint(*s, i), scan.frame.origin, scan.frame.zAxis) > scan.tolerance)
        return false;
  }
  return true;
}

// The straight segments of the curve; false when a segment is missing or
// has no two control points to start and end with.
bool CountSegments(const Container<Seg>& segs, std::int32_t& straight) {
  // After a false result the count covers only the segments before the bad one and must not be
  // used.
  straight = 0;
  for (const Seg* s : segs) {
    if (s == nullptr || s->GetPointCount() < 2) return false;
    if (IsStraight(*s)) ++straight;
  }
  return true;
}

// The angle between the unit vectors from corner to its neighbours; a
// vector of no length contributes zero to the dot product.
double CornerAngle(const Vec2<double>& prev, const Vec2<double>& corner, const Vec2<double>& next) {
  Vec2<double> a = next - corner;
  Vec2<double> b = prev - corner;
  const double la = Length(a);
  const double lb = Length(b);
  a = la > kZeroDirLength ? a / la : Vec2<double>{0, 0};
  b = lb > kZeroDirLength ? b / lb : Vec2<double>{0, 0};
  // Rounding can push the dot product of two unit vectors just past 1, where acos would return
  // NaN; hence the clamp. For neighbours (0,1) and (2,0) of corner (0,0) the product is 0 and the
  // angle pi/2.
  return std::acos(std::clamp(Dot(a, b), -1.0, 1.0));
}

// Pi when either tangent has no length.
double TangentAngle(const V3& a, const V3& b) {
  const double la = Length(a);
  const double lb = Length(b);
  // Pi makes Arc refuse the joint at any tolerance below pi.
  if (la == 0 || lb == 0) return kPi;
  return std::acos(std::clamp(Dot(a, b) / (la * lb), -1.0, 1.0));
}

void Found(BasePattern<double>* p, PatternList& patterns) {
  // The style comes first because Append may delete the pattern.
  p->style = BasePattern<double>::kPreviewStyle;
  Append(patterns, p);
}

// Accepts two forms: a chain made only of straight segments, kept as its corner points, or a
// single curved segment, kept as control points with weights. A chain that mixes the two, or has
// several curved segments, is refused.
void Polyline(const BaseCurve& c, std::int32_t index, const Scan& scan, PatternList& patterns) {
  const Container<Seg>& segs = c.GetSegments();
  std::int32_t straight = 0;
  const std::int32_t n = segs.GetCount();
  if (n == 0 || !CountSegments(segs, straight)) return;
  const bool polyline = straight == n;
  if (!polyline && n != 1) return;
  const std::int32_t type = scan.ucs.GetUcsType();
  // Only plane types 1 to 3 demand that the curve lie in the plane; with other types it may leave
  // it, and the points are stored in 3D either way.
  if (type >= 1 && type <= 3 && !InPlane(segs, scan)) return;
  auto* p = new CurPattern<double>(scan.modelLink, scan.planeLink, index);
  if (polyline) {
    p->lineType.Set(0);
    p->closed = c.IsClosed() ? 1 : 0;
    // Each segment gives its start, and an open chain also needs the last end: three open segments
    // give four points, four closed ones give four. The n + 1 only reserves room.
    for (const Seg* s : segs) p->points.Add(StartOf(*s), n + 1);
    if (!c.IsClosed()) p->points.Add(EndOf(*segs[n - 1]));
  } else {
    const Seg& s = *segs[0];
    p->lineType.Set(1);
    p->closed = s.IsPeriodic() ? 1 : 0;
    // A periodic segment repeats its first control points at the end; the unique count leaves the
    // repeats out. Points and weights are added in pairs so that their indices match.
    const int unique = s.GetUniquePointCount();
    for (int i = 0; i < unique; ++i) {
      p->points.Add(ControlPoint(s, i), unique);
      p->weights.Add(s.GetWeight(i), unique);
    }
  }
  Found(p, patterns);
}

void Rectangle(const BaseCurve& c, std::int32_t index, const Scan& scan, PatternList& patterns) {
  const Container<Seg>& segs = c.GetSegments();
  std::int32_t straight = 0;
  if (segs.GetCount() != 4 || !c.IsClosed() || !CountSegments(segs, straight) || straight != 4 ||
      !InPlane(segs, scan))
    return;
  Vec2<double> q[4];
  // The curve is closed, so the four segment starts are all the corners. They are stored in plane
  // coordinates, whereas circles and arcs keep 3D points.
  for (int k = 0; k < 4; ++k) q[k] = scan.frame.PlanePoint(StartOf(*segs[k]));
  for (int k = 0; k < 4; ++k) {
    // Adding 3 modulo 4 steps back one corner without a negative index: for k = 0 the neighbours
    // are 3 and 1.
    const double a = CornerAngle(q[(k + 3) % 4], q[k], q[(k + 1) % 4]);
    if (!(a > kMinRectCorner && a < kMaxRectCorner)) return;
  }
  auto* p = new RectPattern<double>(scan.modelLink, scan.planeLink, index);
  for (int k = 0; k < 4; ++k) p->corners[k] = q[k];
  Found(p, patterns);
}

bool AllArcs(const Container<Seg>& segs, double tolerance) {
  // Null segments are not tested here; callers run CountSegments first, which refuses them.
  for (const Seg* s : segs)
    if (!s->IsCircularArc(tolerance)) return false;
  return true;
}

void Circle(const BaseCurve& c, std::int32_t index, const Scan& scan, PatternList& patterns) {
  const Container<Seg>& segs = c.GetSegments();
  std::int32_t straight = 0;
  if (segs.GetCount() != 4 || !c.IsClosed() || !CountSegments(segs, straight) || straight != 0 ||
      !InPlane(segs, scan) || !AllArcs(segs, scan.tolerance))
    return;
  // For a circle split into quarters, the second and fourth segments start at opposite points.
  // With starts (1,0), (0,1), (-1,0) and (0,-1), these are (0,1) and (0,-1), giving centre (0,0)
  // and radius 1.
  const V3 a = StartOf(*segs[1]);
  const V3 b = StartOf(*segs[3]);
  auto* p = new CircPattern<double>(scan.modelLink, scan.planeLink, index);
  p->centre = (a + b) * 0.5;
  p->onCircle = a;
  p->radius = Length(b - a) * 0.5;
  Found(p, patterns);
}

void Arc(const BaseCurve& c, std::int32_t index, const Scan& scan, PatternList& patterns) {
  const Container<Seg>& segs = c.GetSegments();
  std::int32_t straight = 0;
  const std::int32_t n = segs.GetCount();
  if (n == 0 || c.IsClosed() || !CountSegments(segs, straight) || straight != 0 ||
      !InPlane(segs, scan) || !AllArcs(segs, scan.tolerance))
    return;
  // Neighbouring segments must meet without a kink. The tolerance, a distance in the tests above,
  // is compared here with an angle in radians. A single segment has no joints and skips the loop.
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    V3 out{0, 0, 0};
    V3 in{0, 0, 0};
    segs[i]->TangentAt(out, segs[i]->EndParam());
    segs[i + 1]->TangentAt(in, segs[i + 1]->StartParam());
    if (!(TangentAngle(out, in) <= scan.tolerance)) return;
  }
  // The middle segment's middle: a point of the arc strictly between its
  // ends, as a three-point arc needs.
  const Seg& mid = *segs[(n - 1) / 2];
  auto* p = new ArcPattern<double>(scan.modelLink, scan.planeLink, index);
  p->start = StartOf(*segs[0]);
  mid.PointAt(p->middle, mid.MidParam());
  p->end = EndOf(*segs[n - 1]);
  Found(p, patterns);
}

using Recogniser = void (*)(const BaseCurve&, std::int32_t, const Scan&, PatternList&);

// Null for any other tool, which leaves BuildPatterns with an empty list.
Recogniser RecogniserFor(std::uint64_t barClass) {
  if (barClass == kLineNToolId) return Polyline;
  if (barClass == kRectNToolId) return Rectangle;
  if (barClass == kCircleNToolId) return Circle;
  if (barClass == kArcNToolId) return Arc;
  return nullptr;
}

}  // namespace

BasePattern<double>::BasePattern(const PatternModelLink& model, const PatternPlaneLink& plane,
                                 std::int32_t element)
    : model(model), plane(plane) {
  elements.Add(element);
}

bool BasePattern<double>::IsOf(const Nurbs* world) const {
  // Compares identity, not shape: a rebuilt model with equal curves does not match. The null test
  // keeps a pattern whose link has gone empty from matching a missing model.
  return world != nullptr && model.Get() == world;
}

bool BasePattern<double>::HoldsElement(std::int32_t index) const {
  for (std::int32_t i = 0; i < elements.GetCount(); ++i)
    if (elements[i] == index) return true;
  return false;
}

void BasePattern<double>::Draw(Vpt<double>& vpt) const {
  const Nurbs* m = model.Get();
  if (m == nullptr) return;
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    const std::int32_t e = elements[i];
    if (e < 0 || e >= m->elements.GetCount() || m->elements[e] == nullptr) continue;
    m->elements[e]->Draw(vpt, style, nullptr);
  }
}

double PlaneOffset(const Vec3<double>& p, const Vec3<double>& origin, const Vec3<double>& n) {
  const double nn = Dot(n, n);
  // For a normal (0,0,2) and a point 3 above the origin this is 6 / 4 = 1.5, that is 1.5 normal
  // lengths. A zero normal gives 0, so every point then counts as on the plane.
  return nn == 0 ? 0 : std::fabs(Dot(n, p - origin)) / nn;
}

NurbsLink PatternModel(BScene& scene) {
  NurbsLink link;
  WrapLink wrap = scene.GetActiveWrap();
  Wrap<double>* w = wrap.Get();
  if (w != nullptr && w->IsAlive()) w->GetWorldNurbs(link);
  return link;
}

// Returns the active wrap on every path, even when nothing was recognised, and the old patterns
// are gone in each case.
WrapLink BuildPatterns(PatternList& patterns, BScene& scene, double tolerance) {
  patterns.Clear();
  WrapLink wrap = scene.GetActiveWrap();
  Wrap<double>* w = wrap.Get();
  if (w == nullptr || !w->IsAlive() || w->kind != Wrap<double>::kPlainNurbs) return wrap;
  const Recogniser recognise = RecogniserFor(scene.focus.activeClassId);
  if (recognise == nullptr) return wrap;
  PatternModelLink modelLink;
  Nurbs* model = w->GetWorldNurbs(modelLink).Get();
  if (model == nullptr) return wrap;
  const BUcs& ucs = scene.focus.ucs;
  const PatternPlaneLink planeLink(*scene.focus.ucs.GetMaster());
  const Scan scan{modelLink, ucs, planeLink, ucs.GetCSys(), tolerance};
  const Container<Element>& elements = model->elements;
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    const Element* e = elements[i];
    // The index passed on is the position in the model's element table, gaps included, because
    // drawing and picking look curves up by it.
    if (e == nullptr || e->GetTypeId() > kTypeNurbsCurve) continue;
    if (const auto* c = dynamic_cast<const BaseCurve*>(e)) recognise(*c, i, scan, patterns);
  }
  return wrap;
}

// Clears the current pattern and resets the styles before anything can return early, so no
// highlight remains from an earlier call when the cursor is over nothing.
void PickPattern(SSlave<BasePattern<double>>& current, PatternList& patterns, BScene& scene) {
  current = SSlave<BasePattern<double>>();
  for (BasePattern<double>* p : patterns)
    if (p != nullptr) p->style = BasePattern<double>::kPreviewStyle;
  const PatternModelLink modelLink = PatternModel(scene);
  Nurbs* model = modelLink.Get();
  if (model == nullptr) return;
  Event<double>* event = scene.GetEvent();
  EventSnaps<double>* snaps = event != nullptr ? event->snaps.Get() : nullptr;
  if (snaps == nullptr) return;
  // A usable pick comes from the same model and names an element; a pivot pick, made without a
  // geometry record, does not.
  auto fits = [model](const EventPick* pick) {
    if (pick == nullptr || pick->GetNurbs().Get() != model) return false;
    const GeomPick* g = pick->GetGeomPick();
    return g != nullptr && g->IsElementPick();
  };
  // The best pick has the first say; if it does not fit, the first fitting candidate in list order
  // takes its place.
  const EventPick* chosen = snaps->Best().Get();
  if (!fits(chosen)) {
    chosen = nullptr;
    for (const PickHandle* h : snaps->candidates)
      if (h != nullptr && fits(h->Get())) {
        chosen = h->Get();
        break;
      }
  }
  if (chosen == nullptr) return;
  const std::int32_t element = chosen->GetGeomPick()->GetElementIndex();
  // Element indices address the model a pattern was found in: once an edit
  // has replaced the world copy, they may name unrelated curves.
  for (BasePattern<double>* p : patterns)
    if (p != nullptr && p->IsOf(model) && p->HoldsElement(element)) {
      // Stopping at the first match loses nothing after BuildPatterns, which adds at most one
      // pattern for each curve.
      current = SSlave<BasePattern<double>>(p->GetMaster());
      p->style = BasePattern<double>::kCurrentStyle;
      return;
    }
}

void DrawPatterns(const PatternList& patterns, Vpt<double>& vpt) {
  for (const BasePattern<double>* p : patterns)
    if (p != nullptr) p->Draw(vpt);
}
