/*
 * Models a curve as an ordered chain of segments and answers point, edge, evaluation, picking,
 * streaming and drawing calls by passing them to the segment that an index names. The segment
 * container may hold empty slots, because removing an edge leaves one until compaction, so loops
 * test for null. The closed flag says whether the last segment joins the first, and it steers
 * point walks, twin lookup and polylines. Bounds flow upward: segments compute their own boxes,
 * the curve unites them, and picking reads the segment boxes to skip hopeless searches, so
 * geometry changes must be followed by a bounds update.
 */
#include "element/NurbsCurve.h"

#include <cfloat>
#include <cinttypes>
#include <cstdint>

#include "base/MemBlock.h"
#include "base/SMBuff.h"
#include "element/Event.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/PickFlags.h"
#include "element/ScreenPick.h"
#include "geom/AxisCoords.h"
#include "geom/CSys.h"
#include "geom/LSeg3.h"
#include "geom/PRef.h"
#include "geom/Seg3.h"
#include "geom/SegChain.h"
#include "geom/SegDraw.h"
#include "geom/ViewAxis.h"

namespace {

using Seg = Seg3<double>;
using Vec = Vec3<double>;

// a widened by b; an invalid a takes b with its valid flag.
void Unite(Box3<double>& a, const Box3<double>& b) {
  // AppendSegment relies on this branch for the first segment of a new curve: uniting with a box
  // that was never set would mix its meaningless coordinates into the result.
  if (!a.IsValid()) {
    a = b;
    return;
  }
  a.min = {b.min.x < a.min.x ? b.min.x : a.min.x, b.min.y < a.min.y ? b.min.y : a.min.y,
           b.min.z < a.min.z ? b.min.z : a.min.z};
  a.max = {b.max.x > a.max.x ? b.max.x : a.max.x, b.max.y > a.max.y ? b.max.y : a.max.y,
           b.max.z > a.max.z ? b.max.z : a.max.z};
}

// Accepting a null frame lets the drawing code hand over its optional transform without testing it
// first.
Vec Mapped(const CSys<double>* frame, const Vec& p) {
  return frame != nullptr ? frame->ToGlobal(p) : p;
}

// The references a stored segment may carry: a model point of the table or
// free (-1), and an own UV range inside the table's entries.
bool RefsFit(const Seg& seg, const Nurbs* model) {
  for (int i = 0; i < seg.GetPointCount(); ++i) {
    const PRef<double>* r = seg.GetPoint(i);
    // Refusing a null reference too means Read can fetch positions for an accepted segment without
    // testing each reference again.
    if (r == nullptr || !RefFitsModel(*r, model)) return false;
  }
  return true;
}

}  // namespace

// Takes the segments out of segs, so the caller's container no longer holds them afterwards. The
// closed flag is believed as given, not derived from the end points, and the box is united from
// the segments' boxes as they are, so those must be current.
NurbsCurve::NurbsCurve(Nurbs* owner, Container<Seg>& segs, bool closed)
    : BaseCurve(owner), closed(closed) {
  const std::int32_t n = segs.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    Seg* s = segs.Take(i);
    // A segment the container refuses has no owner any more, hence the delete.
    if (s != nullptr && !segments.Add(s, n)) delete s;
  }
  UpdateBox();
}

NurbsCurve::~NurbsCurve() = default;

// --- making curves

Element* NurbsCurve::New(Nurbs* owner) const {
  return new NurbsCurve(owner);
}

// Carries over the id alone; the segments stay behind. Clone is the call that takes the whole
// curve.
Element* NurbsCurve::NewCopy(Nurbs* owner) const {
  auto* c = new NurbsCurve(owner);
  c->id = id;
  return c;
}

Element* NurbsCurve::NumberPoints(NewPntCnt& counter) {
  NumberChainPoints(counter, segments, closed);
  return this;
}

// The box is copied along with the flags, which is right only when the target gets the same
// geometry. NewMapped therefore copies its fields one by one and leaves the box to the
// constructor.
void NurbsCurve::CopyHeaderOf(const NurbsCurve& other) {
  id = other.id;
  matI = other.matI;
  attr = other.attr;
  srcI = other.srcI;
  box = other.box;
  closed = other.closed;
}

Element* NurbsCurve::Clone(Nurbs* owner) const {
  auto* c = new NurbsCurve(owner);
  c->CopyHeaderOf(*this);
  c->segments.AppendAll(segments);
  return c;
}

// Builds all mapped segments in a local container first and creates the curve last, so a failure
// never yields a half-filled curve. Callers, NewToLocal and NewTransformed included, must expect
// null.
NurbsCurve* NurbsCurve::NewMapped(Nurbs* owner, const Frame& frame, int mode, bool toLocal) const {
  Container<Seg> out;
  for (const Seg* s : segments) {
    Seg* copy = s == nullptr ? nullptr
                : toLocal    ? s->CopyToLocal(frame, mode)
                             : s->CopyToGlobal(frame, mode);
    // One exit serves both failures: deleting a null copy does nothing, and a copy that was made
    // but not stored is freed here. An empty slot in this curve also ends up here, because its
    // copy is null.
    if (copy == nullptr || !out.Add(copy, segments.GetCount())) return delete copy, nullptr;
  }
  // The constructor unites the new segments' boxes.
  auto* c = new NurbsCurve(owner, out, closed);
  c->id = id, c->matI = matI, c->attr = attr, c->srcI = srcI;
  return c;
}

Element* NurbsCurve::NewToLocal(Nurbs* owner, const Frame& frame, int mode) const {
  return NewMapped(owner, frame, mode, true);
}

Element* NurbsCurve::NewTransformed(Nurbs* owner, const Frame& frame, int mode) const {
  return NewMapped(owner, frame, mode, false);
}

void NurbsCurve::CopyFrom(const Element& other) {
  // The type test is what makes the cast below valid. The self test keeps the loop from adding to
  // the container it is walking.
  if (other.GetTypeId() != kTypeNurbsCurve || &other == this) return;
  const auto& o = static_cast<const NurbsCurve&>(other);
  CopyHeaderOf(o);
  const std::int32_t n = o.segments.GetCount();
  for (const Seg* s : o.segments) {
    Seg* copy = s != nullptr ? s->Clone() : nullptr;
    if (copy != nullptr && !segments.Add(copy, n)) delete copy;
  }
}

// --- bounds

