#include "model/FSurLoops.h"

#include <utility>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/CurSurface.h"
#include "element/FSur.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"
#include "geom/Polygon2D.h"
#include "geom/Seg3.h"

namespace {

// The boxes overlap when each widened by tol.
bool BoxesOverlap(const Box2<double>& a, const Box2<double>& b, double tol) {
  return !(b.min.x - tol > a.max.x) && !(a.min.x - tol > b.max.x) && !(b.min.y - tol > a.max.y) &&
         !(a.min.y - tol > b.max.y);
}

bool SameBox(const Box2<double>& a, const Box2<double>& b) {
  return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

// Every point of a within b (strict: inside, else inside or on b's
// boundary), boxes first. A loop without points lies inside every loop
// whose box overlaps its own.
bool LoopInside(const Loop& a, const Loop& b, double tol, bool strict) {
  if (!BoxesOverlap(a.box, b.box, tol)) return false;
  const Vec2<double>* q = b.polygon.GetItems();
  const std::int32_t n = b.polygon.GetCount();
  for (const Vec2<double>& p : a.polygon) {
    if (p.x < b.box.min.x - tol || p.x > b.box.max.x + tol || p.y < b.box.min.y - tol ||
        p.y > b.box.max.y + tol)
      return false;
    const std::int32_t side = PointInPolygon2D(q, n, p, tol);
    if (side == kLoopOutside || (strict && side != kLoopInside)) return false;
  }
  return true;
}

// Per loop the connected piece of the graph it runs on, loops of one piece
// sharing a number: points joined through the branches, a loop taking the
// piece of its first branch's start (a number of its own without one).
template <class Plane>
bool LoopPieces(const FSurLoops<Plane>& set, DynamicArray<std::int32_t>& piece) {
  const std::int32_t points = set.model != nullptr ? set.model->points.GetCount() : 0;
  DynamicArray<std::int32_t> root;
  if (!root.SetCount(points)) return false;
  for (std::int32_t p = 0; p < points; ++p) root[p] = p;
  const auto find = [&root](std::int32_t p) {
    while (root[p] != p) p = root[p] = root[root[p]];
    return p;
  };
  const auto held = [points](std::int32_t p) { return p >= 0 && p < points; };
  for (const SrcBranch& b : set.branches)
    if (held(b.startPoint) && held(b.endPoint)) root[find(b.startPoint)] = find(b.endPoint);
  const std::int32_t n = set.loops.GetCount();
  if (!piece.SetCount(n)) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    const Loop* l = set.loops[i];
    const std::int32_t p =
        l != nullptr && l->branches.GetCount() > 0 ? l->branches[0].startPoint : -1;
    piece[i] = held(p) ? find(p) : points + i;
  }
  return true;
}

}  // namespace

template <class Plane>
NurbsCurve* FSurLoops<Plane>::LoopToCurve(Nurbs* model, const Loop& loop, bool resetIds) {
  const std::int32_t n = loop.branches.GetCount();
  if (n == 0 || model == nullptr) return nullptr;
  auto* curve = new NurbsCurve(model);
  for (const LoopBranch& b : loop.branches) {
    const EdgTopo& edge = b.edge;
    const Element* e = edge.elemI >= 0 && edge.elemI < model->elements.GetCount()
                           ? model->elements[edge.elemI]
                           : nullptr;
    const Seg3<double>* src = e != nullptr ? e->GetEdgeSeg(edge) : nullptr;
    Seg3<double>* seg = src != nullptr ? src->Clone() : nullptr;
    if (seg == nullptr) {
      delete curve;
      return nullptr;
    }
    if (resetIds) {
      seg->tag0 = 0;
      seg->Id = -1;
    }
    if (b.reversed == 1) seg->Reverse();
    if (curve->AppendSegment(seg, n) < 0) {
      delete curve;
      return nullptr;
    }
  }
  Container<Seg3<double>>& segs = curve->segments;
  for (std::int32_t i = 0; i < n; ++i) {
    Seg3<double>* s = segs[i];
    // A periodic segment's last points are its wrapped first ones.
    if (s->IsPeriodic()) continue;
    const PRef<double>* next = segs[(i + 1) % n]->GetPoint(0);
    PRef<double>* last = s->GetPointRef(s->GetPointCount() - 1);
    if (next == nullptr || last == nullptr || last == next) continue;
    last->CopyIds(*next);
    last->SetPos(next->Pos());
    s->UpdateBounds();
  }
  curve->closed = curve->DetectClosed();
  curve->UpdateBox();
  return curve;
}

