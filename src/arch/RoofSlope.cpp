#include "arch/RoofSlope.h"

#include <algorithm>
#include <cmath>

#include "arch/RoofEdge.h"
#include "arch/RoofPool.h"
#include "geom/PlaneLine.h"
#include "geom/Solvers.h"

namespace {

using V3 = Vec3<double>;

// Outer planes of a run closer than this are one plane: the run passes
// through its end point without a new slope (radians, 1 degree).
constexpr double kSamePlaneAngle = 0.017453292519943295;
// A line whose height does not change along it (per unit length) runs
// level: it bounds no face above its own height.
constexpr double kLevelSlack = 1e-12;
// A skeleton line whose height changes by less than this per unit of plan
// distance is a level ridge (unitless; the joined near-parallel planes
// tilt such a ridge by far less, a rising hip by far more).
constexpr double kLevelRise = 1e-3;
// A height within this many tolerances above a nearly level line's start
// is still at the line's own height for the extent of its edges (the
// meetings there are within a few t of one another).
constexpr double kNearStartRise = 4;

V3 SafeUnit(const V3& v) {
  const double len = Length(v);
  return len > 0 ? v * (1 / len) : V3{0, 0, 0};
}

bool Near(const V3& a, const V3& b, double t) {
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t && std::fabs(a.z - b.z) < t;
}

double AngleBetween(const V3& a, const V3& b) {
  const double la = Length(a), lb = Length(b);
  if (la * lb == 0) return 3.141592653589793;
  return std::acos(std::clamp(Dot(a, b) / (la * lb), -1.0, 1.0));
}

V3 EndPos(const RoofSlope& s) {
  const RoofEndPnt* e = s.end.Get();
  return e != nullptr ? e->point.Pos() : V3{0, 0, 0};
}

// Lines are traced upward: a meeting counts for a slope only above the
// base and not below the slope's own start.
bool Counts(const RoofSlope& s, const V3& x, const RoofSkeletonCtx& ctx) {
  const double h = ctx.Height(x);
  return h > ctx.tol && h > ctx.Height(s.start.Pos()) - ctx.tol;
}

// The steps of one walk round a ring. A ring holds each slope at most
// once, so a walk that takes more steps than the pool has slopes is on a
// broken ring: it stops there and marks the build as failed.
class Walk {
 public:
  explicit Walk(RoofSkeletonCtx& c) : ctx(c), left(c.pool.slopes.GetCount()) {}
  bool Step() {
    if (--left >= 0) return true;
    ctx.broken = true;
    return false;
  }

 private:
  RoofSkeletonCtx& ctx;
  std::int32_t left;
};

void Link(RoofSlope* a, RoofSlope* b) {
  a->next = b;
  b->previous = a;
}

// s leaves its ring with its end: that point is now a node of the roof.
void Retire(RoofSlope& s) {
  s.active = false;
  if (RoofEndPnt* e = s.end.Get()) e->reached = true;
}

// s gives up its end point. A split point, or one that one other slope at
// most still holds, is destroyed for every holder, as the search expects.
// A node of the roof stays with the slopes that ended there, and a meeting
// point two other slopes still hold stays theirs: s found a nearer end,
// which says nothing of where their lines meet.
void ReleaseEnd(RoofSlope& s) {
  RoofEndPnt* e = s.end.Get();
  if (e != nullptr && (--e->holders < 2 || e->split) && !e->reached) RoofPool::Destroy(e);
  s.end.Clear();
}

// s takes e (or nothing) as its end point, after giving up its own.
void HoldEnd(RoofSlope& s, RoofEndPnt* e) {
  s.end = EndPntHandle(e);
  if (e != nullptr) ++e->holders;
}

// Whether another slope of s's ring holds s's end point.
bool EndShared(const RoofSlope* s, RoofSkeletonCtx& ctx) {
  Walk walk(ctx);
  for (const RoofSlope* q = s->next; q != nullptr && q != s && walk.Step(); q = q->next)
    if (q->end.Same(s->end)) return true;
  return false;
}

// The slope that continues first's plane A and last's plane B from their
// common end point, linked between before and after; null when none can be
// made.
RoofSlope* Continue(RoofSlope* before, RoofSlope* after, RoofSlope* first, RoofSlope* last,
                    RoofPool& pool) {
  RoofSlope* a = first;
  RoofSlope* b = last;
  RoofSlope* born = RoofSlope::FromEvent(pool, a, b);
  if (born == nullptr) return nullptr;
  Link(before, born);
  Link(born, after);
  first->successorFirst = born;
  last->successorLast = born;
  if (a != first) a->successorFirst = born;
  if (b != last) b->successorLast = born;
  return born;
}

// A run from first to last passes through its end point without a new
// slope: its outer planes are one, and so are their faces. Joined here,
// since no later event need come back to this point to join them.
void PassThrough(RoofSlope* first, RoofSlope* last) { last->edgeB.TakeGroupOf(first->edgeA); }

// Whether q is in s's ring.
bool InRing(const RoofSlope* s, const RoofSlope* q, RoofSkeletonCtx& ctx) {
  Walk walk(ctx);
  for (const RoofSlope* p = s->next; p != nullptr && p != s && walk.Step(); p = p->next)
    if (p == q) return true;
  return false;
}

}  // namespace