void NurbsCurve::ResetBounds() {
  for (Seg* s : segments) {
    if (s == nullptr) continue;
    // An invalid box is also a signal to picking: OutOfReach never rules such a segment out, so
    // picks stay correct between a reset and the next Update, only slower.
    s->box.Invalidate();
    s->bubble.kind = -1;
    s->ReleaseTree();
  }
  Element::ResetBounds();
}

void NurbsCurve::UpdateFlags() {
  closed = DetectClosed();
}

// Segment bounds must come first, since UpdateBox merely gathers the boxes it finds and would
// otherwise unite old ones.
void NurbsCurve::Update() {
  if (segments.GetCount() == 0) return;
  for (Seg* s : segments)
    if (s != nullptr) s->UpdateBounds();
  UpdateBox();
}

void NurbsCurve::UpdateBox() {
  if (segments.GetCount() == 0) return;
  Box3<double> u;
  // The first segment present seeds the union, so no made-up starting box can leak into the
  // result. When all slots are empty the flag stays set and the curve keeps the box it had.
  bool first = true;
  for (const Seg* s : segments) {
    if (s == nullptr) continue;
    if (first) {
      u = s->box;
      first = false;
    } else {
      u.min = {s->box.min.x < u.min.x ? s->box.min.x : u.min.x,
               s->box.min.y < u.min.y ? s->box.min.y : u.min.y,
               s->box.min.z < u.min.z ? s->box.min.z : u.min.z};
      u.max = {s->box.max.x > u.max.x ? s->box.max.x : u.max.x,
               s->box.max.y > u.max.y ? s->box.max.y : u.max.y,
               s->box.max.z > u.max.z ? s->box.max.z : u.max.z};
    }
  }
  if (!first) box = u;
}

// Segment bubbles are derived from the segment boxes, so call Update before this when the geometry
// has changed.
void NurbsCurve::UpdateBubble(int kind) {
  if (segments.GetCount() == 0) return;
  Element::UpdateBubble(kind);
  for (Seg* s : segments)
    if (s != nullptr) s->bubble.SetFromBox(s->box, kind);
}

void NurbsCurve::RemapPoints(Remap& remap) {
  for (Seg* s : segments)
    if (s != nullptr) s->RemapPoints(remap);
}

// Hands out a mutable reference; changing it does not touch positions, boxes or the closed flag of
// the curve.
Element::Ref* NurbsCurve::EditPointRef(const PntTopo& at) {
  return GetPointRefMut(at);
}

void NurbsCurve::LinkPoints() {
  RelinkChainEnds(segments, closed);
}

// Removes one segment and closes the gap on the side asked for. With A from point 0 to 1, B from 1
// to 2 and C from 2 to 3, removing B with side 1 makes C start at 1, while side 2 makes A end at
// 2. Side 0 removes without relinking. Boxes and the closed flag are left as they were.
bool NurbsCurve::LinkEdgeEnd(const EdgSide& end) {
  const std::int32_t n = segments.GetCount(), i = end.edgI;
  if (end.side < 0 || end.side > 2 || SegAt(i) == nullptr) return false;
  Seg* gone = segments[i];
  if (end.side == 1 && (closed || i + 1 < n)) {
    // The modulo takes the last segment's neighbour from the front of the chain, which the
    // condition above allows for a closed chain alone. In a closed chain of one segment the
    // neighbour is the segment itself, which is why gone is excluded.
    Seg* next = segments[(i + 1) % n];
    if (next != nullptr && next != gone && next->GetPointCount() > 0)
      next->GetPointRef(0)->CopyFrom(*gone->GetPoint(0));
  } else if (end.side == 2 && (closed || i > 0)) {
    Seg* prev = segments[(i + n - 1) % n];
    if (prev != nullptr && prev != gone && prev->GetPointCount() > 0)
      prev->GetPointRef(prev->GetPointCount() - 1)
          ->CopyFrom(*gone->GetPoint(gone->GetPointCount() - 1));
  }
  // The slot stays in place, empty, so the indices of the other segments remain valid for further
  // removals until Compact is called.
  delete segments.Take(i);
  return true;
}

void NurbsCurve::Compact() {
  // Going from the back means a removal shifts just the slots already checked, so none is skipped.
  for (std::int32_t i = segments.GetCount() - 1; i >= 0; --i)
    if (segments[i] == nullptr) segments.Remove(i);
}

void NurbsCurve::ToLocal(const Frame& frame) {
  for (Seg* s : segments)
    if (s != nullptr) s->ToLocal(frame, false);
  // After ResetBounds the curve's box is invalid and the segment boxes are too. Uniting them would
  // bring back a box made of stale values, so an invalid box is left alone until Update.
  if (box.IsValid()) UpdateBox();
}

void NurbsCurve::Transform(const Frame& matrix) {
  for (Seg* s : segments)
    if (s != nullptr) s->Transform(matrix);
  // Same rule as in ToLocal: a box that has been reset is not rebuilt here.
  if (box.IsValid()) UpdateBox();
}

void NurbsCurve::NormalizeParams() {
  for (Seg* s : segments)
    if (s != nullptr) s->NormalizeRange();
}

void NurbsCurve::NormalizeEdgeParams(const EdgTopo& edge) {
  if (Seg* s = SegAt(edge.edgI)) s->NormalizeRange();
}

// --- cursors

namespace {

// Moves the cursor to the next point of the chain, counting count(i) points
// on segment i, past segments without any; false, back at the start, after
// the last.
template <class Count>
bool StepChain(PntTopo& at, std::int32_t segCount, Count count) {
  // Stepping before testing lets a caller start with pntI at -1 and receive point 0 first. With
  // counts 2, 0 and 3 the cursor runs (0,0), (0,1), (2,0), (2,1), (2,2), then returns false at
  // (0,0). A negative segment index is also taken as a request for the start.
  ++at.pntI;
  if (at.edgI < 0) at.edgI = 0, at.pntI = 0;
  while (at.edgI < segCount && at.pntI >= count(at.edgI)) ++at.edgI, at.pntI = 0;
  if (at.edgI < segCount) return true;
  at.edgI = 0;
  at.pntI = 0;
  return false;
}

}  // namespace

std::int32_t NurbsCurve::LoopPoints(std::int32_t i) const {
  const Seg* s = SegAt(i);
  if (s == nullptr) return 0;
  // The flag is true just for the last segment of an open chain, whose end point no following
  // segment repeats. In a closed chain that end is the first segment's start and must not be
  // counted twice.
  return s->LoopPointCount(!closed && i == segments.GetCount() - 1);
}

