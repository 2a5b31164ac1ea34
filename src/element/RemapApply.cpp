// The parts of the index map that walk elements: the counting, numbering and
// mapping passes of Remap::Apply and the mapping of one reference.
#include <algorithm>

#include "cell/GridPntTopo.h"
#include "element/Element.h"
#include "element/Elements.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "element/TopoScratch.h"
#include "geom/PRef.h"
#include "geom/Remap.h"

namespace {

// A curve whose references its segments hold plainly, each shared end
// stored twice (a closed single periodic segment wraps its own points).
Container<Seg3<double>>* PlainChain(Element& e) {
  if (e.GetTypeId() != kTypeNurbsCurve) return nullptr;
  auto& c = static_cast<NurbsCurve&>(e);
  Container<Seg3<double>>& segs = c.EditSegments();
  if (c.IsClosed() && segs.GetCount() == 1 && segs[0] != nullptr && segs[0]->IsPeriodic())
    return nullptr;
  return &segs;
}

// Calls visit(cursor, reference, twin) for every point reference of a plain
// chain, segment by segment: the references and order of the curve's own
// cursor, the twin as it pairs them, without a virtual call per step.
template <class Visit>
void ForEachChainRef(Container<Seg3<double>>& segs, bool closed, std::int32_t elemI,
                     Visit visit) {
  GridPntTopo at;
  at.elemI = elemI;
  const std::int32_t n = segs.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    Seg3<double>* s = segs[i];
    if (s == nullptr) continue;
    at.edgI = i;
    const std::int32_t count = s->GetPointCount();
    for (std::int32_t k = 0; k < count; ++k) {
      PRef<double>* r = s->GetPointRef(k);
      if (r == nullptr) continue;
      PRef<double>* twin = nullptr;
      if (k == 0 && (i > 0 || closed)) {
        Seg3<double>* prev = segs[(i + n - 1) % n];
        if (prev != nullptr && prev->GetPointCount() > 0)
          twin = prev->GetPointRef(prev->GetPointCount() - 1);
      } else if (k == count - 1 && (i + 1 < n || closed)) {
        Seg3<double>* next = segs[(i + 1) % n];
        if (next != nullptr && next->GetPointCount() > 0) twin = next->GetPointRef(0);
      }
      at.pntI = k;
      visit(static_cast<const PntTopo&>(at), *r, twin);
    }
  }
}

// Calls visit(cursor, reference) for every point reference of the element,
// its whole control grid for the freeform kinds.
template <class Visit>
void ForEachRef(Element& e, std::int32_t elemI, Visit visit) {
  if (Container<Seg3<double>>* segs = PlainChain(e)) {
    ForEachChainRef(*segs, e.IsClosed(), elemI,
                    [&](const PntTopo& at, PRef<double>& r, PRef<double>*) { visit(at, r); });
    return;
  }
  GridPntTopo at;
  at.elemI = elemI;
  // An island's cursor walk is taken over its own arrays; visit is called
  // from one place either way.
  PolygonIsland* island =
      e.GetTypeId() == kTypePolygonIsland ? static_cast<PolygonIsland*>(&e) : nullptr;
  std::int32_t loopI = 0, corner = 0;
  for (;;) {
    PRef<double>* r = nullptr;
    if (island != nullptr) {
      r = island->CornerRefFrom(loopI, corner);
      if (r == nullptr) return;
      at.loopI = loopI;
      at.edgI = corner++;
    } else {
      r = e.GetPointRefMut(at);
    }
    if (r != nullptr) visit(static_cast<const PntTopo&>(at), *r);
    if (island == nullptr && !e.NextPoint(at)) return;
  }
}

std::int32_t MapCount(const Element& e) {
  const ElemRemapUv* uv = e.remapUv.Get();
  return uv != nullptr ? uv->maps.GetCount() : 0;
}

void SetIds(PRef<double>& r, std::int32_t kind, std::int32_t index, Interval uv) {
  r.kind = kind;
  r.index = index;
  r.uvFirst = uv.first;
  r.uvCount = uv.count;
}

}  // namespace

