/*
 * Edits a list of point indices against the model's point table. The bulk operations first turn
 * the list into one flag byte per point, which makes membership tests cheap and keeps repeats out.
 * Grow and Shrink share MarkNeighbours, which only marks; they then change the list in a separate
 * step. Where points are added from flags, room is reserved first, so a failed reservation leaves
 * the selection as it was.
 */
#include "tools/PntZone.h"

#include "element/BaseCurve.h"
#include "element/EventPick.h"
#include "element/Nurbs.h"
#include "geom/Seg3.h"

namespace {

// Separate bits let a pass mark a point without changing whether it counts as listed.
constexpr std::uint8_t kListed = 1;
constexpr std::uint8_t kMarked = 2;

// One byte per point, listed points flagged; entries naming no point are
// passed over. Empty when the array cannot be made.
DynamicArray<std::uint8_t> ListedFlags(const DynamicArray<std::int32_t>& list, std::int32_t n) {
  DynamicArray<std::uint8_t> flags(n);
  // A failed allocation shows as a wrong count, which callers detect by comparing the result's
  // count with n.
  if (flags.GetCount() != n) return DynamicArray<std::uint8_t>();
  for (std::uint8_t& f : flags) f = 0;
  for (std::int32_t i : list)
    if (i >= 0 && i < n) flags[i] = kListed;
  return flags;
}

bool InTable(std::int32_t i, std::int32_t n) {
  return i >= 0 && i < n;
}

}  // namespace

bool PntZone::ItemOf(const EventPick& pick, std::int32_t& out) const {
  const GeomPick* g = pick.GetGeomPick();
  if (g == nullptr) return false;
  if (g->IsPntPick()) {
    out = static_cast<const PntPick*>(g)->pntI;
    return out >= 0;
  }
  if (!g->IsEdgePoint()) return false;
  // The pick's own model comes first, because the element index refers to it; the zone's model is
  // the fallback.
  const Nurbs* model = pick.GetNurbs().Get();
  if (model == nullptr) model = GetModel();
  const std::int32_t e = g->GetElementIndex();
  if (model == nullptr || !InTable(e, model->elements.GetCount())) return false;
  const Element* element = model->elements[e];
  if (element == nullptr) return false;
  PntTopo at;
  at.elemI = e;
  at.loopI = g->GetLoopIndex();
  at.edgI = g->GetEdgeIndex();
  at.pntI = g->GetEdgePointIndex();
  out = element->GetPointIndex(at);
  return out >= 0;
}

void PntZone::Invert() {
  const Nurbs* model = GetModel();
  if (model != nullptr) InvertIndices(items.array, model->points.GetCount());
}

void PntZone::SelectConnected() {
  const Nurbs* model = GetModel();
  if (model == nullptr) return;
  const std::int32_t n = model->points.GetCount();
  DynamicArray<std::uint8_t> flags = ListedFlags(items.array, n);
  if (flags.GetCount() != n || n == 0) return;
  std::int64_t unlisted = n;
  // Subtracting the bytes works because a listed flag is 1 and no marks are set yet. With 5 points
  // and 1 and 3 listed, 3 remain, so room for 5 entries is reserved.
  for (std::uint8_t f : flags) unlisted -= f;
  if (!Reserve(items.array, std::int64_t{items.array.GetCount()} + unlisted)) return;
  const std::int32_t m = model->elements.GetCount();
  for (std::int32_t e = 0; e < m; ++e) {
    const Element* element = model->elements[e];
    if (element == nullptr || !element->HasPoints()) continue;
    bool touched = false;
    GridPntTopo at;
    at.elemI = e;
    // The first walk stops at the first listed point; the second starts again from the beginning
    // to add the points that were passed.
    do {
      const std::int32_t i = element->GetPointIndex(at);
      touched = InTable(i, n) && flags[i] != 0;
    } while (!touched && element->NextPoint(at));
    if (!touched) continue;
    GridPntTopo all;
    all.elemI = e;
    do {
      const std::int32_t i = element->GetPointIndex(all);
      if (!InTable(i, n) || flags[i] != 0) continue;
      // Flagging at once stops a point shared by several elements from being added twice, and lets
      // later elements see it as listed.
      flags[i] = kListed;
      items.array.Add(i);
    } while (element->NextPoint(all));
  }
}