// Visits the points of each segment in full, so a joint shared by two neighbours is reported
// twice, once from each side. Use NextLoopPoint to meet it once.
bool NurbsCurve::NextPoint(PntTopo& at) const {
  return StepChain(at, segments.GetCount(), [this](std::int32_t i) {
    const Seg* s = segments[i];
    return s != nullptr ? s->GetPointCount() : 0;
  });
}

bool NurbsCurve::NextUniquePoint(PntTopo& at) const {
  return NextLoopPoint(at);
}

bool NurbsCurve::NextEdgeUniquePoint(PntTopo& at) const {
  const Seg* s = SegAt(at.edgI);
  // The segment index never changes here; at the end the cursor is put back on point 0 of the same
  // segment and false is returned, so a following loop can start over.
  if (s != nullptr && at.pntI + 1 < s->GetUniquePointCount()) return ++at.pntI, true;
  at.pntI = 0;
  return false;
}

bool NurbsCurve::NextEdgePoint(PntTopo& at) const {
  const Seg* s = SegAt(at.edgI);
  if (s != nullptr && at.pntI + 1 < s->GetPointCount()) return ++at.pntI, true;
  at.pntI = 0;
  return false;
}

bool NurbsCurve::PrevEdgePoint(PntTopo& at) const {
  if (at.pntI > 0) return --at.pntI, true;
  const Seg* s = SegAt(at.edgI);
  // Stepping back from point 0 wraps to the segment's last point and returns false, the mirror
  // image of NextEdgePoint. An edge without points leaves the cursor at 0.
  at.pntI = s != nullptr && s->GetPointCount() > 0 ? s->GetPointCount() - 1 : 0;
  return false;
}

bool NurbsCurve::NextBoundaryPoint(PntTopo& at) const {
  return NextPoint(at);
}

// Walks backward over the points NextBoundaryPoint visits. From the very first point it lands on
// the last point of the chain and returns false, so the cursor is usable even when the result says
// the walk has wrapped.
bool NurbsCurve::PrevBoundaryPoint(PntTopo& at) const {
  if (at.pntI > 0) return --at.pntI, true;
  const std::int32_t n = segments.GetCount();
  // Turns false once the search has passed the front and restarted at the back. Passing the front
  // a second time then proves that no segment has points and ends the loop, which would otherwise
  // run forever.
  bool stepped = true;
  std::int32_t i = at.edgI;
  // Back over segments without points; before the first, to the last.
  do {
    if (--i < 0) {
      if (!stepped) break;
      stepped = false;
      i = n - 1;
    }
  } while (i >= 0 && (segments[i] == nullptr || segments[i]->GetPointCount() == 0));
  if (i < 0) {
    at.edgI = 0;
    at.pntI = 0;
    return false;
  }
  const bool wrapped = !stepped || i >= at.edgI;
  at.edgI = i;
  at.pntI = segments[i]->GetPointCount() - 1;
  return !wrapped;
}

// Asks each segment for its unique count and, unlike NextLoopPoint, makes no exception for the
// last segment of an open chain.
bool NurbsCurve::NextBoundaryUniquePoint(PntTopo& at) const {
  return StepChain(at, segments.GetCount(), [this](std::int32_t i) {
    const Seg* s = segments[i];
    return s != nullptr ? s->GetUniquePointCount() : 0;
  });
}

bool NurbsCurve::NextLoopPoint(PntTopo& at) const {
  return StepChain(at, segments.GetCount(), [this](std::int32_t i) { return LoopPoints(i); });
}

bool NurbsCurve::NextSurfacePoint(PntTopo&) const {
  return false;
}

bool NurbsCurve::NextEdge(EdgTopo& edge) const {
  // An index below 0 is not stepped to 0 with success, as StepChain would do; it is reset and
  // false is returned. Start a walk at edge 0 and use a do-while loop.
  if (edge.edgI + 1 < segments.GetCount() && edge.edgI >= 0) return ++edge.edgI, true;
  edge.edgI = 0;
  return false;
}

bool NurbsCurve::PrevEdge(EdgTopo& edge) const {
  // An index equal to the segment count is accepted, so a backward walk can start one past the end
  // and still receive the last edge.
  if (edge.edgI > 0 && edge.edgI <= segments.GetCount()) return --edge.edgI, true;
  edge.edgI = segments.GetCount() > 0 ? segments.GetCount() - 1 : 0;
  return false;
}

// --- evaluation

std::int32_t NurbsCurve::PointCount() const {
  // Counts joints once per segment that holds them: two joined lines give 4, not 3.
  std::int32_t n = 0;
  for (const Seg* s : segments)
    if (s != nullptr) n += s->GetPointCount();
  return n;
}

void NurbsCurve::GetPointPos(Vec& out, const PntTopo& at) const {
  // Gives the place on the curve at the point's Greville parameter, which in general is not where
  // the control point itself lies. The output is left untouched when there is no such segment.
  if (const Seg* s = SegAt(at.edgI)) s->PointAt(out, s->GrevilleParam(at.pntI));
}

Element::Seg* NurbsCurve::NewEdgeSeg(const EdgTopo& edge) const {
  const Seg* s = SegAt(edge.edgI);
  return s != nullptr ? s->Clone() : nullptr;
}

Element::Seg* NurbsCurve::NewEdgeSegDir(const EdgSide& edge) const {
  return NewEdgeSeg(edge);
}

double NurbsCurve::PointParam(const PntTopo& at) const {
  const Seg* s = SegAt(at.edgI);
  return s != nullptr ? s->PeakParam(at.pntI) : 0.0;
}

// Both outputs keep their old values when the edge does not exist, so initialise them before the
// call.
void NurbsCurve::EdgeParamRange(const EdgTopo& edge, double& start, double& end) const {
  if (const Seg* s = SegAt(edge.edgI)) {
    start = s->StartParam();
    end = s->EndParam();
  }
}

// Evaluates the edge as seen from one side. When the side differs from the curve's winding, the
// parameter is mirrored within the range and the tangent negated: on a range from 2 to 5, t = 3 is
// evaluated at 5 - (3 - 2) = 4.
bool NurbsCurve::EvalEdgeDir(Vec& point, Vec& tangent, const EdgSide& edge, double t) const {
  const Seg* s = SegAt(edge.edgI);
  if (s == nullptr) return false;
  const bool own = edge.side == GetWinding();
  PntVec<double> pv{{0, 0, 0}, {0, 0, 0}};
  s->PointTangentAt(pv, own ? t : s->EndParam() - (t - s->StartParam()));
  point = pv.p;
  tangent = own ? pv.v : -pv.v;
  return true;
}

