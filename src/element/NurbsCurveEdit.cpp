// The curve edits: each builds new curves of the owner model from this
// curve's segments and leaves the curve itself as it was. Joints stay shared
// where the chain stays connected, cut ends become free, and points an edit
// makes take numbers from its counter with kind 3.
//
// Per-point tables (flags, marks) are indexed by model point or chain point;
// an index the table does not hold (a free reference's -1 among them) counts
// as not flagged and is never written.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/SMBuff.h"
#include "element/NurbsCurve.h"
#include "geom/LSeg3.h"
#include "geom/PRef.h"
#include "geom/Seg3.h"
#include "geom/SegChain.h"

namespace {

using Seg = Seg3<double>;
using Ref = PRef<double>;

template <class F>
bool Flagged(const DynamicArray<F>& table, std::int32_t index, F mask) {
  return index >= 0 && index < table.GetCount() && (table[index] & mask) != 0;
}

// A mark the table holds and that is not negative.
bool Marked(const DynamicArray<std::int32_t>& marks, std::int64_t at) {
  return at >= 0 && at < marks.GetCount() && marks[static_cast<std::int32_t>(at)] >= 0;
}

// One model point: a numbered index of the same kind, or, with a map, two
// indices the map gives one representative.
bool SamePoint(const Ref& a, const Ref& b, const DynamicArray<std::int32_t>* equiv = nullptr) {
  if (a.index >= 0 && a.kind == b.kind && a.index == b.index) return true;
  if (equiv == nullptr) return false;
  const std::int32_t n = equiv->GetCount();
  if (a.index < 0 || b.index < 0 || a.index >= n || b.index >= n) return false;
  const std::int32_t ra = (*equiv)[a.index];
  return ra >= 0 && ra == (*equiv)[b.index];
}

Ref* FirstRef(Seg& s) {
  return s.GetPointCount() > 0 ? s.GetPointRef(0) : nullptr;
}
Ref* LastRef(Seg& s) {
  return s.GetPointCount() > 0 ? s.GetPointRef(s.GetPointCount() - 1) : nullptr;
}
const Ref* FirstRef(const Seg& s) {
  return s.GetPointCount() > 0 ? s.GetPoint(0) : nullptr;
}

// The first reference of a curve's first segment, or the last of its last.
Ref* CurveEnd(NurbsCurve& c, bool last) {
  const std::int32_t n = c.segments.GetCount();
  if (n == 0) return nullptr;
  return last ? LastRef(*c.segments[n - 1]) : FirstRef(*c.segments[0]);
}

// Points a result uses get the in-use bit.
void MarkInUse(DynamicArray<std::int32_t>& flags, const Container<Seg>& segs, std::int32_t bit) {
  for (const Seg* s : segs) {
    for (int j = 0; s != nullptr && j < s->GetPointCount(); ++j) {
      const Ref* r = s->GetPoint(j);
      if (r != nullptr && r->index >= 0 && r->index < flags.GetCount()) flags[r->index] |= bit;
    }
  }
}

// References that name a model point get kind 0: all of them, or only those
// without a kind yet (-1), so that a new point's number (kind 3) stays one.
void KindZero(Seg& s, bool all) {
  for (int i = 0; i < s.GetPointCount(); ++i) {
    Ref* r = s.GetPointRef(i);
    if (r != nullptr && r->index >= 0 && (all || r->kind == -1)) r->kind = 0;
  }
}

// Every segment is there with the two points any kind has at least (a
// compacted chain, no empty body): what the edits build on. Others give null.
bool Whole(const Container<Seg>& segs) {
  for (const Seg* s : segs)
    if (s == nullptr || s->GetPointCount() < 2) return false;
  return true;
}

// A line between copies of two references.
Seg* Bridge(const Ref& a, const Ref& b) {
  auto* line = new LSeg3<double>();
  line->InitLine(a, b);
  return line;
}

bool Degenerate(const Seg& s) {
  return s.IsDegenerate(std::numeric_limits<double>::epsilon());
}

// Hands every segment of list to the curve in order.
void AppendAll(NurbsCurve& curve, Container<Seg>& list, std::int32_t step) {
  for (std::int32_t i = 0; i < list.GetCount(); ++i) curve.AppendSegment(list.Take(i), step);
  list.Clear();
}

}  // namespace