bool RoofSlope::SplitStillValid(const RoofSlope& s, RoofSkeletonCtx& ctx) {
  const RoofEndPnt* e = s.end.Get();
  if (e == nullptr || !e->split) return false;
  const RoofSlope* before = e->splitBefore;
  const RoofSlope* after = e->splitAfter;
  // A slope that shares another's split point splits only an edge that is
  // none of its own and none of its neighbours' links.
  return before != nullptr && after != nullptr && before != &s && after != &s &&
         before->active && after->active && before->next == after &&
         before->edgeB.SameEdge(e->splitEdge) && !e->splitEdge.SameEdge(s.edgeA) &&
         !e->splitEdge.SameEdge(s.edgeB) && InRing(&s, before, ctx);
}

namespace {

// Distance of a and b across the frame's up axis.
double PlanDistance(const V3& a, const V3& b, const RoofSkeletonCtx& ctx) {
  const double rise = ctx.Height(a) - ctx.Height(b);
  const double all = Length(a - b);
  return std::sqrt(std::max(0.0, all * all - rise * rise * Dot(ctx.frame.zAxis, ctx.frame.zAxis)));
}

// Where the line reaches height h; false for a level line.
bool PointAtHeight(V3& out, const BRay3<double>& line, double h, const RoofSkeletonCtx& ctx) {
  const V3& up = ctx.frame.zAxis;
  const double rate = Dot(line.direction, up) / Dot(up, up);
  if (std::fabs(rate) < kLevelSlack) return false;
  out = line.origin + line.direction * ((h - ctx.Height(line.origin)) / rate);
  return true;
}

// Where ring slope q bounds its edges at height h: its start, at its own
// height (a level line there would give any point of it), else its line's
// point at h, reached from the start. A nearly level line reaches a height
// a little above its start only far along it: where it has an end, it
// bounds its edges no farther than that end.
bool ExtentEnd(V3& out, const RoofSlope& q, const BRay3<double>& line, double h,
               const RoofSkeletonCtx& ctx) {
  const V3 start = q.start.Pos();
  if (h <= ctx.Height(start) + ctx.tol) {
    out = start;
    return true;
  }
  if (!PointAtHeight(out, BRay3<double>{start, line.direction}, h, ctx)) return false;
  const RoofEndPnt* e = q.end.Get();
  if (e == nullptr) return true;
  const V3 end = e->point.Pos();
  const double rise = std::fabs(ctx.Height(out) - ctx.Height(start));
  if (rise <= kNearStartRise * ctx.tol && rise <= kLevelRise * PlanDistance(out, start, ctx) &&
      Length(out - start) > Length(end - start))
    out = end;
  return true;
}

// Whether x, on the plane of the edge between ring slopes q and q->next,
// lies strictly inside that edge's extent at x's height (by more than t
// from either end).
bool InsideExtent(const RoofSlope& q, const V3& x, const RoofSkeletonCtx& ctx) {
  const RoofSlope* qn = q.next;
  BRay3<double> lq{}, ln{};
  if (qn == nullptr || !q.Line(lq) || !qn->Line(ln)) return false;
  const double h = ctx.Height(x);
  // Below the start of either slope the edge was bounded by others: the
  // lines run on below their starts only as lines (a nearly level one far
  // off in plan), and a split there would lie in the past of the ring.
  if (h < ctx.Height(q.start.Pos()) - ctx.tol || h < ctx.Height(qn->start.Pos()) - ctx.tol)
    return false;
  V3 a{}, b{};
  if (!ExtentEnd(a, q, lq, h, ctx) || !ExtentEnd(b, *qn, ln, h, ctx)) return false;
  const V3 along = b - a;
  const double len = Length(along);
  if (len <= 2 * ctx.tol) return false;
  const double s = Dot(x - a, along) / len;
  return s > ctx.tol && s < len - ctx.tol;
}

// Whether q lies between the same two faces as a slope with groups a and b,
// its B being a and its A being b: one line (their planes joined as one
// within the angle of a pass-through), which two nearly equal lines would
// meet at a point anywhere along it.
bool SameFaces(std::uint32_t a, std::uint32_t b, const RoofSlope& q) {
  return a == q.edgeB.Group() && b == q.edgeA.Group();
}

// Where s and q, on one line, meet: the higher of their starts, which the
// lower one reaches on its way up, or midway between two starts within 2t
// in height (a level ridge between them), which both may take.
V3 CommonLineMeeting(const RoofSlope& s, const RoofSlope& q, const RoofSkeletonCtx& ctx) {
  const V3 a = s.start.Pos(), b = q.start.Pos();
  const double ha = ctx.Height(a), hb = ctx.Height(b);
  const double rise = std::fabs(ha - hb);
  if (rise < 2 * ctx.tol) return (a + b) * 0.5;
  return ha > hb ? a : b;
}

}  // namespace

