/*
 * Turns picks on source curves into split curve pieces. Rebuild checks each pick through
 * PickedSegment and gathers the cuts of one curve in a single CutCurve record. Only when all picks
 * are in does it split the records, so a curve picked several times is cut in one go. Names and UV
 * maps are carried over last, whatever the mode.
 */
#include "ops/PntBoolNurbs.h"

#include <cmath>
#include <cstdint>

#include "element/BaseCurve.h"
#include "geom/Seg3.h"
#include "model/CutCurve.h"

namespace {

using Seg = Seg3<double>;

// The source curve segment a pick names, or null when it names none.
Seg* PickedSegment(const Nurbs& src, const GeomPick& pick) {
  if (!pick.IsCurPick() || !pick.IsCurEdge() || !pick.IsCurParam()) return nullptr;
  const std::int32_t e = pick.GetElementIndex();
  if (e < 0 || e >= src.elements.GetCount()) return nullptr;
  Element* el = src.elements[e];
  // Type ids 0 and 1 are the curves.
  if (el == nullptr || el->GetTypeId() > 1) return nullptr;
  Container<Seg>& segs = static_cast<BaseCurve*>(el)->EditSegments();
  const std::int32_t k = pick.GetEdgeIndex();
  if (k < 0 || k >= segs.GetCount() || segs[k] == nullptr) return nullptr;
  const double t = pick.GetParam();
  Seg* seg = segs[k];
  // The finite test comes first because a NaN parameter would pass both range comparisons.
  if (!std::isfinite(t) || t < seg->StartParam() || t > seg->EndParam()) return nullptr;
  return seg;
}

}  // namespace

PntBoolNurbs::~PntBoolNurbs() {
  picks.Clear();
}

void PntBoolNurbs::Rebuild() {
  ClearResult();
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (src == nullptr) return;

  // One record per picked curve, in the order first picked.
  Container<CutCurve> entries;
  // Runs parallel to entries: the record at index i belongs to source element entryElements[i].
  DynamicArray<std::int32_t> entryElements;
  std::int32_t nextPoint = 0;
  for (const GeomPick* pick : picks) {
    Seg* seg = pick != nullptr ? PickedSegment(*src, *pick) : nullptr;
    if (seg == nullptr) continue;
    const std::int32_t e = pick->GetElementIndex();
    std::int32_t at = 0;
    while (at < entryElements.GetCount() && entryElements[at] != e) ++at;
    if (at == entryElements.GetCount()) {
      auto* rec = new CutCurve;
      rec->curve = static_cast<BaseCurve*>(src->elements[e]);
      if (!entries.Append(rec)) {
        delete rec;
        continue;
      }
      if (!entryElements.Add(e)) {
        // Takes the record back out so the two lists stay the same length; otherwise later indices
        // would pair a curve with the wrong element.
        entries.Remove(entries.GetCount() - 1);
        continue;
      }
    }
    CutCurve& rec = *entries[at];
    const std::int32_t k = pick->GetEdgeIndex();
    // Edges are indexed by segment, with null for a segment without cuts. A first pick on segment
    // 2 appends three nulls, and only slot 2 is then filled.
    while (rec.edges.GetCount() <= k)
      if (!rec.edges.Append(nullptr)) break;
    if (rec.edges.GetCount() <= k) continue;
    if (rec.edges[k] == nullptr) rec.edges[k] = new SegCutEdg<double>(seg);
    SegCutEdg<double>& edge = *rec.edges[k];
    const double t = pick->GetParam();
    Vec3<double> p{0, 0, 0};
    seg->PointAt(p, t);
    auto cut = SegCutEdg<double>::Cut::Fresh();
    const int position = SegCutEdg<double>::AddCutAtPoint(edge, cut, p, t, tolerance);
    // -1: a cut at that point is there already.
    if (position < 0) continue;
    // Numbering runs across all curves of this rebuild, so no two new vertices share an index.
    if (cut.vertex.index < 0) cut.vertex = {3, nextPoint++};
    // Inserted where the order holds: the split walks the cuts by parameter.
    SegCutEdg<double>::InsertCut(edge, cut, position);
  }

  const bool add = mode.IsItem() && mode.Get() == 1;
  const bool cut = mode.IsItem() && mode.Get() == 2;
  if (add || cut) {
    const std::int32_t flags = cut ? kSplitAtEveryCut : 0;
    Container<BaseCurve> pieces;
    for (std::int32_t i = 0; i < entries.GetCount(); ++i) {
      pieces.Clear();
      if (!CutCurve::SplitAtCuts(*entries[i], this, pieces, &flags, tolerance) ||
          pieces.GetCount() == 0)
        continue;
      // Noted once per curve that was split, not once per piece.
      sourceElements.Add(entryElements[i]);
      for (std::int32_t j = 0; j < pieces.GetCount(); ++j) {
        BaseCurve* piece = pieces.Take(j);
        if (piece == nullptr) continue;
        piece->srcI = entryElements[i];
        // Take has handed the piece over, so a refused Add must free it here.
        if (!elements.Add(piece, 0)) delete piece;
      }
    }
  }
  RemapFromSource(kCompactNames);
  uvMapNames.Clear();
  uvMapNames.AppendCopies(src->uvMapNames);
}
