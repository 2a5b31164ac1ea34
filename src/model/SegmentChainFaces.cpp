#include "model/SegmentChainFaces.h"

#include <algorithm>
#include <tuple>

#include "base/DynamicArray.h"
#include "element/CurSurface.h"
#include "element/Nurbs.h"

namespace {

using Seg = Seg3<double>;

const PRef<double>* FirstRef(const Seg& s) { return s.GetPoint(0); }
const PRef<double>* LastRef(const Seg& s) { return s.GetPoint(s.GetPointCount() - 1); }

// The null slots removed, the order kept.
void Compact(Container<Seg>& segs) {
  for (std::int32_t i = segs.GetCount() - 1; i >= 0; --i)
    if (segs[i] == nullptr) segs.Remove(i);
}

// One end of a segment under its point's identity (kind, index, UV range).
struct EndEntry {
  std::int32_t kind, index, uvFirst, uvCount;
  std::int32_t seg;
  auto Key() const { return std::tie(kind, index, uvFirst, uvCount); }
};

EndEntry EntryOf(const PRef<double>& r, std::int32_t seg) {
  return {r.kind, r.index, r.uvFirst, r.uvCount, seg};
}

}  // namespace

// Each chain step takes, of the remaining segments, the first in list order
// that starts or ends at the chain's end. The segments' ends are looked up
// by point rather than by rescanning the list, which takes the same one:
// the lowest remaining position among those at that point.
void NewFacesFromSegmentChains(Nurbs& model, Container<Seg>& segs, const Vec3<double>& dir) {
  Compact(segs);
  const std::int32_t n = segs.GetCount();
  DynamicArray<EndEntry> ends;
  DynamicArray<std::uint8_t> taken;
  if (!ends.SetCount(0) || !taken.SetCount(n)) {
    segs.Clear();
    return;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    taken[i] = 0;
    // A reference without a model point is the same as no other.
    for (const PRef<double>* r : {FirstRef(*segs[i]), LastRef(*segs[i])})
      if (r != nullptr && r->index >= 0 && !ends.Add(EntryOf(*r, i), 2 * n)) {
        segs.Clear();
        return;
      }
  }
  const auto less = [](const EndEntry& a, const EndEntry& b) {
    return std::tie(a.kind, a.index, a.uvFirst, a.uvCount, a.seg) <
           std::tie(b.kind, b.index, b.uvFirst, b.uvCount, b.seg);
  };
  std::sort(ends.GetItems(), ends.GetItems() + ends.GetCount(), less);
  const auto keyLess = [](const EndEntry& a, const EndEntry& b) { return a.Key() < b.Key(); };

  Container<Seg> chain;
  std::int32_t last = n - 1;
  for (;;) {
    while (last >= 0 && taken[last] != 0) --last;
    if (last < 0) break;
    chain.Clear();
    taken[last] = 1;
    Seg* first = segs.Take(last);
    if (!chain.Add(first, 8)) {
      delete first;
      segs.Clear();
      return;
    }
    for (;;) {
      const PRef<double>* end = LastRef(*chain[chain.GetCount() - 1]);
      if (end == nullptr || end->index < 0) break;
      const EndEntry probe = EntryOf(*end, -1);
      const EndEntry* all = ends.GetItems();
      const EndEntry* stop = all + ends.GetCount();
      const EndEntry* lo = std::lower_bound(all, stop, probe, keyLess);
      const EndEntry* hi = std::upper_bound(lo, stop, probe, keyLess);
      std::int32_t next = -1;
      for (const EndEntry* e = lo; e != hi && next < 0; ++e)
        if (taken[e->seg] == 0) next = e->seg;
      if (next < 0) break;
      taken[next] = 1;
      Seg* s = segs.Take(next);
      if (!SamePointRef(FirstRef(*s), end)) s->Reverse();
      if (!chain.Add(s, 8)) delete s;
    }
    const std::int32_t c = chain.GetCount();
    if (c > 2 && SamePointRef(FirstRef(*chain[0]), LastRef(*chain[c - 1]))) {
      auto* face = new CurSurface(&model);
      face->InitFromSegments(&model, -1, chain, 1, nullptr);
      face->id = model.elements.GetCount();
      if (FSur::FaceToward(*face, dir, true) && model.elements.Add(face, 8)) face = nullptr;
      delete face;
    }
  }
  chain.Clear();
  segs.Clear();
}