double RoofSkeletonCtx::Height(const V3& p) const {
  const V3& up = frame.zAxis;
  const double uu = Dot(up, up);
  return uu > 0 ? Dot(p - frame.origin, up) / uu : 0;
}

V3 RoofSlope::EdgeNormal(const RoofEdge& e, const V3& up) {
  const Seg3<double>* seg = e.segment.Get();
  if (seg == nullptr || seg->GetPointCount() < 2) return {0, 0, 0};
  const V3 d = SafeUnit(seg->GetPoint(seg->GetPointCount() - 1)->Pos() - seg->GetPoint(0)->Pos());
  const V3 n = SafeUnit(Cross(up, d));
  return up * std::cos(e.slope) + n * std::sin(e.slope);
}

RoofSlope* RoofSlope::AtPoint(RoofPool& pool, const PntPos<double>& p, const SetRef& edgeA,
                              const V3& normalA, const SetRef& edgeB, const V3& normalB) {
  RoofSlope* s = pool.NewSlope();
  if (s == nullptr) return nullptr;
  s->start = p;
  s->planeA = {p.Pos(), normalA};
  s->planeB = {p.Pos(), normalB};
  s->edgeA = edgeA;
  s->edgeB = edgeB;
  s->hasLine = PlaneIntersectLine(s->line, s->planeA, s->planeB);
  return s;
}

RoofSlope* RoofSlope::AtVertex(RoofPool& pool, const RoofEdge& a, const RoofEdge& b,
                               const V3& up) {
  const Seg3<double>* seg = a.segment.Get();
  if (seg == nullptr || seg->GetPointCount() < 1) return nullptr;
  PntPos<double> p;
  const PRef<double>* last = seg->GetPoint(seg->GetPointCount() - 1);
  p.SetFree(last->Pos());
  p.CopyIds(*last);
  const BRay3<double> pa{p.Pos(), EdgeNormal(a, up)}, pb{p.Pos(), EdgeNormal(b, up)};
  BRay3<double> line{};
  // Collinear edges of one slope make no line: the vertex gets no slope.
  if (!PlaneIntersectLine(line, pa, pb)) return nullptr;
  RoofSlope* s = AtPoint(pool, p, a.group, pa.direction, b.group, pb.direction);
  if (s == nullptr) return nullptr;
  s->angleA = a.slope;
  s->angleB = b.slope;
  return s;
}