void NurbsCurve::EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge, std::int32_t code) const {
  const Seg* s = SegAt(edge.edgI);
  if (s == nullptr) return;
  PntVec<double> pv{{0, 0, 0}, {0, 0, 0}};
  s->PointTangentAt(pv, static_cast<double>(code));
  point = pv.p;
  dir = pv.v;
}

bool NurbsCurve::PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const {
  const Seg* s = SegAt(at.edgI);
  if (s == nullptr) return false;
  PntVec<double> pv{{0, 0, 0}, {0, 0, 0}};
  s->PointTangentAt(pv, s->PeakParam(at.pntI));
  point = pv.p;
  tangent = pv.v;
  return true;
}

bool NurbsCurve::EdgeInwardDir(Vec& point, Vec& dir, Vec*, const EdgTopo& edge) const {
  const Seg* s = SegAt(edge.edgI);
  if (s == nullptr) return false;
  s->PointAt(point, s->MidParam());
  // A curve bounds no area, so there is no inward direction to give. The zero vector is the
  // answer, and the point is the edge's middle by parameter, not by length.
  dir = {0, 0, 0};
  return true;
}

void NurbsCurve::GetCenter(Vec& out) const {
  // Uses the middle of the first segment, whatever the length of the chain. The output is
  // unchanged if that segment is missing.
  if (const Seg* s = SegAt(0)) s->PointAt(out, s->MidParam());
}

// --- picking

namespace {

// Whether the segment cannot come within reach of the pick: its box holds
// the curve (lines and B-splines lie in their control points' hull), and
// the box widened by reach misses the pick point in the axis view's plane,
// or the sphere around it misses the ray's line in space. Rational segments
// (weights may be negative) and stale boxes are always searched.
bool OutOfReach(const Seg3<double>& s, int view, const BRay3<double>& ray, double reach) {
  // Writing the test as a negated comparison also catches a NaN reach, which then means searching
  // the segment instead of dropping it.
  if (s.GetKind() == 2 || !s.box.IsValid() || !(reach >= 0)) return false;
  const Vec3<double>& lo = s.box.min;
  const Vec3<double>& hi = s.box.max;
  if (view >= 0 && view <= 5) {
    double gap2 = 0;
    for (int axis : ViewAxisPair[view]) {
      const double v = axis == 0 ? ray.origin.x : axis == 1 ? ray.origin.y : ray.origin.z;
      const double a = axis == 0 ? lo.x : axis == 1 ? lo.y : lo.z;
      const double b = axis == 0 ? hi.x : axis == 1 ? hi.y : hi.z;
      // Distance from the pick point to the box along one axis, 0 when inside. For a box from 0 to
      // 2 and v = 5 it is 3; with the other axis inside and a reach of 2, 9 > 4 rules the segment
      // out.
      const double d = v < a ? a - v : (v > b ? v - b : 0);
      gap2 += d * d;
    }
    return gap2 > reach * reach;
  }
  // Dividing by the squared length makes the projection right for a direction of any length. A
  // zero or NaN direction has no line to measure from, so the segment is kept.
  const double dirLen2 = Length2(ray.direction);
  if (!(dirLen2 > 0)) return false;
  const Vec3<double> c = (lo + hi) * 0.5;
  const Vec3<double> off = c - ray.origin;
  const double along = Dot(off, ray.direction) / dirLen2;
  const double fromLine = Length(off - ray.direction * along);
  // Half the box diagonal is the radius of the sphere around the box. It contains the box whole,
  // so this test may keep a segment that misses but cannot drop one whose box is within reach.
  return fromLine > Length(hi - lo) * 0.5 + reach;
}

}  // namespace

Element::Seg* NurbsCurve::NewPickedEdgeSeg(const GeomPick& pick) const {
  const Seg* s = SegAt(pick.GetEdgeIndex());
  return s != nullptr ? s->Clone() : nullptr;
}

GeomPick* NurbsCurve::NewPick(std::int32_t elemI) const {
  // The -1 indices stand for no edge and no point, and DBL_MAX for no parameter, the same mark
  // Pick uses for a search without result.
  return new CurPick(elemI, -1, -1, DBL_MAX);
}

GeomPick* NurbsCurve::NewEdgePick(const EdgTopo& edge) const {
  return new CurPick(edge.elemI, edge.edgI, -1, DBL_MAX);
}

// Appends hits to picks and returns the start and count of the ones added, leaving earlier entries
// alone. The kinds mask is just read; a null mask asks for nothing. Points are tested before
// edges, so point hits precede edge hits in the returned range.
Interval NurbsCurve::Pick(Container<EventPick>& picks, const Event<double>& event,
                          std::uint32_t* kinds, std::int32_t elemI, double radius) const {
  const std::int32_t first = picks.GetCount();
  const std::uint32_t asked = kinds != nullptr ? *kinds : 0;
  // Final gate for point and edge candidates alike. It owns g until the pick is made, so a
  // candidate outside the radius is freed here, as is a finished pick that the container refuses.
  auto hit = [&](GeomPick* g, std::int32_t flag, const Vec& p) {
    Vec2<double> screen{0, 0};
    ProjectToScreen(event, screen, p);
    if (!CheckPickRadius(event, p, screen, radius)) return delete g;
    GeomEventPick* pick = MakeGeomEventPick(event, g, flag, p, nullptr);
    if (!picks.Append(pick)) delete pick;
  };
  if ((asked & kPickCurPoint) != 0) {
    // From the start, every distinct point once; nothing when the chain has
    // no point there.
    PntTopo at;
    at.pntI = -1;
    while (NextLoopPoint(at)) {
      Vec p{0, 0, 0};
      // The segment needs no null test: LoopPoints gives 0 for an empty slot, so the cursor never
      // stops on one.
      segments[at.edgI]->GetControlPoint(p, at.pntI);
      hit(new CurPick(elemI, at.edgI, at.pntI, DBL_MAX), kPickCurPoint, p);
    }
  }
  if ((asked & (kPickCurEdge | kPickCurve)) != 0) {
    const std::int32_t view = event.viewType;
    const BRay3<double> ray = event.GetPickRay();
    for (std::int32_t i = 0; i < segments.GetCount(); ++i) {
      const Seg* s = segments[i];
      if (s == nullptr) continue;
      Seg::Foot foot = Seg::Foot::Fresh();
      // The searches below leave this value in place when they find nothing, and a segment skipped
      // by OutOfReach keeps it as well. One test further down covers both cases.
      foot.param = DBL_MAX;
      if (view >= 0 && view <= 5) {
        if (!OutOfReach(*s, view, ray, radius))
          s->FootPointView(foot, ray.origin, view, radius, 1e-10);
      } else if (view == 6 || view == 7) {
        const Vec centre = (s->box.min + s->box.max) * 0.5;
        // Outside the axis views the radius is converted to a reach at the box centre, so it
        // differs from segment to segment.
        const double reach = PickRadiusAt(event, centre, radius);
        if (!OutOfReach(*s, view, ray, reach)) s->ClosestToLine(foot, ray, reach);
      }
      if (foot.param == DBL_MAX) continue;
      Vec p{0, 0, 0};
      s->PointAt(p, foot.param);
      // A request for the whole curve also arrives here, and its hits are marked as edge hits with
      // the segment index and parameter filled in.
      hit(new CurPick(elemI, i, -1, foot.param), kPickCurEdge, p);
    }
  }
  return Interval{first, picks.GetCount() - first};
}

