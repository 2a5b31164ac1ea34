/*
 * Builds a model without the selected parts by noting what leaves the source and adding what is
 * left of the cut curves. Rebuild picks one of three removers from the selection cell's class.
 * Each remover only fills the lists of removed source elements or points and appends replacement
 * pieces, whose references still count in source points. The remap from the source therefore has
 * to run after them, once both lists and pieces are complete.
 */
#include "scene/DeleteNurbs.h"

#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "element/BaseCurve.h"
#include "cell/GridPntTopo.h"
#include "element/TopoScratch.h"
#include "geom/PRef.h"

namespace {

// References to model points become plain references to the source point.
void MakeRefsPlain(Element& e) {
  ForEachPointRef(e, [](PRef<double>& r) {
    if (r.index >= 0) r.kind = 0;
  });
}

}  // namespace

void DeleteNurbs<double>::Rebuild() {
  ClearResult();
  const Cell* sel = selection.Get();
  if (!HasSource() || sel == nullptr) return;
  const Nurbs& source = *GetSource();
  const std::uint64_t id = sel->ClassId();
  // The class id is compared before each cast, as the cell arrives as a plain Cell. An unknown
  // kind returns with the result already cleared and no remap done.
  if (id == DArElemICell::kClassId)
    RemoveElements(source, static_cast<const DArElemICell*>(sel)->array);
  else if (id == DArEtpCell::kClassId)
    RemoveEdges(source, static_cast<const DArEtpCell*>(sel)->array);
  else if (id == DArPntICell::kClassId)
    RemovePoints(source, static_cast<const DArPntICell*>(sel)->array);
  else
    return;
  RemapFromSource(kCompactNames);
  // Clearing before the copy leaves exactly the source's names however often Rebuild runs.
  uvMapNames.Clear();
  uvMapNames.AppendCopies(source.uvMapNames);
}

void DeleteNurbs<double>::RemoveElements(const Nurbs& source,
                                         const DynamicArray<std::int32_t>& list) {
  const std::int32_t n = source.elements.GetCount();
  DynamicArray<std::int32_t>& removed = GetSourceElements();
  if (list.GetCount() == 0) {
    for (std::int32_t i = 0; i < n; ++i) removed.Add(i, n);
    return;
  }
  // A stored selection may name elements the model no longer has.
  for (std::int32_t i : list)
    if (i >= 0 && i < n) removed.Add(i, list.GetCount());
}