RoofSlope* RoofSlope::FromEvent(RoofPool& pool, RoofSlope*& first, RoofSlope*& last) {
  RoofEndPnt* e = first->end.Get();
  if (e == nullptr) return nullptr;
  // A replacement that is gone keeps the handle as it was.
  if (e->recordedB != nullptr && e->recordedB->edgeB.Group() == first->edgeA.Group() &&
      e->recordedA != nullptr)
    first = e->recordedA;
  if (e->recordedA != nullptr && e->recordedA->edgeA.Group() == last->edgeB.Group() &&
      e->recordedB != nullptr)
    last = e->recordedB;
  return AtPoint(pool, e->point, first->edgeA, first->planeA.direction, last->edgeB,
                 last->planeB.direction);
}

bool RoofSlope::IsNearer(const V3& x) const {
  const RoofEndPnt* e = end.Get();
  if (e == nullptr) return true;
  const V3 s = start.Pos();
  return Length(x - s) < Length(e->point.Pos() - s);
}

void RoofSlope::FindRingEnds(RoofSlope* head, RoofSkeletonCtx& ctx) {
  RoofSlope* s = head;
  if (s == nullptr) return;
  Walk walk(ctx);
  do {
    if (s->next == s || s->next == nullptr || !walk.Step()) return;
    FindEnd(s, ctx);
    s = s->next;
  } while (s != head && !ctx.broken);
}

void RoofSlope::FindEnd(RoofSlope* s, RoofSkeletonCtx& ctx) {
  const double t = ctx.tol;
  if (RoofEndPnt* old = s->end.Get(); old != nullptr && old->split && !SplitStillValid(*s, ctx))
    ReleaseEnd(*s);
  // A node where slopes that left the ring ended, which no other slope of
  // the ring holds: s alone still runs to it. Where that node lies inside a
  // ring edge's extent, s splits that edge there.
  const RoofEndPnt* node = s->end.Get();
  if (node != nullptr && (!node->reached || node->split || EndShared(s, ctx))) node = nullptr;
  DynamicArray<RoofSlope*> m;
  BRay3<double> ls{};
  const bool hasLine = s->Line(ls);
  const std::uint32_t groupA = s->edgeA.Group(), groupB = s->edgeB.Group();
  Walk walk(ctx);
  for (RoofSlope* q = s->next; hasLine && q != nullptr && q != s && walk.Step(); q = q->next) {
    // Meeting with q's line.
    BRay3<double> lq{};
    V3 x{};
    const bool sameEnd = s->end.Get() != nullptr && s->end.Same(q->end);
    bool meets = SameFaces(groupA, groupB, *q);
    if (meets)
      x = CommonLineMeeting(*s, *q, ctx);
    else
      meets = q->Line(lq) && LineLineClosest(ls, x, lq, t);
    if (!sameEnd && meets && Counts(*s, x, ctx) && Counts(*q, x, ctx)) {
      if (s->end.Get() != nullptr && Near(x, EndPos(*s), t)) {
        m.Add(q);
      } else if (s->IsNearer(x) && q->IsNearer(x)) {
        ReleaseEnd(*s);
        HoldEnd(*s, ctx.pool.NewEnd(x));
        m.Clear();
        m.Add(q);
      }
    }
    // Split: the plane of the edge between q and its next, when that edge
    // is none of s's own. An edge already joined to one of s's faces lies
    // in that face's plane: s bounds it and never splits it (nearly
    // parallel, the meeting would land anywhere along s's line).
    const SetRef& e = q->edgeB;
    if (q->next == nullptr) continue;
    if (const std::uint32_t g = e.Group(); g == groupA || g == groupB) continue;
    // A joined face's front carries the plane of each slope bounding it,
    // a little apart far from where they were joined: either may be hit.
    const bool twoPlanes = !q->next->edgeA.SameEdge(e);
    for (const BRay3<double>* plane : {&q->planeB, twoPlanes ? &q->next->planeA : nullptr}) {
      if (plane == nullptr) break;
      const double across = Dot(ls.direction, plane->direction);
      if (std::fabs(across) < kLevelSlack) continue;
      const V3 y = ls.origin + ls.direction * (Dot(plane->origin - ls.origin, plane->direction) / across);
      if (!Counts(*s, y, ctx) || !InsideExtent(*q, y, ctx)) continue;
      if (s->end.Get() != nullptr && Near(y, EndPos(*s), t)) {
        if (node == nullptr || s->end.Get() != node) continue;
      } else if (!s->IsNearer(y)) {
        continue;
      }
      ReleaseEnd(*s);
      RoofEndPnt* split = ctx.pool.NewEnd(y);
      if (split != nullptr) {
        split->split = true;
        split->splitEdge = e;
        split->splitNormal = plane->direction;
        split->splitBefore = q;
        split->splitAfter = q->next;
      }
      HoldEnd(*s, split);
      m.Clear();
    }
  }

  RoofEndPnt* own = s->end.Get();
  if (own != nullptr && m.GetCount() > 0) {
    const V3 p = own->point.Pos();
    for (RoofSlope* q : m) {
      RoofEndPnt* theirs = q->end.Get();
      own = s->end.Get();
      if (own == nullptr) break;
      if (theirs == nullptr || !Near(theirs->point.Pos(), p, t)) {
        if (!q->IsNearer(p) || !Counts(*q, p, ctx)) continue;
        ReleaseEnd(*q);
        HoldEnd(*q, own);
      } else if (!own->IsNumbered() && theirs->IsNumbered()) {
        ReleaseEnd(*s);
        HoldEnd(*s, theirs);
      } else if (theirs != own) {
        ReleaseEnd(*q);
        HoldEnd(*q, own);
      }
    }
  }
  own = s->end.Get();
  if (own != nullptr && !own->IsNumbered()) {
    own->point.index = ctx.counter.Take();
    if (own->point.index >= 0) own->point.kind = 3;
  }
}