// --- questions

bool NurbsCurve::IsSharedEndPoint(const PntTopo& at) const {
  const Seg* s = SegAt(at.edgI);
  // Point indices from the unique count upward repeat a point that is already counted elsewhere.
  return s != nullptr && at.pntI >= s->GetUniquePointCount();
}

bool NurbsCurve::IsEdgePeriodic(const EdgTopo& edge) const {
  const Seg* s = SegAt(edge.edgI);
  return s != nullptr && s->IsPeriodic();
}

bool NurbsCurve::IsEdgeClosed(const EdgTopo& edge) const {
  const Seg* s = SegAt(edge.edgI);
  return s != nullptr && (s->IsClosed() || s->IsPeriodic());
}

bool NurbsCurve::IsEdgeCurved(const EdgTopo& edge) const {
  const Seg* s = SegAt(edge.edgI);
  return s != nullptr && !s->IsLine();
}

bool NurbsCurve::IsEqual(const Element& other) const {
  if (other.GetTypeId() != kTypeNurbsCurve || !Element::IsEqual(other)) return false;
  const auto& o = static_cast<const NurbsCurve&>(other);
  if (closed != o.closed || segments.GetCount() != o.segments.GetCount()) return false;
  for (std::int32_t i = 0; i < segments.GetCount(); ++i) {
    // Segments are compared slot by slot, so the same chain started at another segment is not
    // equal. Two empty slots match each other; an empty one against a segment does not.
    const Seg* a = segments[i];
    const Seg* b = o.segments[i];
    if (a == nullptr || b == nullptr ? a != b : !a->IsSame(*b)) return false;
  }
  return true;
}

bool NurbsCurve::CheckPointRefs() const {
  if (!Element::CheckPointRefs()) return false;
  for (std::int32_t i = 0; i < segments.GetCount(); ++i)
    if (IsEdgeCollapsed(EdgTopo{-1, 0, i})) return false;
  // A curve without segments fails the check even though nothing in it is collapsed.
  return segments.GetCount() > 0;
}

bool NurbsCurve::IsLinked() const {
  return ChainIsLinked(segments, closed);
}

// --- stream body

bool NurbsCurve::Read(MemReader& reader, double version) {
  // Reads the base part, a segment count, then a kind and a body for each segment. On failure the
  // segments read so far stay in the curve, so the caller should discard it.
  if (!Element::Read(reader, version)) return false;
  std::int32_t n = 0;
  if (!reader.Read(&n, sizeof n)) return false;
  // A count the rest cannot hold is refused before anything is reserved.
  if (n < 0 || static_cast<std::uint64_t>(n) * kMinSegmentBytes > reader.Remaining()) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t kind = -1;
    if (!reader.Read(&kind, sizeof kind)) return false;
    Seg* s = Seg::NewOfKind(kind);
    if (s == nullptr) return false;
    // References outside the model's tables are refused before any position
    // is fetched through them.
    if (!s->ReadBody(reader, version) || !RefsFit(*s, nurbs)) {
      delete s;
      return false;
    }
    // Positions must be in place before the bounds are computed from them. Without a model there
    // is no table to fetch from, and the positions stay as the body gave them.
    if (nurbs != nullptr) s->UpdatePositions(nurbs->points);
    s->UpdateBounds();
    if (!segments.Add(s, n)) {
      delete s;
      return false;
    }
  }
  // The flag is worked out from the end references once the chain is complete; it is not taken
  // from the segment data.
  closed = DetectClosed();
  UpdateBox();
  return true;
}

// Mirrors the order Read expects. An empty slot cannot be expressed in that layout, so it makes
// the write fail; call Compact first. Data already sent to the writer is not taken back.
bool NurbsCurve::Write(MemWriter& writer) const {
  if (!Element::Write(writer)) return false;
  const std::int32_t n = segments.GetCount();
  if (!writer.Write(&n, sizeof n)) return false;
  for (const Seg* s : segments) {
    if (s == nullptr) return false;
    const std::int32_t kind = s->GetKind();
    if (!writer.Write(&kind, sizeof kind) || !s->WriteBody(writer)) return false;
  }
  return true;
}

// --- drawing

void NurbsCurve::Draw(Viewport& vpt, int colour, const Frame* transform) const {
  for (const Seg* s : segments)
    if (s != nullptr) s->Draw(vpt, colour, nullptr, transform);
}

void NurbsCurve::DrawIsoPoints(Viewport& vpt, int colour, int size, const Frame* transform) const {
  for (const Seg* s : segments)
    if (s != nullptr) s->DrawGrevillePoints(vpt, size, colour, transform);
}

namespace {

// A marker at each control point and a line from each to the next.
void DrawSegHull(Vpt<double>& vpt, const Seg& s, int colour, int size) {
  Vec prev{0, 0, 0};
  for (int i = 0; i < s.GetPointCount(); ++i) {
    Vec p{0, 0, 0};
    s.GetControlPoint(p, i);
    vpt.DrawPoint3D(p, size, colour);
    if (i > 0) vpt.DrawLine3D(prev, p, colour);
    prev = p;
  }
}

}  // namespace

void NurbsCurve::DrawHull(Viewport& vpt, int colour, int size) const {
  for (const Seg* s : segments)
    if (s != nullptr) DrawSegHull(vpt, *s, colour, size);
}