Element* NurbsCurve::NewWithoutPoints(Nurbs* owner, const Flags& pointFlags) const {
  if (!Whole(segments)) return nullptr;
  auto* curve = new NurbsCurve(owner);
  const std::int32_t step = segments.GetCount();
  // The end the next kept point continues from.
  PntPos<double> prev;
  bool hasPrev = false;
  auto bridgeTo = [&](const Ref& target) {
    if (hasPrev && !SamePoint(prev, target)) curve->AppendSegment(Bridge(prev, target), step);
  };
  for (const Seg* s : segments) {
    if (Seg* reduced = s->WithoutPoints(pointFlags)) {
      if (const Ref* first = FirstRef(*reduced)) bridgeTo(*first);
      const bool open = reduced->IsOpen();
      if (curve->AppendSegment(reduced, step) >= 0 && open) {
        prev.CopyFrom(*LastRef(*reduced));
        hasPrev = true;
      }
      continue;
    }
    if (!s->IsOpen()) continue;
    // Too few points left: the last unflagged one carries the chain on.
    for (int i = s->GetPointCount() - 1; i >= 0; --i) {
      const Ref* r = s->GetPoint(i);
      if (r == nullptr || Flagged(pointFlags, r->index, std::uint8_t{0xff})) continue;
      bridgeTo(*r);
      prev.CopyFrom(*r);
      hasPrev = true;
      break;
    }
  }
  if (curve->segments.GetCount() == 0) {
    delete curve;
    return nullptr;
  }
  curve->closed = curve->DetectClosed();
  return curve;
}

Container<Element>* NurbsCurve::SplitAtPoints(Nurbs* owner, DynamicArray<std::int32_t>& origins,
                                              const Flags& pointFlags) const {
  const std::int32_t n = segments.GetCount();
  if (n == 0) return nullptr;
  if (!Whole(segments)) return nullptr;
  constexpr std::uint8_t kAny = 0xff;
  // A closed chain starts after the last segment that ends on a split point.
  std::int32_t start = 0;
  if (closed && n > 1) {
    for (std::int32_t i = n - 1; i >= 0; --i) {
      if (Flagged(pointFlags, LastRef(*segments[i])->index, kAny)) {
        start = (i + 1) % n;
        break;
      }
    }
  }
  auto* pieces = new Container<Element>();
  NurbsCurve* current = nullptr;
  for (std::int32_t k = 0; k < n; ++k) {
    const Seg& s = *segments[(start + k) % n];
    if (current == nullptr || Flagged(pointFlags, FirstRef(s)->index, kAny)) {
      auto* made = new NurbsCurve(owner);
      if (!pieces->Add(made, n)) {
        delete made;
        break;
      }
      current = made;
    }
    current->AppendSegment(s.Clone(), n);
  }
  // Every joint between pieces is cut; a closed chain also at its start.
  const std::int32_t step = 2 * pointFlags.GetCount();
  auto cut = [&](Ref* r) {
    if (r == nullptr) return;
    origins.Add(r->index, step);
    r->Unlink();
  };
  const std::int32_t m = pieces->GetCount();
  for (std::int32_t j = 0; j < m; ++j) {
    if (j + 1 == m && !closed) break;
    cut(CurveEnd(static_cast<NurbsCurve&>(*(*pieces)[j]), true));
    cut(CurveEnd(static_cast<NurbsCurve&>(*(*pieces)[(j + 1) % m]), false));
  }
  return pieces;
}

