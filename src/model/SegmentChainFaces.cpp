#include "model/SegmentChainFaces.h"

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

}  // namespace

void NewFacesFromSegmentChains(Nurbs& model, Container<Seg>& segs, const Vec3<double>& dir) {
  Compact(segs);
  Container<Seg> chain;
  while (segs.GetCount() > 0) {
    chain.Clear();
    const std::int32_t last = segs.GetCount() - 1;
    Seg* first = segs.Take(last);
    segs.Remove(last);
    if (!chain.Add(first, 8)) {
      delete first;
      segs.Clear();
      return;
    }
    bool added = true;
    while (added && segs.GetCount() > 0) {
      added = false;
      const Seg* tail = chain[chain.GetCount() - 1];
      const PRef<double>* end = LastRef(*tail);
      for (std::int32_t i = 0; i < segs.GetCount(); ++i) {
        Seg* s = segs[i];
        const bool forward = SamePointRef(FirstRef(*s), end);
        if (!forward && !SamePointRef(LastRef(*s), end)) continue;
        if (!forward) s->Reverse();
        segs.Take(i);
        segs.Remove(i);
        if (!chain.Add(s, 8)) delete s;
        added = true;
        break;
      }
    }
    const std::int32_t n = chain.GetCount();
    if (n > 2 && SamePointRef(FirstRef(*chain[0]), LastRef(*chain[n - 1]))) {
      auto* face = new CurSurface(&model);
      face->InitFromSegments(&model, -1, chain, 1, nullptr);
      face->id = model.elements.GetCount();
      if (FSur::FaceToward(*face, dir, true) && model.elements.Add(face, 8)) face = nullptr;
      delete face;
    }
  }
  chain.Clear();
}