// Tests read only the listed bit, so marks never spread within a pass and the result is exactly
// one step. On an open curve with points 0 to 4 and 1 and 2 listed, growing marks 0 and 3, while
// shrinking marks 1 and 2.
DynamicArray<std::uint8_t> PntZone::MarkNeighbours(const Nurbs& model, bool shrink) const {
  const std::int32_t n = model.points.GetCount();
  DynamicArray<std::uint8_t> flags = ListedFlags(items.array, n);
  if (flags.GetCount() != n) return flags;
  auto listed = [&](std::int32_t i) { return InTable(i, n) && (flags[i] & kListed) != 0; };
  auto mark = [&](std::int32_t i) {
    if (InTable(i, n)) flags[i] |= kMarked;
  };
  const std::int32_t m = model.elements.GetCount();
  for (std::int32_t e = 0; e < m; ++e) {
    const Element* element = model.elements[e];
    if (element == nullptr || element->GetTypeId() != kTypeNurbsCurve) continue;
    const auto& segs = static_cast<const BaseCurve*>(element)->GetSegments();
    const std::int32_t count = segs.GetCount();
    if (count < 1) continue;
    bool holds = false;
    for (std::int32_t s = 0; s < count && !holds; ++s)
      for (std::int32_t k = 0; segs[s] != nullptr && k < segs[s]->GetPointCount() && !holds; ++k)
        holds = listed(segs[s]->GetPointIndex(k));
    if (!holds) continue;
    for (std::int32_t s = 0; s < count; ++s) {
      const Seg3<double>* seg = segs[s];
      if (seg == nullptr) continue;
      for (std::int32_t k = 1; k < seg->GetPointCount(); ++k) {
        const std::int32_t a = seg->GetPointIndex(k - 1), b = seg->GetPointIndex(k);
        // A pair with a point outside the table is no pair.
        if (!InTable(a, n) || !InTable(b, n) || listed(a) == listed(b)) continue;
        const bool aListed = listed(a);
        // Exactly one of the pair is listed here: shrinking marks that one, growing marks the
        // other.
        mark(shrink == aListed ? a : b);
      }
    }
    // An open end has no neighbour beyond it, so a fully listed curve would otherwise never
    // shrink. With 0 to 4 all listed, 0 and 4 are marked and 1 to 3 stay.
    if (shrink && !element->IsClosed()) {
      const Seg3<double>* first = segs[0];
      const Seg3<double>* last = segs[count - 1];
      if (first != nullptr && first->GetPointCount() > 0 && listed(first->GetPointIndex(0)))
        mark(first->GetPointIndex(0));
      if (last != nullptr && last->GetPointCount() > 0) {
        const std::int32_t end = last->GetPointIndex(last->GetPointCount() - 1);
        if (listed(end)) mark(end);
      }
    }
  }
  return flags;
}

void PntZone::Grow() {
  const Nurbs* model = GetModel();
  if (model == nullptr) return;
  const std::int32_t n = model->points.GetCount();
  const DynamicArray<std::uint8_t> flags = MarkNeighbours(*model, false);
  // Also catches the empty array returned when the flags could not be made.
  if (flags.GetCount() != n) return;
  std::int64_t added = 0;
  for (std::uint8_t f : flags) added += (f & kMarked) != 0;
  if (!Reserve(items.array, std::int64_t{items.array.GetCount()} + added)) return;
  // Growing marks unlisted points only, so adding them cannot create repeats.
  for (std::int32_t i = 0; i < n; ++i)
    if ((flags[i] & kMarked) != 0) items.array.Add(i);
}

void PntZone::Shrink() {
  const Nurbs* model = GetModel();
  if (model == nullptr) return;
  const std::int32_t n = model->points.GetCount();
  const DynamicArray<std::uint8_t> flags = MarkNeighbours(*model, true);
  if (flags.GetCount() != n) return;
  RemoveMarked(items.array,
               [&](std::int32_t i) { return InTable(i, n) && (flags[i] & kMarked) != 0; });
}
