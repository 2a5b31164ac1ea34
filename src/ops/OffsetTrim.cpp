#include <cmath>
#include <vector>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "ops/OffsetLoop.h"

namespace {

using Seg = Seg3<double>;
using V3 = Vec3<double>;
using Cut = OSegCutEdg::Cut;

constexpr double kHalfPi = 1.57079632679489661923;

// 0 start, 1 end, 2 inside, by exact comparison with the curve's range.
int Where(const Cut& c, const OSegCutEdg& e) {
  if (c.param == e.seg->StartParam()) return 0;
  if (c.param == e.seg->EndParam()) return 1;
  return 2;
}

V3 PlaneTangent(const Seg& s, double t) {
  V3 d{0, 0, 0};
  s.TangentAt(d, t);
  d.z = 0;
  const double l = Length(d);
  return l >= 1e-10 ? d / l : V3{0, 0, 0};
}

V3 SideNormal(const V3& t, std::int32_t side) {
  return side == 1 ? V3{-t.y, t.x, 0} : V3{t.y, -t.x, 0};
}

// 1 when the angle between a and b is at least pi/2 or undefined.
std::int32_t Across(const V3& a, const V3& b) {
  const double la = Length(a), lb = Length(b);
  if (la == 0 || lb == 0) return 1;
  double c = Dot(a, b) / (la * lb);
  c = c < -1 ? -1 : (c > 1 ? 1 : c);
  return std::acos(c) >= kHalfPi ? 1 : 0;
}

bool SameModelPoint(const PRef<double>* a, const PRef<double>* b) {
  return a != nullptr && b != nullptr && a->index >= 0 && a->kind == b->kind &&
         a->index == b->index;
}

const PRef<double>* FirstRef(const Seg& s) {
  return s.GetPoint(0);
}
const PRef<double>* LastRef(const Seg& s) {
  return s.GetPoint(s.GetPointCount() - 1);
}

// Whether two boxes, widened by tol, overlap on every axis; a box never
// computed overlaps everything (as in SegCutEdg::Intersect).
bool BoxesMeet(const Box3<double>& a, const Box3<double>& b, double tol) {
  if (!a.IsValid() || !b.IsValid()) return true;
  for (int k = 0; k < 3; ++k)
    if (b.min[k] - tol > a.max[k] || a.min[k] - tol > b.max[k]) return false;
  return true;
}

// Every pair i < j of edges whose boxes meet, keyed i * n + j (exact in a
// double for any loop that fits in memory), ascending.
void BoxPairs(const DynamicArray<OSegCutEdg*>& edges, double tol, DynamicArray<IdT<double>>& out) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<IdT<double>>>> orderScratch;
  SSlave<SMBuff<DynamicArray<IdT<double>>>> hold = orderScratch->Take();
  DynamicArray<IdT<double>>& order = hold->buffer;
  out.Clear();
  const std::int32_t n = edges.GetCount();
  const auto key = [n](std::int32_t a, std::int32_t b) {
    return a < b ? double(a) * n + b : double(b) * n + a;
  };
  for (std::int32_t i = 0; i < n; ++i) {
    const Box3<double>& box = edges[i]->seg->box;
    if (box.IsValid()) {
      order.Add(IdT<double>{i, box.min.x});
    } else {
      for (std::int32_t j = 0; j < n; ++j)
        if (j != i && (edges[j]->seg->box.IsValid() || j > i)) out.Add(IdT<double>{0, key(i, j)});
    }
  }
  SortRange(order.GetItems(), 0, order.GetCount() - 1);
  for (std::int32_t a = 0; a < order.GetCount(); ++a) {
    const Box3<double>& ba = edges[order[a].id]->seg->box;
    for (std::int32_t b = a + 1; b < order.GetCount() && order[b].value - tol <= ba.max.x; ++b)
      if (BoxesMeet(ba, edges[order[b].id]->seg->box, tol))
        out.Add(IdT<double>{0, key(order[a].id, order[b].id)});
  }
  SortRange(out.GetItems(), 0, out.GetCount() - 1);
}

}  // namespace