void NurbsCurve::DrawEdgeHull(Viewport& vpt, const EdgTopo& edge, int colour) const {
  if (const Seg* s = SegAt(edge.edgI)) DrawSegHull(vpt, *s, colour, 0);
}

void NurbsCurve::DrawHullLines(Viewport& vpt, int spacing, int marker, int colour,
                               const Frame* transform) const {
  for (const Seg* s : segments) {
    // Two-point segments are skipped because their hull would just repeat the line itself.
    if (s == nullptr || s->GetPointCount() <= 2) continue;
    const int unique = s->GetUniquePointCount();
    if (unique <= 1) continue;
    Vec p{0, 0, 0};
    s->GetControlPoint(p, 0);
    // Points are projected first and the dots laid out on screen, so the spacing does not depend
    // on depth or zoom. Each end is kept as the next start, which projects every point once.
    Vec2<double> a = vpt.WorldToScreen(Mapped(transform, p));
    for (int i = 1; i < unique; ++i) {
      s->GetControlPoint(p, i);
      const Vec2<double> b = vpt.WorldToScreen(Mapped(transform, p));
      vpt.DrawDottedLine2D(spacing, marker, colour, a, b);
      a = b;
    }
  }
}

void NurbsCurve::DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                          const Frame* transform) const {
  if (const Seg* s = SegAt(edge.edgI)) s->Draw(vpt, colour, label, transform);
}

void NurbsCurve::DrawEdgeStyled(Viewport& vpt, const KnotTopo<double>& at, const char* text,
                                std::int32_t count, double length, int colour) const {
  const Seg* s = SegAt(at.edge);
  if (s == nullptr || s->IsLine()) return;
  const BKnot<double>* k = s->GetKnots();
  // A knot index of 0 or more overrides the plain parameter. An index past the knot vector draws
  // nothing.
  double t = at.knot;
  if (at.knotIndex >= 0) {
    if (k == nullptr || at.knotIndex >= k->GetCount()) return;
    t = (*k)[at.knotIndex];
  }
  DrawPointCross(*s, vpt, static_cast<int>(length), colour, static_cast<const Frame*>(nullptr), t);
  // The cross is drawn even without a text; the label is optional.
  if (text == nullptr) return;
  PntVec<double> pv{{0, 0, 0}, {0, 0, 0}};
  s->PointTangentAt(pv, t);
  Vec pos{0, 0, 0};
  ProjectToViewPlane(vpt, pos, pv, 20);
  DrawCountLabel(vpt, pos, text, count, colour, t);
}

void NurbsCurve::DrawEdgeKnots(Viewport& vpt, const EdgTopo& edge, int colour, double size,
                               const Frame* transform) const {
  const Seg* s = SegAt(edge.edgI);
  if (s == nullptr || s->IsLine()) return;
  const BKnot<double>* k = s->GetKnots();
  if (k == nullptr) return;
  // Sizes are whole pixels, as the crosses of the styled marks take them.
  for (int j = k->degree; j <= k->GetCount() - k->degree - 1; ++j)
    DrawPointCross(*s, vpt, static_cast<int>(size), colour, transform, (*k)[j]);
}

// Labels each distinct knot of the curve's range with its multiplicity. For degree 2 and knots 0 0
// 0 1 1 2 2 2, j runs from 2 to 5; j = 4 repeats the value 1 and is skipped, and the labels count
// 3, 2 and 3.
void NurbsCurve::DrawEdgeKnotValues(Viewport& vpt, const EdgTopo& edge, int offset, int colour,
                                    const Frame* transform) const {
  const Seg* s = SegAt(edge.edgI);
  if (s == nullptr || s->IsLine()) return;
  const BKnot<double>* k = s->GetKnots();
  if (k == nullptr) return;
  const int p = k->degree, m = k->GetCount();
  const bool periodic = s->IsPeriodic();
  const double end = s->EndParam();
  for (int j = p; j <= m - p - 1; ++j) {
    const double t = (*k)[j];
    if (j > p && t == (*k)[j - 1]) continue;
    // On a periodic segment the end falls on the same place as the start, so a second label would
    // cover the first.
    if (periodic && t == end) continue;
    // The search for equal knots runs over the whole vector, beyond the range of j, so repeats at
    // the ends are counted in full.
    int lo = j, hi = j;
    while (lo > 0 && (*k)[lo - 1] == t) --lo;
    while (hi + 1 < m && (*k)[hi + 1] == t) ++hi;
    PntVec<double> pv{{0, 0, 0}, {0, 0, 0}};
    s->PointTangentAt(pv, t);
    if (transform != nullptr) {
      pv.p = transform->ToGlobal(pv.p);
      // A tangent is a direction and must not pick up the frame's origin, hence the separate call.
      pv.v = transform->ToGlobalDir(pv.v);
    }
    Vec pos{0, 0, 0};
    ProjectToViewPlane(vpt, pos, pv, offset);
    DrawCountLabel(vpt, pos, static_cast<const char*>(nullptr), hi - lo + 1, colour, t);
  }
}

namespace {

// Points segment s gives the polyline: a two-point segment its first point,
// any other its samples without the closing one.
std::int64_t PolylinePoints(const Seg& s, std::int32_t steps) {
  if (s.GetPointCount() == 2) return 1;
  if (s.GetKnots() == nullptr) return 0;
  // The product is formed in 64 bits, since intervals times steps can exceed the 32-bit range
  // before CountPolyline clamps the total.
  const std::int64_t intervals = s.GrevilleIntervalCount();
  return intervals > 0 ? intervals * steps : 0;
}

}  // namespace

// Adds to the caller's totals, so several curves can be summed before allocating. A line followed
// by a spline of 3 intervals at 4 steps gives 1 + 12 = 13 starts: 14 points for an open chain, 13
// for a closed one, and 26 index entries either way.
void NurbsCurve::CountPolyline(std::int32_t& pointCount, std::int32_t& pairCount,
                               std::int32_t steps) const {
  if (steps < 0) steps = 0;
  std::int64_t sum = 0;
  for (const Seg* s : segments)
    if (s != nullptr) sum += PolylinePoints(*s, steps);
  const std::int64_t points = pointCount + sum + (closed || segments.GetCount() == 0 ? 0 : 1);
  const std::int64_t pairs = pairCount + 2 * sum;
  pointCount = points > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(points);
  pairCount = pairs > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(pairs);
}

