#include "arch/RoofSkeleton.h"

#include "arch/RoofEdge.h"
#include "arch/RoofPool.h"
#include "arch/RoofSlope.h"

bool MakeRoofEdges(RoofPool& pool, Container<RoofEdge>& ring, Container<Seg3<double>>& segments,
                   const DynamicArray<double>& slopes) {
  const std::int32_t n = segments.GetCount();
  if (slopes.GetCount() != n) return false;
  for (std::int32_t i = 0; i < n; ++i)
    if (segments[i] == nullptr) return false;
  Sets* sets = pool.NewSets();
  if (sets == nullptr) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    auto* edge = new RoofEdge();
    edge->group.sets = sets;
    edge->group.index = sets->Add();
    edge->slope = slopes[i];
    if (edge->group.index < 0 || !ring.Append(edge)) {
      delete edge;
      return false;
    }
    Seg3<double>* seg = segments.Take(i);
    for (int k = 0; k < seg->GetPointCount(); ++k)
      if (PRef<double>* ref = seg->GetPointRef(k); ref != nullptr && ref->index >= 0) ref->kind = 0;
    edge->segment.Set(seg);
  }
  return true;
}

RoofSkeletonResult BuildSkeleton(RoofPool& pool, NewPntCnt& counter, Container<RoofEdge>& ring,
                                 const CSys<double>& frame, double tol) {
  RoofSkeletonResult result;
  const std::int32_t n = ring.GetCount();
  if (n == 0) return result;
  for (const RoofEdge* e : ring)
    if (e == nullptr) return result;
  RoofSkeletonCtx ctx{pool, counter, frame, tol};

  // Vertex slopes; a vertex between two edges of one plane gets none.
  DynamicArray<RoofSlope*> at;
  if (!at.SetCount(n)) return result;
  std::int32_t made = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    RoofEdge* a = ring[i];
    RoofEdge* b = ring[(i + 1) % n];
    at[i] = RoofSlope::AtVertex(pool, *a, *b, frame.zAxis);
    a->endSlope = at[i];
    b->startSlope = at[i];
    if (at[i] != nullptr) ++made;
  }
  if (made == 0) return result;
  // Edges joined by lineless vertices form one face: each takes the group
  // of the run's first edge.
  for (std::int32_t i = 0; i < n; ++i) {
    if (at[i] != nullptr) continue;
    std::int32_t f = i;
    while (at[(f - 1 + n) % n] == nullptr) f = (f - 1 + n) % n;
    ring[(i + 1) % n]->group.sets->Set(ring[(i + 1) % n]->group.index, ring[f]->group.Group());
  }
  // One ring in edge order, across the vertices without a slope.
  RoofSlope* head = nullptr;
  RoofSlope* prev = nullptr;
  for (std::int32_t i = 0; i < n; ++i) {
    RoofSlope* s = at[i];
    if (s == nullptr) continue;
    if (head == nullptr) head = s;
    if (prev != nullptr) {
      prev->next = s;
      s->previous = prev;
    }
    prev = s;
  }
  prev->next = head;
  head->previous = prev;

  DynamicArray<RoofSlope*> stack;
  DynamicArray<RoofSlope*> m;
  if (!stack.Add(head)) return result;
  result.ringsMade = 1;
  RoofSlope::FindRingEnds(head, ctx);
  // Every event retires at least one slope of a ring and makes at most two:
  // the bound only stops a loop that no longer shrinks.
  std::int64_t steps = 8 * static_cast<std::int64_t>(n) + 16;
  while (stack.GetCount() > 0) {
    if (--steps < 0) {
      result.ringsStopped += stack.GetCount();
      break;
    }
    RoofSlope* current = stack[stack.GetCount() - 1];
    const int r = RoofSlope::NextEvent(m, current, ctx);
    if (ctx.broken) {
      result.ringBroken = true;
      result.ringsStopped += stack.GetCount();
      break;
    }
    if (r == RoofSlope::kNone) {
      // Only this ring stops; the rings below it are still finished.
      ++result.ringsStopped;
      stack.SetCount(stack.GetCount() - 1);
      continue;
    }
    if (r == RoofSlope::kSplit && !RoofSlope::SplitStillValid(*m[0], ctx)) {
      // The ring changed since the split was found: search that end again.
      RoofSlope::SearchSplitAgain(m[0], ctx);
      continue;
    }
    if (r == RoofSlope::kSplit) {
      RoofSlope *first = nullptr, *second = nullptr;
      RoofSlope::Split(m[0], first, second, ctx);
      if (first == nullptr || second == nullptr) {
        ++result.ringsStopped;
        stack.SetCount(stack.GetCount() - 1);
        continue;
      }
      stack[stack.GetCount() - 1] = first;
      if (!stack.Add(second)) break;
      ++result.ringsMade;
      RoofSlope::FindRingEnds(first, ctx);
      RoofSlope::FindRingEnds(second, ctx);
    } else if (r == RoofSlope::kJoin) {
      RoofSlope* a = m[0];
      RoofSlope* b = m[m.GetCount() - 1];
      RoofSlope* outer = RoofSlope::JoinAcross(a, b, ctx);
      RoofSlope* inner = RoofSlope::JoinAcross(b, a, ctx);
      stack[stack.GetCount() - 1] = outer;
      if (!stack.Add(inner)) break;
      ++result.ringsMade;
      RoofSlope::FindRingEnds(outer, ctx);
      RoofSlope::FindRingEnds(inner, ctx);
    } else {
      const std::int32_t before = stack.GetCount();
      if (RoofSlope::MergeRun(m, stack, ctx)) {
        RoofSlope::FindRingEnds(stack[stack.GetCount() - 1], ctx);
      } else if (stack.GetCount() < before) {
        ++result.ringsClosed;
      }
    }
  }
  return result;
}