void OSegCutEdg::CompactCuts() {
  bool removed = false;
  for (std::int32_t i = 0; i < cuts.GetCount();) {
    if (cuts[i].flag0 == -1) {
      cuts[i] = cuts[cuts.GetCount() - 1];
      cuts.SetCount(cuts.GetCount() - 1);
      removed = true;
    } else {
      ++i;
    }
  }
  if (removed) SortRange(cuts.GetItems(), 0, cuts.GetCount() - 1);
}

std::int32_t OffsetLoop::CountCurves() const {
  std::int32_t n = 0;
  OSeg::Link at = head;
  while (OSeg* s = at.Get()) {
    n += s->pieces.GetCount() > 0 ? s->pieces.GetCount() : (s->offset.Get() != nullptr ? 1 : 0);
    at = s->next;
    if (at == head) break;
  }
  return n;
}

void OffsetLoop::ResolveJunction(Cut& a, const OSegCutEdg& ca, Cut& b, const OSegCutEdg& cb) {
  std::int32_t sa = ca.side, sb = cb.side;
  if (sa == -1 && sb == -1) return;
  if (sa == -1) sa = sb;
  if (sb == -1) sb = sa;
  static constexpr std::int32_t kStates[3][3][2] = {
      {{0, 0}, {0, 1}, {0, 1}},  // a at start
      {{1, 0}, {1, 1}, {1, 0}},  // a at end
      {{1, 0}, {0, 1}, {-1, -1}},
  };
  const int wa = Where(a, ca), wb = Where(b, cb);
  if (wa != 2 || wb != 2) {
    a.flag0 = kStates[wa][wb][0];
    b.flag0 = kStates[wa][wb][1];
    return;
  }
  const V3 ta = PlaneTangent(*ca.seg, a.param);
  const V3 tb = PlaneTangent(*cb.seg, b.param);
  a.flag0 = Across(ta, SideNormal(tb, sb));
  b.flag0 = Across(tb, SideNormal(ta, sa));
}

void OffsetLoop::DropDanglingCuts(const DynamicArray<OSegCutEdg*>& edges, bool closed) {
  DynamicArray<std::int32_t> drop;
  const std::int32_t n = edges.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const DynamicArray<Cut>& cuts = edges[i]->cuts;
    bool open1 = false;
    for (const Cut& c : cuts) {
      if (c.vertex.kind != 3) continue;
      if (c.flag0 == 1) {
        if (open1) InsertSorted(drop, c.vertex.index);
        open1 = true;
      } else if (c.flag0 == 0) {
        open1 = false;
      }
    }
    bool open0 = false;
    for (std::int32_t k = cuts.GetCount() - 1; k >= 0; --k) {
      const Cut& c = cuts[k];
      if (c.vertex.kind != 3) continue;
      if (c.flag0 == 0) {
        if (open0) InsertSorted(drop, c.vertex.index);
        open0 = true;
      } else if (c.flag0 == 1) {
        open0 = false;
      }
    }
    const Seg& s = *edges[i]->seg;
    if ((closed || i != 0) && FirstRef(s) != nullptr && FirstRef(s)->index < 0) {
      for (std::int32_t k = 0; k < cuts.GetCount(); ++k) {
        if (cuts[k].vertex.kind != 3 || cuts[k].flag0 != 1) break;
        InsertSorted(drop, cuts[k].vertex.index);
      }
    }
    if ((closed || i != n - 1) && LastRef(s) != nullptr && LastRef(s)->index < 0) {
      for (std::int32_t k = cuts.GetCount() - 1; k >= 0; --k) {
        if (cuts[k].vertex.kind != 3 || cuts[k].flag0 != 0) break;
        InsertSorted(drop, cuts[k].vertex.index);
      }
    }
  }
  for (OSegCutEdg* e : edges) {
    for (Cut& c : e->cuts) {
      if (c.vertex.kind != 3) continue;
      std::int32_t lo = 0, hi = drop.GetCount();
      while (lo < hi) {
        const std::int32_t mid = (lo + hi) / 2;
        if (drop[mid] < c.vertex.index)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo < drop.GetCount() && drop[lo] == c.vertex.index) c.flag0 = -1;
    }
    e->CompactCuts();
  }
}