Container<BaseCurve>* NurbsCurve::DeleteSegments(Nurbs* owner, const Flags& segFlags,
                                                 const DynamicArray<std::int32_t>* equiv) const {
  const std::int32_t n = segments.GetCount();
  if (!Whole(segments)) return nullptr;
  auto deleted = [&](std::int32_t i) { return Flagged(segFlags, i, std::uint8_t{0xff}); };
  std::int32_t start = 0;
  if (closed) {
    for (std::int32_t i = n - 1; i >= 0; --i) {
      if (deleted(i)) {
        start = (i + 1) % n;
        break;
      }
    }
  }
  auto* curves = new Container<BaseCurve>();
  NurbsCurve* current = nullptr;
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t i = (start + k) % n;
    if (deleted(i)) continue;
    Seg* kept = segments[i]->Clone();
    if (kept == nullptr) continue;
    const Ref* end = current != nullptr ? CurveEnd(*current, true) : nullptr;
    if (end == nullptr || !SamePoint(*end, *FirstRef(*kept), equiv)) {
      auto* made = new NurbsCurve(owner);
      if (!curves->Add(made, n)) {
        delete made;
        delete kept;
        break;
      }
      current = made;
    }
    current->AppendSegment(kept, n);
  }
  if (curves->GetCount() == 0) {
    delete curves;
    return nullptr;
  }
  if (closed && curves->GetCount() == 1) {
    auto& only = static_cast<NurbsCurve&>(*(*curves)[0]);
    Ref* first = CurveEnd(only, false);
    Ref* last = CurveEnd(only, true);
    if (first != nullptr && last != nullptr && first != last && SamePoint(*first, *last, equiv)) {
      last->CopyFrom(*first);
      only.closed = only.DetectClosed();
    }
  }
  return curves;
}

BaseCurve* NurbsCurve::DivideSegments(Nurbs* owner, NewPntCnt& counter,
                                      const DynamicArray<std::int32_t>& counts, double) const {
  const std::int32_t n = segments.GetCount();
  if (n == 0 || counts.GetCount() != n) return nullptr;
  if (!Whole(segments)) return nullptr;
  // The list grows once by the number of pieces (a count below 1 gives one).
  std::int64_t total = 0;
  for (std::int32_t c : counts) total += std::max<std::int32_t>(c, 1);
  const auto step = static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
  Container<Seg> pieces;
  for (std::int32_t i = 0; i < n; ++i)
    SplitByLength(*segments[i], pieces, counter, counts[i], step);
  return new NurbsCurve(owner, pieces, closed);
}

BaseCurve* NurbsCurve::Minimize(Nurbs* owner, DynamicArray<std::int32_t>& pointFlags,
                                DynamicArray<KnotTopo<double>>* log, double angleTol,
                                double knotTol) const {
  const std::int32_t n = segments.GetCount();
  if (!Whole(segments)) return nullptr;
  constexpr std::int32_t kSelected = 1, kInUse = 2;
  Container<Seg> work;
  const bool reduce = knotTol > 0;
  if (reduce) {
    for (std::int32_t i = 0; i < n; ++i) {
      const Seg& s = *segments[i];
      // A selected point of the segment's inside keeps it as it is.
      const bool periodic = s.IsPeriodic();
      const int from = periodic ? 0 : 1;
      const int to = periodic ? s.GetUniquePointCount() : s.GetPointCount() - 1;
      bool selected = false;
      for (int j = from; j < to && !selected; ++j) {
        const Ref* r = s.GetPoint(j);
        selected = r != nullptr && Flagged(pointFlags, r->index, kSelected);
      }
      const std::int32_t ids[3] = {srcI, 0, i};
      Seg* entry = selected ? s.Clone() : s.CopySimplified(log, ids, knotTol);
      if (entry == nullptr) continue;
      entry->UpdateBounds();
      if (!work.Add(entry, n)) delete entry;
    }
    // Degenerate entries go; the neighbours they joined, taken cyclically,
    // are joined directly.
    const std::int32_t m = work.GetCount();
    for (std::int32_t e = 0; e < m; ++e) {
      if (!Degenerate(*work[e])) continue;
      Seg* prev = nullptr;
      Seg* next = nullptr;
      for (std::int32_t k = 1; k < m && prev == nullptr; ++k) prev = work[(e + m - k) % m];
      for (std::int32_t k = 1; k < m && next == nullptr; ++k) next = work[(e + k) % m];
      Seg& gone = *work[e];
      if (prev != nullptr && next != nullptr && SamePoint(*LastRef(*prev), *FirstRef(gone)) &&
          SamePoint(*FirstRef(*next), *LastRef(gone)))
        LastRef(*prev)->CopyFrom(*FirstRef(*next));
      delete work.Take(e);
    }
    for (std::int32_t e = m - 1; e >= 0; --e)
      if (work[e] == nullptr) work.Remove(e);
  }
  Container<Seg> merged;
  const bool merge = angleTol > 0;
  if (merge) MergeCollinearLines(merged, pointFlags, reduce ? work : segments, closed, angleTol);

  Container<Seg>& result = merged.GetCount() > 0 ? merged : work;
  if (result.GetCount() == 0) {
    // Something was there and went: nothing is left to build.
    if (n > 0 && (reduce || merge)) return nullptr;
    auto* copy = static_cast<NurbsCurve*>(Clone(owner));
    for (Seg* s : copy->segments) KindZero(*s, true);
    MarkInUse(pointFlags, copy->segments, kInUse);
    return copy;
  }
  for (Seg* s : result) KindZero(*s, false);
  MarkInUse(pointFlags, result, kInUse);
  return new NurbsCurve(owner, result, closed);
}