int RoofSlope::NextEvent(DynamicArray<RoofSlope*>& m, RoofSlope* head, RoofSkeletonCtx& ctx) {
  m.Clear();
  const double t = ctx.tol;
  struct Rec {
    double hE, hS;
    RoofSlope* slope;
  };
  DynamicArray<Rec> recs;
  RoofSlope* s = head;
  Walk walk(ctx);
  do {
    if (s == nullptr || !walk.Step()) break;
    const RoofEndPnt* e = s->end.Get();
    // A lone end waits for later events to bring a second slope to it.
    if (e != nullptr && (e->split || EndShared(s, ctx))) {
      const double hE = std::fabs(ctx.Height(e->point.Pos()));
      const double hS = std::fabs(ctx.Height(s->start.Pos()));
      if (recs.GetCount() == 0) {
        recs.Add(Rec{hE, hS, s});
      } else {
        const double h0 = recs[0].hE;
        if (hE < h0 - t) {
          recs.Clear();
          recs.Add(Rec{hE, hS, s});
        } else if (h0 - t < hE && hE < h0 + t) {
          bool merged = false;
          for (Rec& r : recs)
            if (r.slope->end.Same(s->end)) {
              r.hS = std::max(r.hS, hS);
              merged = true;
              break;
            }
          if (!merged) recs.Add(Rec{hE, hS, s});
        }
      }
    }
    s = s->next;
  } while (s != head);
  if (recs.GetCount() == 0 || ctx.broken) return kNone;
  const Rec* best = &recs[0];
  for (const Rec& r : recs)
    if (r.hS < best->hS) best = &r;
  RoofSlope* b = best->slope;
  m.Add(b);
  if (b->end.Get()->split) return kSplit;
  Walk run(ctx);
  for (RoofSlope* q = b->next; q != nullptr && q != m[0] && q->end.Same(b->end) && run.Step(); q = q->next)
    m.Add(q);
  for (RoofSlope* q = b->previous;
       q != nullptr && q != m[m.GetCount() - 1] && q->end.Same(b->end) && run.Step(); q = q->previous)
    m.InsertAt(q, 0);
  if (ctx.broken) {
    m.Clear();
    return kNone;
  }
  if (m.GetCount() > 1) return kRun;
  Walk across(ctx);
  for (RoofSlope* q = b->next; q != nullptr && q != b && across.Step(); q = q->next)
    if (q->end.Same(b->end)) {
      m.Add(q);
      return kJoin;
    }
  m.Clear();
  return kNone;
}