void OffsetLoop::CutAndTrim(NewPntCnt& counter, double tol) {
  cutEdges.Clear();
  copyFlags.Clear();
  const std::int32_t grow = CountCurves() > 0 ? CountCurves() : 1;
  double sum = 0;
  OSeg::Link at = head;
  while (OSeg* s = at.Get()) {
    s->cutEdge.Clear();
    if (Seg* off = s->offset.Get()) {
      OSegCutEdg* e = new OSegCutEdg(off);
      s->cutEdge.Set(e);
      cutEdges.Add(e, grow);
      copyFlags.Add(s->offsetKind == OSeg::kCopy, grow);
      sum += s->vertices.GetCount() > 0 ? s->vertices[s->vertices.GetCount() - 1].dist : 0;
    }
    at = s->next;
    if (at == head) break;
  }
  const std::int32_t side = sum > 0 ? 1 : 0;
  for (OSegCutEdg* e : cutEdges) e->side = side;
  const std::int32_t before = counter.count;
  const std::int32_t n = cutEdges.GetCount();
  // Two lines meet once; nearly collinear ones whose ends each lie within
  // the tolerance of the other get that meeting twice. Resolving both would
  // leave and enter twice, and the dangling test would then drop both.
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = scratch->Take();
  DynamicArray<std::int32_t>& repeats = hold->buffer;
  // The pairs in the order of the plain double loop, found by a sweep over
  // the boxes: Intersect refuses the others without recording anything.
  static thread_local ThreadLocal<SMBuff<DynamicArray<IdT<double>>>> pairScratch;
  SSlave<SMBuff<DynamicArray<IdT<double>>>> pairHold = pairScratch->Take();
  DynamicArray<IdT<double>>& pairs = pairHold->buffer;
  BoxPairs(cutEdges, tol, pairs);
  for (const IdT<double>& pair : pairs) {
    const std::int32_t i = static_cast<std::int32_t>(pair.value / n);
    const std::int32_t j = static_cast<std::int32_t>(pair.value - double(i) * n);
    {
      if (copyFlags[i] && copyFlags[j]) continue;
      const std::int32_t first = counter.count;
      const int got = cutEdges[i]->Intersect(counter, *cutEdges[j], tol);
      if (got > 1 && cutEdges[i]->seg->GetPointCount() == 2 &&
          cutEdges[j]->seg->GetPointCount() == 2)
        for (std::int32_t k = first + 1; k < counter.count; ++k) InsertSorted(repeats, k);
    }
  }
  std::int32_t r = 0;
  for (std::int32_t k = before; k < counter.count; ++k) {
    while (r < repeats.GetCount() && repeats[r] < k) ++r;
    if (r < repeats.GetCount() && repeats[r] == k) continue;
    Cut* found[2] = {nullptr, nullptr};
    const OSegCutEdg* owner[2] = {nullptr, nullptr};
    int m = 0;
    for (std::int32_t i = 0; i < n && m < 2; ++i) {
      for (Cut& c : cutEdges[i]->cuts) {
        if (c.vertex.kind == 3 && c.vertex.index == k) {
          found[m] = &c;
          owner[m++] = cutEdges[i];
          break;
        }
      }
    }
    if (m == 2) ResolveJunction(*found[0], *owner[0], *found[1], *owner[1]);
  }
  DropDanglingCuts(cutEdges, closed);
  at = head;
  while (OSeg* s = at.Get()) {
    if (OSegCutEdg* e = s->cutEdge.Get()) {
      s->pieces.Clear();
      if (e->cuts.GetCount() > 0) Seg::CutAtParams(s->pieces, *s->offset.Get(), e->cuts, 1, tol);
    }
    at = s->next;
    if (at == head) break;
  }
}