void DeleteNurbs<double>::RemoveEdges(const Nurbs& source, const DynamicArray<EdgTopo>& list) {
  const std::int32_t n = source.elements.GetCount();
  if (list.GetCount() == 0) {
    RemoveElements(source, DynamicArray<std::int32_t>());
    return;
  }
  // Per element: the offset of its flags in one byte array, -1 for an
  // element without a listed edge.
  ScratchHold<std::int32_t> startHold = TakeScratch<std::int32_t>();
  ScratchHold<std::uint8_t> flagHold = TakeScratch<std::uint8_t>();
  DynamicArray<std::int32_t>& start = startHold->buffer;
  DynamicArray<std::uint8_t>& flags = flagHold->buffer;
  if (!start.SetCount(n)) return;
  for (std::int32_t& s : start) s = -1;
  flags.Clear();
  // Flattens loop and edge into one index by counting the edges of earlier loops. For loops of 4
  // and 3 edges, edge 2 of loop 1 gets 4 + 2 = 6, and passing the loop count gives the total, 7.
  // The 64-bit sum lets the caller test for overflow.
  auto edgesBefore = [](const Element& e, std::int32_t loop) {
    std::int64_t k = 0;
    for (std::int32_t l = 0; l < loop; ++l) k += e.EdgeCount(l);
    return k;
  };
  for (const EdgTopo& t : list) {
    if (t.elemI < 0 || t.elemI >= n || source.elements[t.elemI] == nullptr) continue;
    const Element& e = *source.elements[t.elemI];
    if (t.loopI < 0 || t.loopI >= e.LoopCount() || t.edgI < 0 || t.edgI >= e.EdgeCount(t.loopI))
      continue;
    if (start[t.elemI] < 0) {
      const std::int64_t total = edgesBefore(e, e.LoopCount());
      const std::int64_t at = flags.GetCount();
      // Returning here removes nothing, since elements are put on the removed list only in the
      // second pass below.
      if (at + total > INT32_MAX || !flags.SetCount(static_cast<std::int32_t>(at + total))) return;
      // The scratch buffer may hold old bytes, so each new block is zeroed before its edges are
      // marked.
      for (std::int64_t k = at; k < at + total; ++k) flags[static_cast<std::int32_t>(k)] = 0;
      start[t.elemI] = static_cast<std::int32_t>(at);
    }
    flags[start[t.elemI] + static_cast<std::int32_t>(edgesBefore(e, t.loopI)) + t.edgI] = 1;
  }
  DynamicArray<std::uint8_t> segFlags;
  for (std::int32_t i = 0; i < n; ++i) {
    if (start[i] < 0) continue;
    // The original goes in any case; for a curve, the runs between the flagged edges are then
    // appended as new elements in its place.
    GetSourceElements().Add(i);
    const Element& e = *source.elements[i];
    if (e.GetTypeId() >= kTypeTriangle) continue;  // a surface goes whole
    const std::int32_t total = static_cast<std::int32_t>(edgesBefore(e, e.LoopCount()));
    if (!segFlags.SetCount(total)) continue;
    for (std::int32_t k = 0; k < total; ++k) segFlags[k] = flags[start[i] + k];
    Container<BaseCurve>* pieces = static_cast<const BaseCurve&>(e).DeleteSegments(this, segFlags, nullptr);
    if (pieces == nullptr) continue;
    for (std::int32_t k = 0; k < pieces->GetCount(); ++k) {
      BaseCurve* piece = pieces->Take(k);
      if (piece == nullptr) continue;
      MakeRefsPlain(*piece);
      if (!elements.Append(piece)) delete piece;
    }
    delete pieces;
  }
}

void DeleteNurbs<double>::RemovePoints(const Nurbs& source, const DynamicArray<std::int32_t>& list) {
  const std::int32_t np = source.points.GetCount();
  ScratchHold<std::uint8_t> hold = TakeScratch<std::uint8_t>();
  DynamicArray<std::uint8_t>& mask = hold->buffer;
  if (!mask.SetCount(np)) return;
  const bool all = list.GetCount() == 0;
  for (std::uint8_t& m : mask) m = all ? 1 : 0;
  for (std::int32_t i : list)
    if (i >= 0 && i < np) mask[i] = 1;
  for (std::int32_t i = 0; i < source.elements.GetCount(); ++i) {
    const Element* e = source.elements[i];
    if (e == nullptr) continue;
    bool hit = false;
    GridPntTopo at;
    // The default position is tested before the first step, so an element with a single point is
    // checked too. The walk stops at the first masked point.
    do {
      const std::int32_t p = e->GetPointIndex(at);
      hit = p >= 0 && p < np && mask[p] != 0;
    } while (!hit && e->NextPoint(at));
    if (!hit) continue;
    GetSourceElements().Add(i);
    // A null answer means nothing is left to keep, and the element goes without a replacement.
    if (Element* rest = e->NewWithoutPoints(this, mask)) {
      MakeRefsPlain(*rest);
      if (!elements.Append(rest)) delete rest;
    }
  }
  // The removed points are the listed ones, every point for an empty list,
  // so that no point of the selection survives as a loose point.
  DynamicArray<std::int32_t>& removed = GetSourcePoints();
  for (std::int32_t i = 0; i < np; ++i)
    if (mask[i] != 0) removed.Add(i, np);
}