void Remap::Apply(Container<Element>& elements, std::int32_t first,
                  const Container<Element>* sources, std::int32_t uvMaps, int flags) {
  if (target == nullptr) return;
  ScratchHold<PntTopo> movedHold = TakeScratch<PntTopo>();
  DynamicArray<PntTopo>& moved = movedHold->buffer;
  const std::int32_t p0 = target->GetCount();
  const std::int32_t v0 = target->uvs.GetCount();
  std::int64_t newPoints = 0;
  std::int64_t newUv = 0;
  std::int32_t maxTemp = 0;
  const std::int32_t from = std::max(first, 0);
  const std::int32_t end = elements.GetCount();

  // A source point referenced for the first time is to be made.
  auto count = [&](std::int32_t x, bool withUv) {
    if (x < 0 || x >= pointMap.GetCount() || pointMap[x] != kNotReferenced) return;
    pointMap[x] = -1;
    ++newPoints;
    if (withUv) newUv += std::max(source->points[x].uvCount, 0);
  };
  for (std::int32_t i = from; i < end; ++i) {
    Element* e = elements[i];
    if (e == nullptr) continue;
    // References the element's UV remap serves: free ones, and new points
    // without entries of their own. Only an element that has some takes the
    // remap of its source element (a bounded srcI): no other would read it.
    std::int64_t served = 0;
    ForEachRef(*e, i, [&](const PntTopo& at, PRef<double>& r) {
      const std::int32_t own = std::max(r.uvCount, 0);
      if (r.index < 0) {
        ++newPoints;
        ++served;
        return;
      }
      switch (r.kind) {
        case 0:
          newUv += own;
          count(r.index, true);
          break;
        case 1: {
          const std::int32_t rep = merge != nullptr ? merge->Representative(r.index) : r.index;
          const Pnt<double>* s = source != nullptr && r.index < source->GetCount()
                                     ? &source->points[r.index]
                                     : nullptr;
          if (s != nullptr && s->uvCount > 0) {
            newUv += r.uvCount <= 0 ? s->uvCount : own + s->uvCount;
          } else {
            newUv += own;
          }
          if (rep >= 0) count(rep, false);
          break;
        }
        case 2:
          newUv += own;
          moved.Add(at);
          count(r.index, true);
          break;
        case 3:
          maxTemp = std::max(maxTemp, r.index + 1);
          if (r.uvFirst < 0 || r.uvCount < 1) {
            ++served;
          } else {
            newUv += own;
          }
          break;
        default:
          break;
      }
    });
    if (served > 0 && sources != nullptr && uvMaps != 0 && e->srcI >= 0 &&
        e->srcI < sources->GetCount() && (*sources)[e->srcI] != nullptr)
      e->remapUv.Set((*sources)[e->srcI]->NewRemapUv(uvMaps));
    newUv += served * MapCount(*e);
  }

  std::int32_t n = maxTemp;
  if ((flags & kRenumberTemporaries) != 0 && maxTemp > 0)
    n = Elements::RenumberNewPoints(elements, from, maxTemp);

  Reserve(*target, static_cast<std::int32_t>(std::min<std::int64_t>(p0 + newPoints + n, INT32_MAX)),
          static_cast<std::int32_t>(std::min<std::int64_t>(v0 + newUv, INT32_MAX)));
  tempBase = p0;
  tempCount = 0;
  for (; tempCount < n; ++tempCount)
    if (!target->points.Add(Pnt<double>{0, 0, 0, -1, -1, -1, 0, -1, 0})) break;

  for (const PntTopo& at : moved) {
    Element* e = elements[at.elemI];
    const PRef<double>* r = e->GetPointRef(at);
    if (r == nullptr) continue;
    const Vec3<double> pos = r->Pos();
    MapPoint(r->index, &pos);
  }

  for (std::int32_t i = from; i < end; ++i) {
    Element* e = elements[i];
    if (e == nullptr) continue;
    if (Container<Seg3<double>>* segs = PlainChain(*e)) {
      ForEachChainRef(*segs, e->IsClosed(), i, [&](const PntTopo& at, PRef<double>& r,
                                                   PRef<double>* twin) { MapRefs(*e, at, r, twin); });
    } else {
      // An island's references have no twin: mapped as walked.
      const bool island = e->GetTypeId() == kTypePolygonIsland;
      ForEachRef(*e, i, [&](const PntTopo& at, PRef<double>& r) {
        if (island)
          MapRefs(*e, at, r, nullptr);
        else
          MapRef(*e, at);
      });
    }
    e->UpdateFlags();
    e->srcI = i;
  }
  // Any incidence the target had no longer matches its elements.
  target->topo.Clear();
}

void Remap::MapRef(Element& element, const PntTopo& at) {
  PRefPair<PRef<double>> pair = element.GetPointRefsMut(at);
  if (pair.ref != nullptr) MapRefs(element, at, *pair.ref, pair.twin);
}