void NurbsCurve::AppendPolyline(DynamicArray<Vec3<float>>& points,
                                DynamicArray<std::int32_t>& pairs, std::int32_t steps) const {
  if (steps < 0) steps = 0;
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> scratch;
  // The sample buffer is borrowed from a per-thread store to avoid an allocation per call. The
  // params reference is valid only while hold lives.
  SSlave<SMBuff<DynamicArray<double>>> hold = scratch->Take();
  DynamicArray<double>& params = hold.Get()->buffer;
  // Indices count from the start of the shared array, so the first point of this curve must be
  // remembered for closing it.
  const std::int32_t first = points.GetCount();
  bool paired = false;
  auto add = [&](const Vec& p) {
    const std::int32_t i = points.GetCount();
    points.Add(
        Vec3<float>{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}, 0);
    // Each point is paired at once with the one after it, which does not exist yet. The next added
    // point, the chain's end point, or the rewritten last index for a closed curve makes the final
    // pair good.
    pairs.Add(i, 0);
    pairs.Add(i + 1, 0);
    paired = true;
  };
  for (const Seg* s : segments) {
    if (s == nullptr) continue;
    Vec p{0, 0, 0};
    if (s->GetPointCount() == 2) {
      s->GetControlPoint(p, 0);
      add(p);
      continue;
    }
    const BKnot<double>* k = s->GetKnots();
    // With zero steps curved segments add nothing, while straight ones still give their first
    // point.
    if (steps == 0 || k == nullptr) continue;
    k->SpanSamples(params, steps, s->IsPeriodic(), 1);
    for (double t : params) add(*s->PointAt(p, t));
  }
  if (closed) {
    // Only a pair of this call may close the polyline.
    if (paired) pairs[pairs.GetCount() - 1] = first;
    return;
  }
  const Seg* last = segments.GetCount() > 0 ? segments[segments.GetCount() - 1] : nullptr;
  if (last == nullptr || last->GetPointCount() == 0) return;
  Vec p{0, 0, 0};
  last->GetControlPoint(p, last->GetPointCount() - 1);
  points.Add(Vec3<float>{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)},
             0);
}

// --- references

const Element::Ref* NurbsCurve::GetPointRef(const PntTopo& at) const {
  const Seg* s = SegAt(at.edgI);
  return s != nullptr && at.pntI >= 0 && at.pntI < s->GetPointCount() ? s->GetPoint(at.pntI)
                                                                      : nullptr;
}

Element::Ref* NurbsCurve::GetPointRefMut(const PntTopo& at) {
  Seg* s = SegAt(at.edgI);
  return s != nullptr && at.pntI >= 0 && at.pntI < s->GetPointCount() ? s->GetPointRef(at.pntI)
                                                                      : nullptr;
}

std::int32_t NurbsCurve::GetPointIndex(const PntTopo& at) const {
  const Ref* r = GetPointRef(at);
  // A result of -1 can mean a free point as well as a position that does not exist; use
  // GetPointRef to tell them apart.
  return r != nullptr ? r->index : -1;
}

// Finds the other place where the same point is stored, giving both as segment and point index.
// False means the asked position does not exist; true with a twin of -1 means the point is stored
// once.
bool NurbsCurve::TwinAt(const PntTopo& at, std::int32_t ref[2], std::int32_t twin[2]) const {
  const std::int32_t n = segments.GetCount(), i = at.edgI, k = at.pntI;
  const Seg* s = SegAt(i);
  if (s == nullptr || k < 0 || k >= s->GetPointCount()) return false;
  ref[0] = i, ref[1] = k, twin[0] = -1, twin[1] = -1;
  if (closed && n == 1 && s->IsPeriodic()) {
    // A periodic segment repeats its first points at its end. With degree 3, 5 unique and 8 stored
    // points, k = 1 has its twin at 6, and asking for 6 gives ref 1 and twin 6, so either question
    // leads to the same pair. Point 4 has no twin.
    const int p = s->GetDegree(), u = s->GetUniquePointCount();
    if (u <= 0) return true;
    if (k < p && k + u < s->GetPointCount()) twin[0] = i, twin[1] = k + u;
    if (k >= u) ref[1] = k % u, twin[0] = i, twin[1] = k;
    return true;
  }
  if (k == 0 && (i > 0 || closed)) {
    // Adding n before the modulo keeps the index from going negative. In a closed chain of one
    // segment the neighbour is the segment itself, so its first point is paired with its last.
    const Seg* prev = segments[(i + n - 1) % n];
    if (prev != nullptr && prev->GetPointCount() > 0)
      twin[0] = (i + n - 1) % n, twin[1] = prev->GetPointCount() - 1;
  } else if (k == s->GetPointCount() - 1 && (i + 1 < n || closed)) {
    const Seg* next = segments[(i + 1) % n];
    if (next != nullptr && next->GetPointCount() > 0) twin[0] = (i + 1) % n, twin[1] = 0;
  }
  return true;
}

PRefPair<const Element::Ref> NurbsCurve::GetPointRefs(const PntTopo& at) const {
  std::int32_t ref[2], twin[2];
  if (!TwinAt(at, ref, twin)) return {nullptr, nullptr};
  const Ref* a = segments[ref[0]]->GetPoint(ref[1]);
  const Ref* b = twin[0] >= 0 ? segments[twin[0]]->GetPoint(twin[1]) : nullptr;
  return {a, b};
}

// Both references must be changed together, or the joint comes apart. The second is null when the
// point has no twin.
PRefPair<Element::Ref> NurbsCurve::GetPointRefsMut(const PntTopo& at) {
  std::int32_t ref[2], twin[2];
  if (!TwinAt(at, ref, twin)) return {nullptr, nullptr};
  Ref* a = segments[ref[0]]->GetPointRef(ref[1]);
  Ref* b = twin[0] >= 0 ? segments[twin[0]]->GetPointRef(twin[1]) : nullptr;
  return {a, b};
}

std::int32_t NurbsCurve::EdgeCount(std::int32_t loopI) const {
  // A curve has a single loop, numbered 0.
  return loopI == 0 ? segments.GetCount() : 0;
}

std::int32_t NurbsCurve::EdgePointCount(const EdgTopo& edge) const {
  const Seg* s = SegAt(edge.edgI);
  return s != nullptr ? s->GetPointCount() : 0;
}

std::int32_t NurbsCurve::EdgeUniquePointCount(const EdgTopo& edge) const {
  const Seg* s = SegAt(edge.edgI);
  return s != nullptr ? s->GetUniquePointCount() : 0;
}