void OffsetLoop::AppendCurves(Nurbs* model, Container<Element>& out, bool connect, bool skipCopies,
                              bool closedOnly, const std::int32_t* tagMask,
                              std::int32_t growth) const {
  std::vector<Seg*> nodes;
  const OSeg* firstSeg = nullptr;
  const OSeg* lastSeg = nullptr;
  const auto take = [&](const Seg& s) {
    if (tagMask == nullptr || (s.tag0 & *tagMask) != 0) {
      if (Seg* w = s.CopyToGlobal(frame, 1)) nodes.push_back(w);
    }
  };
  OSeg::Link at = head;
  while (OSeg* s = at.Get()) {
    if (firstSeg == nullptr) firstSeg = s;
    lastSeg = s;
    const bool skip = (s->offset.Get() == nullptr && s->pieces.GetCount() == 0) ||
                      (skipCopies && s->offsetKind == OSeg::kCopy);
    if (!skip) {
      if (s->pieces.GetCount() > 0) {
        for (const Seg* p : s->pieces)
          if (p != nullptr) take(*p);
      } else {
        take(*s->offset.Get());
      }
    }
    at = s->next;
    if (at == head) break;
  }
  if (connect && !closed && !nodes.empty()) {
    const Seg* a = firstSeg->source.Get();
    const Seg* b = lastSeg->source.Get();
    if (a != nullptr) {
      Seg* src = a->CopyToGlobal(frame, 1);
      Seg* line = Seg::NewOfKind(0);
      line->InitLine(*src->GetPointRef(0), *nodes.front()->GetPointRef(0));
      line->UpdateBounds();
      nodes.insert(nodes.begin(), line);
      delete src;
    }
    if (b != nullptr) {
      Seg* src = b->CopyToGlobal(frame, 1);
      Seg* line = Seg::NewOfKind(0);
      Seg& last = *nodes.back();
      line->InitLine(*last.GetPointRef(last.GetPointCount() - 1),
                     *src->GetPointRef(src->GetPointCount() - 1));
      line->UpdateBounds();
      nodes.push_back(line);
      delete src;
    }
  }
  // The nodes left form a ring in list order; a taken node is unlinked in
  // constant time, so the walk below keeps the list order without moving
  // the remaining entries.
  const std::size_t total = nodes.size();
  std::vector<std::size_t> nextNode(total), prevNode(total);
  for (std::size_t i = 0; i < total; ++i) {
    nextNode[i] = (i + 1) % total;
    prevNode[i] = (i + total - 1) % total;
  }
  std::size_t left = total;
  std::size_t cur = 0;
  for (std::size_t i = 0; i < total; ++i) {
    const std::size_t p = (i + total - 1) % total;
    if (!SameModelPoint(LastRef(*nodes[p]), FirstRef(*nodes[i]))) {
      cur = i;
      break;
    }
  }
  while (left > 0) {
    Container<Seg> segs;
    const std::size_t limit = left;
    bool closedCurve = false;
    for (std::size_t step = 0; step < limit && left > 0; ++step) {
      std::size_t pick = cur;
      if (segs.GetCount() > 0) {
        const PRef<double>* end = LastRef(*segs[segs.GetCount() - 1]);
        if (end == nullptr || end->index < 0) break;
        bool found = false;
        std::size_t c = cur;
        for (std::size_t k = 0; k < left; ++k, c = nextNode[c]) {
          if (SameModelPoint(end, FirstRef(*nodes[c]))) {
            pick = c;
            found = true;
            break;
          }
        }
        if (!found) break;
      }
      Seg* s = nodes[pick];
      nextNode[prevNode[pick]] = nextNode[pick];
      prevNode[nextNode[pick]] = prevNode[pick];
      cur = nextNode[pick];
      --left;
      segs.Append(s);
      if (s->IsClosed() || s->IsPeriodic()) {
        closedCurve = true;
        break;
      }
    }
    if (segs.GetCount() == 0) break;
    if (!closedCurve)
      closedCurve = SameModelPoint(LastRef(*segs[segs.GetCount() - 1]), FirstRef(*segs[0]));
    NurbsCurve* curve = new NurbsCurve(model, segs, closedCurve);
    if (!curve->HasPoints() || (closedOnly && !closedCurve))
      delete curve;
    else
      out.Add(curve, growth);
  }
}