BaseCurve* NurbsCurve::OffsetPoints(Nurbs* owner, NewPntCnt& counter,
                                    const DynamicArray<std::int32_t>& marks, std::int32_t sides,
                                    bool extend, double d) const {
  const std::int32_t n = segments.GetCount();
  if (d == 0 || n == 0) return nullptr;
  if (!Whole(segments)) return nullptr;
  const bool after = (sides & 1) != 0, before = (sides & 2) != 0;
  const std::int32_t step = static_cast<std::int32_t>(std::min<std::int64_t>(2LL * n, INT32_MAX));
  auto* curve = new NurbsCurve(owner);
  // The far end of an extension is a new point.
  auto extension = [&](const Seg& s, int side) {
    Seg* line = s.ExtensionLine(side, d);
    if (line == nullptr) return;
    Ref* far = side == 1 ? FirstRef(*line) : LastRef(*line);
    far->index = counter.Take();
    if (far->index >= 0) far->kind = 3;
    curve->AppendSegment(line, step);
  };
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> scratch;
  SSlave<SMBuff<DynamicArray<double>>> hold = scratch->Take();
  DynamicArray<double>& params = hold.Get()->buffer;
  std::int64_t markAt = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const Seg& s = *segments[i];
    const int distinct = s.GetUniquePointCount();
    const bool firstMarked = Marked(marks, markAt);
    const bool lastMarked = Marked(marks, markAt + distinct - 1);
    markAt += distinct;
    if (i == 0 && !closed && extend && before && firstMarked) extension(s, 1);
    params.SetCount(0);
    const double length = s.Length();
    if (length > d) {
      if (firstMarked && after) params.Add(s.ParamAtLength(d));
      if (lastMarked && before) params.Add(s.ParamAtLength(length - d));
      std::sort(params.begin(), params.end());
    }
    if (params.GetCount() > 0) {
      Container<Seg> pieces;
      s.SplitAtParams(pieces, counter, params, 3);
      AppendAll(*curve, pieces, step);
    } else if (Seg* copy = s.Clone()) {
      // As the cut pieces do: a joint keeps one kind on both sides.
      KindZero(*copy, false);
      copy->tag0 = 0;
      copy->Id = -1;
      curve->AppendSegment(copy, step);
    }
    if (i == n - 1 && !closed && extend && after && lastMarked) extension(s, 0);
  }
  // Cuts keep every joint, the closing one too.
  curve->closed = closed;
  return curve;
}