void Remap::MapRefs(Element& element, const PntTopo& at, PRef<double>& r, PRef<double>* twin) {
  if (target == nullptr) return;
  if (twin == &r) twin = nullptr;
  const Interval own{r.uvFirst, r.uvCount};

  auto finish = [&](std::int32_t index, Interval uv) {
    SetIds(r, -1, index, uv);
    if (twin != nullptr) {
      twin->CopyIds(r);
      twin->SetPos(r.Pos());
    }
  };

  if (r.index >= 0 && (r.kind == 0 || r.kind == 1 || r.kind == 2)) {
    std::int32_t s = r.index;
    if (r.kind == 1 && merge != nullptr) s = merge->Representative(s);
    const std::int32_t t = MapPoint(s, nullptr);
    if (t == kNotReferenced) {
      // Not counted: nothing to bind it to; it keeps only its position.
      r.Unlink();
      if (twin != nullptr) twin->Unlink();
      return;
    }
    const Pnt<double>& tp = target->points[t];
    if (r.kind == 0 && tp.state == 1) r.SetPos(Vec3<double>{tp.x, tp.y, tp.z});
    Interval uv;
    if (r.kind == 1) {
      const Pnt<double>& sp = source->points[s];
      uv = MergeUv(own, Interval{sp.firstUv, sp.uvCount});
    } else {
      uv = AppendSourceUvs(own);
    }
    finish(t, uv);
    return;
  }
  if (r.index >= 0 && r.kind != 3) return;  // already a result point

  // Kind 3 and free references: their UV entries first.
  Interval uv{-1, 0};
  const ElemRemapUv* remapUv = element.remapUv.Get();
  const bool hasOwn = r.uvFirst >= 0 && r.uvCount >= 1;
  if (!hasOwn && remapUv != nullptr && remapUv->maps.GetCount() > 0) {
    Vec3<double> loc{0, 0, 0};
    const std::uint32_t bit = element.GetKindBit();
    if ((bit & 0x1Cu) != 0) {
      loc = r.Pos();
    } else if ((bit & 0xE0u) != 0) {
      element.GetPointPos(loc, at);
    }
    const std::int32_t firstUv = target->uvs.GetCount();
    for (std::int32_t m : remapUv->maps) {
      PntUv<double> entry{-1, 0, 0};
      element.remapUv.Get()->Remap(entry, loc, m);
      if (entry.map >= 0 && target->uvs.Add(entry)) ++uv.count;
    }
    if (uv.count > 0) uv.first = firstUv;
  } else if (hasOwn && r.kind == 3) {
    uv = AppendSourceUvs(own);
  }

  if (r.index >= 0) {
    const std::int64_t p = std::int64_t{tempBase} + r.index;
    if (r.index >= tempCount) {
      r.Unlink();
      if (twin != nullptr) twin->Unlink();
      return;
    }
    Pnt<double>& tp = target->points[static_cast<std::int32_t>(p)];
    if (tp.state == -1) {
      const Vec3<double> pos = r.Pos();
      tp = Pnt<double>::New(pos.x, pos.y, pos.z);
    }
    finish(static_cast<std::int32_t>(p), uv);
    return;
  }
  const Vec3<double> pos = r.Pos();
  Pnt<double> np = Pnt<double>::New(pos.x, pos.y, pos.z);
  if (uv.first >= 0 && uv.count >= 1) {
    np.firstUv = uv.first;
    np.uvCount = uv.count;
  }
  const std::int32_t t = target->GetCount();
  if (!target->points.Add(np)) return;
  finish(t, Interval{-1, 0});
}

std::int32_t Elements::RenumberNewPoints(Container<Element>& elements, std::int32_t first,
                                         std::int32_t sizeHint) {
  ScratchHold<std::int32_t> hold = TakeScratch<std::int32_t>();
  DynamicArray<std::int32_t>& dense = hold->buffer;
  dense.SetCount(std::max(sizeHint, 0));
  for (std::int32_t& d : dense) d = -1;
  std::int32_t n = 0;
  for (std::int32_t i = std::max(first, 0); i < elements.GetCount(); ++i) {
    Element* e = elements[i];
    if (e == nullptr) continue;
    GridPntTopo at;
    at.elemI = i;
    do {
      // The walk meets every reference itself, a shared end point once per
      // segment: no twin is renumbered on its partner's behalf.
      PRef<double>* r = e->GetPointRefMut(at);
      if (r == nullptr || r->kind != 3 || r->index < 0) continue;
      const std::int32_t old = r->index;
      if (old >= dense.GetCount()) {
        const std::int32_t had = dense.GetCount();
        if (!dense.SetCount(old + 1)) continue;
        for (std::int32_t k = had; k <= old; ++k) dense[k] = -1;
      }
      if (dense[old] < 0) dense[old] = n++;
      r->index = dense[old];
    } while (e->NextPoint(at));
  }
  return n;
}