bool RoofSlope::MergeRun(DynamicArray<RoofSlope*>& m, DynamicArray<RoofSlope*>& stack,
                         RoofSkeletonCtx& ctx) {
  const std::int32_t n = m.GetCount();
  if (n == 0) return false;
  RoofSlope* first = m[0];
  RoofSlope* last = m[n - 1];
  RoofEndPnt* e = first->end.Get();
  for (RoofSlope* s : m) Retire(*s);
  if (first->previous == last && last->next == first) {
    for (std::int32_t i = 0; i < n; ++i) {
      RoofSlope* s = m[i];
      RoofSlope* u = m[(i + 1) % n];
      RoofSlope* ra = e != nullptr ? e->recordedA : nullptr;
      RoofSlope* rb = e != nullptr ? e->recordedB : nullptr;
      if (ra != nullptr && rb != nullptr && s->edgeB.Group() == ra->edgeA.Group() &&
          u->edgeA.Group() == rb->edgeB.Group()) {
        s->edgeB.TakeGroupOf(ra->edgeA);
        rb->edgeB.TakeGroupOf(u->edgeA);
        e->recordedA = e->recordedB = nullptr;
      } else {
        s->edgeB.TakeGroupOf(u->edgeA);
      }
    }
    stack.SetCount(stack.GetCount() - 1);
    return false;
  }
  for (std::int32_t i = 0; i + 1 < n; ++i) m[i]->edgeB.TakeGroupOf(m[i + 1]->edgeA);
  RoofSlope* before = first->previous;
  RoofSlope* after = last->next;
  if (AngleBetween(first->planeA.direction, last->planeB.direction) > kSamePlaneAngle) {
    RoofSlope* born = Continue(before, after, first, last, ctx.pool);
    if (born == nullptr) return false;
    if (e != nullptr) e->recordedA = e->recordedB = nullptr;
    stack[stack.GetCount() - 1] = born;
    return true;
  }
  if (e != nullptr) {
    e->recordedA = first;
    e->recordedB = last;
  }
  PassThrough(first, last);
  if (before == after && e != nullptr) {
    // One slope is left, between the two faces just joined: the ring closes
    // here, and that slope ends here too.
    ReleaseEnd(*before);
    HoldEnd(*before, e);
    Retire(*before);
    stack.SetCount(stack.GetCount() - 1);
    return false;
  }
  Link(before, after);
  stack[stack.GetCount() - 1] = before;
  return true;
}

RoofSlope* RoofSlope::JoinAcross(RoofSlope* a, RoofSlope* b, RoofSkeletonCtx& ctx) {
  Retire(*a);
  Retire(*b);
  RoofSlope* before = a->previous;
  RoofSlope* after = b->next;
  if (AngleBetween(a->planeA.direction, b->planeB.direction) > kSamePlaneAngle) {
    RoofSlope* born = Continue(before, after, a, b, ctx.pool);
    return born != nullptr ? born->next : before;
  }
  if (RoofEndPnt* e = a->end.Get()) {
    e->recordedA = a;
    e->recordedB = b;
  }
  PassThrough(a, b);
  Link(before, after);
  return before;
}

void RoofSlope::SearchSplitAgain(RoofSlope* s, RoofSkeletonCtx& ctx) {
  const EndPntHandle was = s->end;
  FindEnd(s, ctx);
  RoofEndPnt* e = s->end.Get();
  if (e != nullptr && s->end.Same(was) && e->split && !SplitStillValid(*s, ctx) && EndShared(s, ctx))
    e->split = false;
}

void RoofSlope::Split(RoofSlope* s, RoofSlope*& first, RoofSlope*& second, RoofSkeletonCtx& ctx) {
  first = second = nullptr;
  RoofEndPnt* e = s->end.Get();
  if (e == nullptr || !e->split) return;
  RoofSlope* q = e->splitBefore;
  RoofSlope* qn = e->splitAfter;
  const V3 n = e->splitNormal;
  first = AtPoint(ctx.pool, e->point, s->edgeA, s->planeA.direction, e->splitEdge, n);
  second = AtPoint(ctx.pool, e->point, e->splitEdge, n, s->edgeB, s->planeB.direction);
  if (first == nullptr || second == nullptr) return;
  RoofSlope* before = s->previous;
  RoofSlope* after = s->next;
  Retire(*s);
  Link(before, first);
  Link(first, qn);
  Link(q, second);
  Link(second, after);
  s->successorFirst = first;
  s->successorLast = second;
}
