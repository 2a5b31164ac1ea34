#include "scene/PickRun.h"

#include <atomic>
#include <cfloat>
#include <climits>
#include <cstring>
#include <type_traits>

#include "element/Element.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/PickFlags.h"
#include "element/ScreenPick.h"
#include "geom/Seg3.h"
#include "scene/BEvent.h"
#include "scene/PickThreads.h"

namespace {

constexpr std::uint32_t kPointKinds = 0x78000;
constexpr std::uint32_t kEdgeOrElementKinds = 0x1cf8;
constexpr std::uint32_t kElementKinds = 0xf8;

// The output of a worker: the run's own list inline, else its chunk's.
DynamicArray<std::int32_t>& CandidateOut(PickRun& run) {
  return PickThreadIndex < 0 ? run.candidates : *run.threadCandidates[PickThreadIndex];
}
Container<EventPick>& PickOut(PickRun& run) {
  return PickThreadIndex < 0 ? run.picks : *run.threadPicks[PickThreadIndex];
}

constexpr std::int32_t kFilterAhead = 8;

void Prefetch(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

template <int A>
const double* Component(const Vec3<double>& p) {
  if constexpr (A == 0) return &p.x;
  if constexpr (A == 1) return &p.y;
  return &p.z;
}

// Stage 1 in an axis view, components I and J. Each element is a heap
// block of its own: the box is asked for a few elements ahead so that the
// short test does not wait on memory, both of the lines its four fields may
// span.
template <int I, int J>
void FilterAxisRange(const AxisBoxTest& test, const Container<Element>& elements,
                     std::int32_t start, std::int32_t count, DynamicArray<std::int32_t>& out) {
  constexpr int kFirst = I < J ? I : J, kLast = I < J ? J : I;
  const std::int32_t end = start + count;
  for (std::int32_t i = start; i < end; ++i) {
    if (i + kFilterAhead < end) {
      if (const Element* ahead = elements[i + kFilterAhead]) {
        Prefetch(Component<kFirst>(ahead->box.min));
        Prefetch(Component<kLast>(ahead->box.max));
      }
    }
    const Element* e = elements[i];
    // Capacity only: a chunk's list grows by its own length.
    if (e != nullptr && test.HitsOn<I, J>(e->box) && !out.Add(i, count)) return;
  }
}

void FilterRange(void* context, std::int32_t, std::int32_t start, std::int32_t count) {
  PickRun& run = *static_cast<PickRun*>(context);
  DynamicArray<std::int32_t>& out = CandidateOut(run);
  const BEvent& event = *run.event;
  const Container<Element>& elements = run.model->elements;
  const std::int32_t view = event.viewType;
  if (view >= 0 && view <= 5) {
    const AxisBoxTest test = event.BoxTest(run.radius);
    if (test.none) return;
    test.OnAxes([&]<int I, int J>() { FilterAxisRange<I, J>(test, elements, start, count, out); });
    return;
  }
  if (view != 6 && view != 7) return;
  const BubbleTest test = event.SphereTest(run.radius);
  if (test.none) return;
  const std::int32_t end = start + count;
  for (std::int32_t i = start; i < end; ++i) {
    // As in the axis views: the lines of the fields the test reads, a few
    // elements ahead (the box in the region modes, else the sphere).
    if (i + kFilterAhead < end) {
      if (const Element* ahead = elements[i + kFilterAhead]) {
        if (test.region) {
          Prefetch(&ahead->box.min.x);
          Prefetch(&ahead->box.max.z);
        } else {
          Prefetch(&ahead->bubble.centre.x);
          Prefetch(&ahead->bubble.radius2);
        }
      }
    }
    const Element* e = elements[i];
    if (e != nullptr && test.Hits(e->bubble, e->box) && !out.Add(i, count)) return;
  }
}

// A worker's list on cache lines of its own: the lists are made one after
// the other, and each append writes its count.
template <class List>
struct alignas(64) OwnLine : List {};

// Per-thread lists kept from one threaded stage to the next with their
// storage: made new on every run, their pages were faulted in again each
// time. A stage takes them all, or makes its own while another stage holds
// them.
template <class List>
struct KeptLists {
  std::atomic<bool> held{false};
  Container<List> lists;
};

template <class List>
KeptLists<List>& Kept() {
  static KeptLists<List> kept;
  return kept;
}

// t empty lists into perThread, the kept ones first; false without storage.
template <class List>
bool TakeLists(Container<List>& perThread, std::int32_t t, bool& holds) {
  perThread.Clear();
  if (!perThread.Reserve(t)) return false;
  KeptLists<List>& kept = Kept<List>();
  holds = !kept.held.exchange(true, std::memory_order_acquire);
  if (holds) {
    const std::int32_t n = kept.lists.GetCount();
    for (std::int32_t k = 0; k < n && k < t; ++k) perThread.Append(kept.lists.Take(k));
    kept.lists.Clear();
  }
  while (perThread.GetCount() < t) {
    List* list = new OwnLine<List>;
    if (list == nullptr || !perThread.Append(list)) {
      delete list;
      return false;
    }
  }
  return true;
}

// The lists go back emptied (storage kept) when this stage holds the kept
// ones, else they are deleted.
template <class List>
void GiveLists(Container<List>& perThread, bool holds) {
  if (!holds) {
    perThread.Clear();
    return;
  }
  KeptLists<List>& kept = Kept<List>();
  const std::int32_t n = perThread.GetCount();
  if (kept.lists.Reserve(n)) {
    for (std::int32_t k = 0; k < n; ++k) {
      List* list = perThread.Take(k);
      list->Clear();
      kept.lists.Append(list);
    }
  }
  perThread.Clear();
  kept.held.store(false, std::memory_order_release);
}

// Runs worker over [0, n) in t chunks, each into its own list of perThread,
// and merges the lists in chunk order; on the calling thread into the
// result (index -1) when t is below 2 or the lists have no storage.
template <class List, class Merge>
void RunOnLists(std::int32_t t, std::int32_t n, PickChunkFn worker, void* context,
                Container<List>& perThread, Merge merge) {
  bool holds = false;
  if (t < 2 || !TakeLists(perThread, t, holds)) {
    GiveLists(perThread, holds);
    worker(context, -1, 0, n);
    return;
  }
  merge(RunPickChunks(t, n, worker, context));
  GiveLists(perThread, holds);
}

// Runs one stage over n items; the per-thread lists are taken, then merged
// in chunk order, only on two or more threads.
template <class List>
void RunStage(PickRun& run, std::int32_t threads, std::int32_t n, std::int32_t inlineLimit,
              PickChunkFn worker, Container<List>& perThread,
              void (*merge)(PickRun&, Container<List>&, std::int32_t)) {
  std::int32_t t = threads;
  if (t == -1) {
    if (n <= inlineLimit) {
      PickThreadCount = 1;
      worker(&run, -1, 0, n);
      return;
    }
    t = PickHardwareThreads();
  }
  PickThreadCount = t;
  RunOnLists(t, n, worker, &run, perThread,
             [&](std::int32_t chunks) { merge(run, perThread, chunks); });
}

// Above this many items in all, the lists of a threaded stage are placed
// into the result by the workers, each list by the worker that wrote it:
// on the calling thread, copying a large result (and zeroing the lists it
// empties) is serial work that grows with the picks.
constexpr std::int64_t kPlaceInlineItems = 16383;

// A list emptied once its items are placed: picks are handed over, not
// deleted.
void Empty(DynamicArray<std::int32_t>& list) { list.Clear(); }
void Empty(Container<EventPick>& list) { list.SetCount(0); }

template <class Item, class List>
struct Placing {
  Item* out;  // the result's table, counted to the sum already
  Container<List>* parts;
  const std::int32_t* at;  // where list k starts in out
};

// Task k: list k into its range of the result, on the worker that wrote it.
template <class Item, class List>
void PlaceList(void* context, std::int32_t k, std::int32_t, std::int32_t) {
  const auto& p = *static_cast<const Placing<Item, List>*>(context);
  List& part = *(*p.parts)[k];
  const std::int32_t n = part.GetCount();
  if (n > 0)
    std::memcpy(p.out + p.at[k], part.GetItems(), sizeof(Item) * static_cast<std::size_t>(n));
  Empty(part);
}

// The lists of chunks 0 … chunks - 1 after the base items of the result,
// in chunk order, each placed by its own task; grow(total) counts the
// result to total and answers its table, null without storage. False,
// nothing changed, when the lists are too short to gain or the storage runs
// out: the caller merges on this thread then.
template <class List, class Grow>
bool PlaceOnWorkers(Container<List>& parts, std::int32_t chunks, std::int32_t base,
                    std::int64_t total, Grow grow) {
  if (chunks < 2 || total - base <= kPlaceInlineItems || total > INT32_MAX) return false;
  DynamicArray<std::int32_t> at;
  if (!at.SetCount(chunks)) return false;
  std::int32_t next = base;
  for (std::int32_t k = 0; k < chunks; ++k) {
    at[k] = next;
    next += parts[k]->GetCount();
  }
  auto* table = grow(static_cast<std::int32_t>(total));
  if (table == nullptr) return false;
  using Item = std::remove_pointer_t<decltype(table)>;
  Placing<Item, List> placing{table, &parts, at.GetItems()};
  RunPickTasks(chunks, PlaceList<Item, List>, &placing);
  return true;
}

// The candidate table grows once, to the sum of the chunks' lists; without
// storage for all, chunk by chunk as far as it goes.
void MergeCandidates(PickRun& run, Container<DynamicArray<std::int32_t>>& parts,
                     std::int32_t chunks) {
  DynamicArray<std::int32_t>& out = run.candidates;
  std::int32_t at = out.GetCount();
  std::int64_t total = at;
  for (std::int32_t k = 0; k < chunks; ++k) total += parts[k]->GetCount();
  if (PlaceOnWorkers(parts, chunks, at, total, [&](std::int32_t n) -> std::int32_t* {
        return out.SetCount(n) ? out.GetItems() : nullptr;
      }))
    return;
  const bool once = total <= INT32_MAX && out.SetCount(static_cast<std::int32_t>(total));
  for (std::int32_t k = 0; k < chunks; ++k) {
    const DynamicArray<std::int32_t>& part = *parts[k];
    const std::int32_t n = part.GetCount();
    if (n == 0) continue;
    if (!once && !out.SetCount(at + n)) return;
    std::memcpy(out.GetItems() + at, part.GetItems(), sizeof(std::int32_t) * n);
    at += n;
  }
}

// Whole lists in chunk order; the result grows once to their sum (a list
// that does not fit is left in place, deleted with the lists).
void MergePickParts(Container<EventPick>& out, Container<Container<EventPick>>& parts,
                    std::int32_t chunks) {
  std::int64_t total = out.GetCount();
  for (std::int32_t k = 0; k < chunks; ++k) total += parts[k]->GetCount();
  if (PlaceOnWorkers(parts, chunks, out.GetCount(), total, [&](std::int32_t n) -> EventPick** {
        return out.Reserve(n) && out.SetCount(n) ? out.begin() : nullptr;
      }))
    return;
  out.Reserve(total);
  for (std::int32_t k = 0; k < chunks; ++k)
    if (!MergePickLists(out, *parts[k])) return;
}

void MergePicks(PickRun& run, Container<Container<EventPick>>& parts, std::int32_t chunks) {
  MergePickParts(run.picks, parts, chunks);
}

// Where a region pick takes a point: the rectangle (bounds included), or the
// lasso strictly inside. The event's rectangle, lasso and view are read once
// per chunk of elements, not for every point.
struct Region {
  Region(const BEvent& event, bool lasso)
      : lasso(lasso), rect(event.GetRegionRect()), polygon(event.GetLassoPoints()), view(event) {}

  // Whether the event holds what a region mode picks in: a valid rectangle
  // and, for the lasso, a polygon of three points or more.
  static bool Ready(const BEvent& event, bool lasso) {
    return event.GetRegionRect().IsValid() && (!lasso || event.GetLassoPoints().GetCount() > 2);
  }

  bool Takes(const Vec3<double>& p) const {
    Vec2<double> s{0, 0};
    view.Project(s, p);
    if (lasso) {
      std::int32_t edge = -1;
      return LassoTest(s, polygon, 0, edge) == 0;
    }
    return s.x >= rect.min.x && s.x <= rect.max.x && s.y >= rect.min.y && s.y <= rect.max.y;
  }

  bool lasso;
  Box2<double> rect;
  const DynamicArray<Vec2<double>>& polygon;
  PickView view;
};

// The record kinds of an element's family: point, edge, element bit, and
// which requested bits ask for the element.
struct Family {
  std::uint32_t point, edge, element, elementAsk;
};

Family FamilyOf(const Element& e) {
  const std::uint32_t mask = e.GetClassMask();
  if ((mask & kPickCurve) != 0) return {0x20000, 0x1000, 0x80, 0x80};
  if ((mask & kPickPolygon) != 0) return {0x10000, 0x800, 0x40, 0x48};
  return {0x8000, 0x400, 0x20, 0x30};
}

GeomPick* PointRecord(const Family& f, const PntTopo& at, std::int32_t elemI) {
  if (f.point == 0x20000) return new CurPick(elemI, at.edgI, at.pntI, DBL_MAX);
  if (f.point == 0x10000) return new PolPick(elemI, at.loopI, at.edgI, at.pntI, DBL_MAX, {DBL_MAX, 0, 0});
  return new ESurPick(elemI, at.loopI, at.edgI, at.pntI, DBL_MAX);
}

GeomPick* EdgeRecord(const Family& f, std::int32_t elemI, std::int32_t loopI, std::int32_t edgI) {
  if (f.edge == 0x1000) return new CurPick(elemI, edgI, -1, DBL_MAX);
  if (f.edge == 0x800) return new PolPick(elemI, loopI, edgI, -1, DBL_MAX, {DBL_MAX, 0, 0});
  return new ESurPick(elemI, loopI, edgI, -1, DBL_MAX);
}

Vec3<double> Centre(const Box3<double>& b) { return (b.min + b.max) * 0.5; }

// The pick hands over the item its record names, so callers key it without
// asking the record.
void Add(Container<EventPick>& list, const PickView& view, GeomPick* g, std::uint32_t kind,
         const Vec3<double>& p, const PickItem& item) {
  GeomEventPick* pick = MakeGeomEventPick(view, g, static_cast<std::int32_t>(kind), p, nullptr);
  if (pick == nullptr) return;
  pick->item = item;
  if (!list.Append(pick)) delete pick;
}

// Every sample of the segment lies in the region: its control points for a
// line, else its points at the Greville parameters.
bool SegmentInside(const Seg3<double>& seg, const Region& region) {
  const int n = seg.GetPointCount();
  for (int i = 0; i < n; ++i) {
    Vec3<double> p{0, 0, 0};
    if (seg.IsLine())
      seg.GetControlPoint(p, i);
    else
      seg.PointAt(p, seg.GrevilleParam(i));
    if (!region.Takes(p)) return false;
  }
  return true;
}

void PickElementInRegion(const Element& e, Container<EventPick>& list, const Region& region,
                         std::uint32_t kinds, std::int32_t elemI) {
  const Family f = FamilyOf(e);
  const PickView& view = region.view;
  if ((kinds & kPointKinds) != 0) {
    bool any = false;
    GridPntTopo at;
    do {
      if (e.GetPointRef(at) == nullptr) continue;
      Vec3<double> p{0, 0, 0};
      e.GetPointPos(p, at);
      if (!region.Takes(p)) continue;
      any = true;
      if ((kinds & f.point) != 0)
        Add(list, view, PointRecord(f, at, elemI), f.point, p, PickItem{elemI, -1, -1, -1});
    } while (e.NextPoint(at));
    if (any) return;
  }
  if ((kinds & kEdgeOrElementKinds) == 0) return;
  bool allInside = true;
  const std::int32_t loops = e.LoopCount();
  for (std::int32_t l = 0; l < loops; ++l) {
    const std::int32_t edges = e.EdgeCount(l);
    for (std::int32_t g = 0; g < edges; ++g) {
      const Seg3<double>* seg = e.GetEdgeSeg(EdgTopo{elemI, l, g});
      if (seg == nullptr) continue;
      if (!SegmentInside(*seg, region)) {
        allInside = false;
        if ((kinds & kElementKinds) != 0) break;
        continue;
      }
      if ((kinds & f.edge) != 0)
        Add(list, view, EdgeRecord(f, elemI, l, g), f.edge, Centre(seg->box),
            PickItem{elemI, l, g, -1});
    }
  }
  if (allInside && (kinds & kElementKinds) != 0 && (kinds & f.elementAsk) != 0)
    Add(list, view, EdgeRecord(f, elemI, -1, -1), f.element, Centre(e.box),
        PickItem{elemI, -1, -1, -1});
}

// Stage 2 over candidates start … start + count - 1; a region mode reads
// the event's region and view once for the chunk.
void PickRange(void* context, std::int32_t, std::int32_t start, std::int32_t count) {
  PickRun& run = *static_cast<PickRun*>(context);
  Container<EventPick>& out = PickOut(run);
  const BEvent& event = *run.event;
  const Container<Element>& elements = run.model->elements;
  const std::int32_t mode = event.selectMode.Get();
  if (mode == 1 || mode == 2) {
    if (!Region::Ready(event, mode == 2)) return;
    const Region region(event, mode == 2);
    for (std::int32_t pos = start; pos < start + count; ++pos) {
      const std::int32_t i = run.candidates[pos];
      if (const Element* e = elements[i]) PickElementInRegion(*e, out, region, run.kinds, i);
    }
    return;
  }
  for (std::int32_t pos = start; pos < start + count; ++pos) {
    const std::int32_t i = run.candidates[pos];
    const Element* e = elements[i];
    if (e == nullptr) continue;
    // Each element operation may change its own copy of the word.
    std::uint32_t kinds = run.kinds;
    e->Pick(out, event, &kinds, i, run.radius);
  }
}

}  // namespace

void FilterElementsParallel(PickRun& run, std::int32_t threads) {
  if (run.model == nullptr || run.event == nullptr) return;
  RunStage(run, threads, run.model->elements.GetCount(), kPickInlineElements, FilterRange,
           run.threadCandidates, MergeCandidates);
}

void PickCandidatesParallel(PickRun& run, std::int32_t threads) {
  if (run.model == nullptr || run.event == nullptr) return;
  RunStage(run, threads, run.candidates.GetCount(), kPickInlineCandidates, PickRange,
           run.threadPicks, MergePicks);
}

void PickElementInRect(const Element& e, Container<EventPick>& list, const BEvent& event,
                       std::uint32_t* kinds, std::int32_t elemI) {
  if (kinds == nullptr || !Region::Ready(event, false)) return;
  PickElementInRegion(e, list, Region(event, false), *kinds, elemI);
}

void PickElementInLasso(const Element& e, Container<EventPick>& list, const BEvent& event,
                        std::uint32_t* kinds, std::int32_t elemI) {
  if (kinds == nullptr || !Region::Ready(event, true)) return;
  PickElementInRegion(e, list, Region(event, true), *kinds, elemI);
}

namespace {

// What a model-point pick reads of the event, taken once.
struct PointTest {
  const Points<double>* points;
  // Also the view a point pick projects through.
  const Region* inside;
  bool region;
  double radius;
  Vec2<double> cursor;
  Container<EventPick>* list;
  Container<Container<EventPick>>* parts;
};

void PointRange(void* context, std::int32_t, std::int32_t start, std::int32_t count) {
  const PointTest& t = *static_cast<const PointTest*>(context);
  Container<EventPick>& out = PickThreadIndex < 0 ? *t.list : *(*t.parts)[PickThreadIndex];
  for (std::int32_t i = start; i < start + count; ++i) {
    const Pnt<double>& q = t.points->points[i];
    const Vec3<double> p{q.x, q.y, q.z};
    bool taken;
    if (t.region) {
      taken = t.inside->Takes(p);
    } else {
      Vec2<double> s{0, 0};
      t.inside->view.Project(s, p);
      const double dx = s.x - t.cursor.x, dy = s.y - t.cursor.y;
      taken = dx * dx + dy * dy <= t.radius * t.radius;
    }
    if (taken) Add(out, t.inside->view, new PntPick(i), kPickModelPoint, p, PickItem{-1, -1, -1, i});
  }
}

// Deletes picks start … start + count - 1 of the run's result, leaving
// their slots as they are (the result is emptied after all chunks). The
// run's own picks hold no links to other objects (a caller links a pick
// only after taking it out), so picks of different chunks share nothing.
void ReleaseRange(void* context, std::int32_t, std::int32_t start, std::int32_t count) {
  const Container<EventPick>& picks = *static_cast<const Container<EventPick>*>(context);
  const PickStoreBatch batch;
  for (std::int32_t i = start; i < start + count; ++i) delete picks[i];
}

// Above this many the picks are deleted on every worker: each reads its
// record and itself back from memory.
constexpr std::int32_t kReleaseInlinePicks = 16383;

}  // namespace

void PickPointsInRegion(const Points<double>& points, Container<EventPick>& list,
                        const BEvent& event) {
  const std::int32_t mode = event.selectMode.Get();
  const std::int32_t n = points.points.GetCount();
  if (n == 0) return;
  const bool region = mode == 1 || mode == 2;
  if (region && !Region::Ready(event, mode == 2)) return;
  const Region inside(event, mode == 2);
  const Vpt<double>* vpt = event.GetViewport();
  Container<Container<EventPick>> parts;
  PointTest test{&points, &inside, region,
                 vpt != nullptr ? vpt->GetSnapRadius() : event.SnapRadius(),
                 event.GetPlanePos(), &list, &parts};
  // As a stage 1 pass over the points: inline up to the same count, else
  // one list per chunk merged in chunk order, the order of an inline pass.
  const std::int32_t t = n > kPickInlineElements ? PickHardwareThreads() : 1;
  RunOnLists(t, n, PointRange, &test, parts,
             [&](std::int32_t chunks) { MergePickParts(list, parts, chunks); });
}

void ReleasePickBuffers(PickRun& run) {
  const std::int32_t n = run.picks.GetCount();
  // On as many threads as the stages chose.
  const std::int32_t t = n > kReleaseInlinePicks ? PickThreadCount : 1;
  // Every chunk runs, on a worker or this thread: the deleted picks leave
  // the count without a second pass over the table.
  if (t >= 2 && RunPickChunks(t, n, ReleaseRange, &run.picks) > 0) run.picks.SetCount(0);
  {
    // A pick and its record lie side by side in one block.
    const PickStoreBatch batch;
    run.picks.Clear();
  }
  run.threadPicks.Clear();
  run.candidates.Clear();
  run.threadCandidates.Clear();
}

std::int32_t LassoTest(const Vec2<double>& p, const DynamicArray<Vec2<double>>& polygon,
                       double tol, std::int32_t& edgeI) {
  const std::int32_t m = polygon.GetCount();
  if (m < 3) return 1;
  const double x = p.x, y = p.y, tt = tol * tol;
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < m; ++i) {
    const Vec2<double>& a = polygon[i];
    const Vec2<double>& b = polygon[(i + 1) % m];
    if ((a.y > y + tol && b.y > y + tol) || (a.y < y - tol && b.y < y - tol) ||
        (a.x < x - tol && b.x < x - tol))
      continue;
    // The nearest point of the edge.
    const double ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey;
    double qx = a.x, qy = a.y;
    if (len2 > 0) {
      double t = ((x - a.x) * ex + (y - a.y) * ey) / len2;
      t = t < 0 ? 0 : (t > 1 ? 1 : t);
      qx = a.x + t * ex;
      qy = a.y + t * ey;
    }
    if ((x - qx) * (x - qx) + (y - qy) * (y - qy) <= tt) {
      edgeI = i;
      return 2;
    }
    const double dy = b.y - a.y;
    const double ady = dy < 0 ? -dy : dy;
    if (ady >= tol && dy != 0) {
      const double cx = a.x + (y - a.y) * ex / dy;
      if (cx >= x) {
        const double da = (cx - a.x) * (cx - a.x) + (y - a.y) * (y - a.y);
        const double db = (cx - b.x) * (cx - b.x) + (y - b.y) * (y - b.y);
        const std::int32_t w = (da <= tt || db <= tt) ? 1 : 2;
        sum += b.y > a.y ? w : -w;
      }
    }
  }
  return sum != 0 ? 0 : 1;
}