template <class Plane>
CurSurface* FSurLoops<Plane>::NewCurSurface(std::int32_t r, const Vec3<double>& direction) const {
  if (r < 0 || r >= regions.GetCount()) return nullptr;
  const Interval run = regions[r];
  if (run.count < 0 || run.first < 0 ||
      std::int64_t{run.first} + run.count > regionLoops.GetCount())
    return nullptr;
  auto* face = new CurSurface(this->model);
  for (std::int32_t i = run.first; i < run.first + run.count; ++i) {
    if (regionLoops[i] == nullptr) continue;
    NurbsCurve* c = LoopToCurve(this->model, *regionLoops[i], false);
    if (c != nullptr && !face->loops.Add(c, run.count)) delete c;
  }
  FSur::FaceToward(*face, direction, false);
  // The winding about the face's own normal, as every reader takes it (0:
  // the outline counter-clockwise about it). The loop set's plane would give
  // the opposite for a face turned towards that plane's own normal.
  FSur::UpdateOrientation(*face);
  face->UpdateBox();
  return face;
}

template <class Plane>
void BuildRegions(FSurLoops<Plane>& set, bool alternate, double tol, bool takeLoops) {
  const Container<Loop>& loops = set.loops;
  const std::int32_t n = loops.GetCount();
  if (set.regions.SetCount(n)) set.regions.SetCount(0);
  DynamicArray<std::int32_t>& other = set.other;
  const auto at = [&loops, n](std::int32_t i) -> const Loop* {
    return i >= 0 && i < n ? loops[i] : nullptr;
  };
  for (std::int32_t i : other)
    if (at(i) == nullptr) return;
  for (std::int32_t i : set.counterClockwise)
    if (at(i) == nullptr) return;

  // Containing loops before the loops they contain.
  const std::int32_t m = other.GetCount();
  for (std::int32_t h = 0; h + 1 < m; ++h) {
    std::int32_t j = 1;
    for (std::int32_t i = h + 1; i < m; ++i) {
      if (LoopInside(*at(other[i]), *at(other[h]), tol, false)) {
        std::swap(other[h + j], other[i]);
        ++j;
      } else if (LoopInside(*at(other[h]), *at(other[i]), tol, false)) {
        std::swap(other[h], other[i]);
        std::swap(other[h + j], other[i]);
        ++j;
      }
    }
  }

  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = scratch->Take();
  // Per loop: 1 once taken as a hole; then the hole list of one face.
  DynamicArray<std::int32_t>& taken = hold->buffer;
  if (!taken.SetCount(n)) return;
  for (std::int32_t& t : taken) t = 0;
  DynamicArray<std::int32_t> holes;
  // The loops of the regions in order: per region its face, then its holes.
  DynamicArray<std::int32_t> order;
  // A face of a subdivided piece lies inside the piece's own rim, which
  // makes no nesting level: only rims of other pieces count.
  DynamicArray<std::int32_t> piece;
  if (alternate && !LoopPieces(set, piece)) return;

  for (std::int32_t si : set.counterClockwise) {
    const Loop& s = *at(si);
    if (alternate) {
      std::int32_t depth = 0;
      for (std::int32_t oi : other) {
        const Loop& o = *at(oi);
        if (piece[oi] != piece[si] && LoopInside(s, o, tol, true)) ++depth;
      }
      if (depth % 2 != 0) continue;
    }
    holes.Clear();
    for (std::int32_t pi : other) {
      if (taken[pi] != 0) continue;
      const Loop& p = *at(pi);
      if (SameBox(p.box, s.box)) continue;
      if (!LoopInside(p, s, tol, true)) continue;
      bool nested = false;
      for (std::int32_t hi : holes) {
        if (LoopInside(p, *at(hi), tol, false)) {
          nested = true;
          break;
        }
      }
      if (nested) continue;
      holes.Add(pi);
      taken[pi] = 1;
    }
    const Interval region{set.regionLoops.GetCount() + order.GetCount(), 1 + holes.GetCount()};
    if (!set.regions.Add(region, n)) return;
    order.Add(si, 2 * n);
    for (std::int32_t hi : holes) order.Add(hi, 2 * n);
  }
  // Every loop is a face or a hole of one region at most, so each can be
  // handed over whole; loops are read above until the last region.
  if (!set.regionLoops.Reserve(std::int64_t{set.regionLoops.GetCount()} + order.GetCount())) {
    set.regions.Clear();
    return;
  }
  for (std::int32_t i : order) {
    Loop* loop = nullptr;
    if (takeLoops) {
      loop = set.loops.Take(i);
      for (std::int32_t& t : loop->tags) t = -1;
    } else {
      loop = new Loop;
      InitLoopItem(*loop, *at(i));
    }
    set.regionLoops.Append(loop);
  }
}

template class FSurLoops<CSys<double>>;
template class FSurLoops<AxisPlane>;
template void BuildRegions(FSurLoops<CSys<double>>&, bool, double, bool);
template void BuildRegions(FSurLoops<AxisPlane>&, bool, double, bool);