std::int32_t NurbsCurve::EdgeDegree(const EdgTopo& edge) const {
  const Seg* s = SegAt(edge.edgI);
  return s != nullptr ? s->GetDegree() : 0;
}

const Element::Seg* NurbsCurve::GetEdgeSegAt(const PntTopo& at) const {
  return SegAt(at.edgI);
}

const Element::Seg* NurbsCurve::GetEdgeSeg(const EdgTopo& edge) const {
  return SegAt(edge.edgI);
}

Element::Seg* NurbsCurve::GetEdgeSegMut(const EdgTopo& edge) {
  return SegAt(edge.edgI);
}

// --- curve operations

std::int32_t NurbsCurve::AppendSegment(Seg* seg, std::int32_t step) {
  // Takes ownership in every case: a segment that cannot be stored is deleted and -1 returned, so
  // the caller must not touch it afterwards. The closed flag is not re-evaluated.
  if (seg == nullptr) return -1;
  if (!segments.Add(seg, step)) {
    delete seg;
    return -1;
  }
  // Widening by the new box alone saves a pass over the chain, but it needs that box to be current
  // already.
  Unite(box, seg->box);
  return segments.GetCount() - 1;
}

BaseCurve* NurbsCurve::Reverse() {
  ReverseInPlace();
  return this;
}

// Both steps are needed: a chain 0-1, 1-2 becomes 1-2, 0-1 by swapping, and 2-1, 1-0 once each
// segment is turned. With just one of them the joints would no longer meet.
void NurbsCurve::ReverseInPlace() {
  const std::int32_t n = segments.GetCount();
  for (std::int32_t i = 0, j = n - 1; i < j; ++i, --j) {
    Seg* t = segments[i];
    segments[i] = segments[j];
    segments[j] = t;
  }
  for (Seg* s : segments)
    if (s != nullptr) s->Reverse();
}

// Maps a repeated point to the place that stands for it, and returns false when the point stands
// for itself. Joints point back to the end of the previous segment; with wrap, the chain's last
// point goes to its very first. On a periodic segment with 5 unique points, 6 maps to 1.
bool NurbsCurve::GetTwinPoint(std::int32_t out[2], std::int32_t segI, std::int32_t pntI,
                              bool wrap) const {
  const std::int32_t n = segments.GetCount();
  const Seg* s = SegAt(segI);
  if (s == nullptr) return false;
  if (wrap && n == 1) {
    if (s->IsPeriodic()) {
      const int u = s->GetUniquePointCount();
      if (u <= 0 || pntI < u) return false;
      out[0] = segI, out[1] = pntI % u;
      return true;
    }
    if (s->IsClosed() && pntI == s->GetPointCount() - 1) {
      out[0] = 0, out[1] = 0;
      return true;
    }
    return false;
  }
  if (wrap && segI == n - 1 && pntI == s->GetPointCount() - 1) {
    out[0] = 0, out[1] = 0;
    return true;
  }
  if (pntI == 0 && segI > 0 && segments[segI - 1] != nullptr) {
    out[0] = segI - 1, out[1] = segments[segI - 1]->GetPointCount() - 1;
    return true;
  }
  return false;
}

bool NurbsCurve::DetectClosed() const {
  const std::int32_t n = segments.GetCount();
  if (n == 0) return false;
  const Seg* first = segments[0];
  const Seg* last = segments[n - 1];
  if (first == nullptr || last == nullptr) return false;
  if (n == 1) return first->IsClosed() || first->IsPeriodic();
  if (first->GetPointCount() == 0 || last->GetPointCount() == 0) return false;
  const Ref* a = first->GetPoint(0);
  const Ref* b = last->GetPoint(last->GetPointCount() - 1);
  // Chains of several segments are compared by reference, not by position. Free points have index
  // -1 and never count as joined, even when they coincide.
  return a->index >= 0 && a->kind == b->kind && a->index == b->index;
}

Element::Vec& NurbsCurve::EvalSegment(Vec& out, std::int32_t segI, double t) const {
  if (const Seg* s = SegAt(segI)) s->PointAt(out, t);
  return out;
}

bool NurbsCurve::GetPlaneNormal(Vec& out, double& length) const {
  if (segments.GetCount() == 0) return false;
  // An empty slot makes the answer false, and GetPlaneFrame depends on that when it uses the first
  // segment without a null test.
  for (const Seg* s : segments)
    if (s == nullptr) return false;
  return ChainPlaneNormal(out, length, segments);
}

bool NurbsCurve::GetPlaneFrame(Frame& out) const {
  Vec n{0, 0, 0};
  double length = 0;
  if (!GetPlaneNormal(n, length)) return false;
  const Seg* s = segments[0];
  Vec p0{0, 0, 0}, p1{0, 0, 0};
  if (s->GetPointCount() > 0) s->GetControlPoint(p0, 0);
  p1 = p0;
  if (s->GetPointCount() > 1) s->GetControlPoint(p1, 1);
  // The frame sits on the first control point and its first axis runs toward the second, so
  // reversing the curve gives a different frame for the same plane.
  out.origin = p0;
  out.xAxis = Unit(p1 - p0);
  out.yAxis = Unit(Cross(out.xAxis, n));
  out.zAxis = n;
  return true;
}

bool NurbsCurve::IsPlanar() const {
  Frame f;
  return GetPlaneFrame(f);
}

NurbsCurve* MakeCenteredRectCurve(Nurbs* owner, int row, double a, double b) {
  // The width along the plane's first axis, the height along its second.
  if (!(a >= 1e-10) || !(b >= 1e-10) || !AxisCoords::HasPlan(row)) return nullptr;
  const AxisCoords r = AxisCoords::Of(row);
  // The plan's signs mirror the half sizes. With a = 4, b = 2 and both signs positive the corners
  // are (-2,-1), (2,-1), (2,1), (-2,1) in the plane; one negative sign makes the outline run the
  // other way round.
  const double u = a / 2 * r.firstSign, v = b / 2 * r.secondSign;
  auto corner = [&](double su, double sv) {
    double c[3] = {0, 0, 0};
    c[r.first] = su * u;
    c[r.second] = sv * v;
    return Vec{c[0], c[1], c[2]};
  };
  const Vec corners[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
  auto* curve = new NurbsCurve(owner);
  // Set by hand because AppendSegment does not look at how the ends meet.
  curve->closed = true;
  for (int i = 0; i < 4; ++i)
    curve->AppendSegment(new LSeg3<double>(corners[i], corners[(i + 1) % 4]), 4);
  return curve;
}
