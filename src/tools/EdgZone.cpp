/*
 * Edits a list of edge records by giving the edges of the model consecutive numbers, so that
 * per-edge flags fit in a flat array. Invert, Grow and Shrink each build an EdgeNumbers, set flags
 * from the list and then add or remove records by flag; SelectConnected flags whole elements
 * instead. A record naming no edge of the model gets the number -1 and is left out of the flags.
 * The numbering keeps a reference to the model and a copy of its loop layout, so it is built anew
 * for each operation and must not outlive a change to the model.
 */
#include "tools/EdgZone.h"

#include "element/BaseCurve.h"
#include "element/EventPick.h"
#include "element/Nurbs.h"

namespace {

// The edges of a model numbered consecutively, element by element and loop
// by loop; an element's edge count is the sum over its loops.
class EdgeNumbers {
 public:
  // Works in two passes: the first counts loops to size the arrays, the second fills in running
  // sums. The ok flag is set at the very end, so an early return for size or memory leaves the
  // numbering marked unusable.
  explicit EdgeNumbers(const Nurbs& model) : model(model) {
    const std::int32_t m = model.elements.GetCount();
    std::int64_t loops = 0;
    for (std::int32_t e = 0; e < m; ++e)
      if (const Element* el = model.elements[e]) loops += el->LoopCount() > 0 ? el->LoopCount() : 0;
    if (loops > INT32_MAX || !firstLoop.SetCount(m + 1) ||
        !loopBase.SetCount(static_cast<std::int32_t>(loops)))
      return;
    // With element 0 having loops of 4 and 3 edges and element 1 one loop of 2, firstLoop becomes
    // 0, 2, 3, loopBase becomes 0, 4, 7 and the total is 9.
    std::int64_t number = 0;
    std::int32_t loop = 0;
    for (std::int32_t e = 0; e < m; ++e) {
      firstLoop[e] = loop;
      const Element* el = model.elements[e];
      const std::int32_t nl = el != nullptr && el->LoopCount() > 0 ? el->LoopCount() : 0;
      for (std::int32_t l = 0; l < nl; ++l) {
        loopBase[loop++] = static_cast<std::int32_t>(number);
        const std::int32_t k = el->EdgeCount(l);
        number += k > 0 ? k : 0;
        // The sum is kept in 64 bits and checked after each loop, so the narrowing casts never see
        // a value above INT32_MAX.
        if (number > INT32_MAX) return;
      }
    }
    firstLoop[m] = loop;
    total = static_cast<std::int32_t>(number);
    ok = true;
  }

  bool IsOk() const { return ok; }
  std::int32_t Total() const { return total; }
  // The number of an edge of the model, -1 for a record naming none.
  std::int32_t Of(const EdgTopo& edge) const {
    const std::int32_t m = model.elements.GetCount();
    if (edge.elemI < 0 || edge.elemI >= m) return -1;
    const Element* el = model.elements[edge.elemI];
    if (el == nullptr) return -1;
    const std::int32_t nl = firstLoop[edge.elemI + 1] - firstLoop[edge.elemI];
    if (edge.loopI < 0 || edge.loopI >= nl) return -1;
    if (edge.edgI < 0 || edge.edgI >= el->EdgeCount(edge.loopI)) return -1;
    // In the constructor's example, edge (0, 1, 2) gives loopBase[1] + 2 = 6.
    return loopBase[firstLoop[edge.elemI] + edge.loopI] + edge.edgI;
  }
  // Calls visit(edge, number) for every edge of element e in number order.
  template <class Visit>
  void ForEachEdge(std::int32_t e, Visit visit) const {
    const Element* el = model.elements[e];
    if (el == nullptr) return;
    const std::int32_t nl = firstLoop[e + 1] - firstLoop[e];
    for (std::int32_t l = 0; l < nl; ++l)
      for (std::int32_t k = 0; k < el->EdgeCount(l); ++k)
        visit(EdgTopo{e, l, k}, loopBase[firstLoop[e] + l] + k);
  }
  // Edge count of element e.
  std::int32_t CountOf(std::int32_t e) const {
    if (firstLoop[e + 1] == firstLoop[e]) return 0;
    // The next loop's first number ends this element's range, even when elements without loops lie
    // between. In the example element 0 has 7 - 0 = 7 edges; the last element has no next loop and
    // uses the total, 9 - 7 = 2.
    const std::int32_t next =
        firstLoop[e + 1] < loopBase.GetCount() ? loopBase[firstLoop[e + 1]] : total;
    return next - loopBase[firstLoop[e]];
  }

 private:
  const Nurbs& model;
  // Per element its first entry in loopBase (one more entry at the end).
  DynamicArray<std::int32_t> firstLoop;
  // Per loop the number of its first edge.
  DynamicArray<std::int32_t> loopBase;
  std::int32_t total = 0;
  bool ok = false;
};

// The selected records of the listed edges; the curves then mark, with
// shrink, their leaving segments, else their joining ones. False without
// flags.
bool MarkNeighbours(const Nurbs& model, const EdgeNumbers& numbers,
                    const DynamicArray<EdgTopo>& list, DynamicArray<ElemEdgBool>& flags,
                    bool shrink) {
  if (!numbers.IsOk() || !flags.SetCount(numbers.Total())) return false;
  for (ElemEdgBool& f : flags) f = ElemEdgBool{0, 0};
  for (const EdgTopo& edge : list) {
    const std::int32_t i = numbers.Of(edge);
    if (i >= 0) flags[i].selected = 1;
  }
  const std::int32_t m = model.elements.GetCount();
  for (std::int32_t e = 0; e < m; ++e) {
    const Element* el = model.elements[e];
    if (el == nullptr || el->GetTypeId() != kTypeNurbsCurve) continue;
    const std::int32_t n = el->EdgeCount(0);
    const bool closed = el->IsClosed();
    // An open curve of one segment has no neighbour pair and is skipped before the end rule below,
    // so Shrink keeps that segment. The test also rules out an empty curve, for which n - 1 would
    // be no valid index.
    if (n + (closed ? 1 : 0) <= 1) continue;
    if (!shrink && n < 2) continue;
    const std::int32_t base = numbers.Of(EdgTopo{e, 0, 0});
    if (base < 0) continue;
    // Reads only the selected flags and writes only the change flags, so one call moves the
    // boundary by one segment and never cascades. With segments 1 to 3 of five selected on an open
    // curve, Grow marks 0 and 4, while Shrink marks 1 and 3.
    auto pair = [&](std::int32_t a, std::int32_t b) {
      ElemEdgBool& fa = flags[base + a];
      ElemEdgBool& fb = flags[base + b];
      if (fa.selected == fb.selected) return;
      // Shrink marks the selected one, Grow the other.
      ((fa.selected != 0) == shrink ? fa : fb).change = 1;
    };
    for (std::int32_t k = 1; k < n; ++k) pair(k - 1, k);
    // On a closed curve the last and first segments are neighbours; if all are selected, no pair
    // differs and Shrink removes nothing.
    if (closed) pair(n - 1, 0);
    if (shrink && !closed) {
      if (flags[base].selected != 0) flags[base].change = 1;
      if (flags[base + n - 1].selected != 0) flags[base + n - 1].change = 1;
    }
  }
  return true;
}

}  // namespace

bool EdgZone::ItemOf(const EventPick& pick, EdgTopo& out) const {
  const GeomPick* g = pick.GetGeomPick();
  if (g == nullptr || !g->IsEdge()) return false;
  // A curve has a single run of segments, so its loop is set to 0 whatever the pick carries.
  out = EdgTopo{g->GetElementIndex(), g->IsCurPick() ? 0 : g->GetLoopIndex(), g->GetEdgeIndex()};
  return out.elemI >= 0 && out.loopI >= 0 && out.edgI >= 0;
}

void EdgZone::Invert() {
  const Nurbs* model = GetModel();
  if (model == nullptr) return;
  const EdgeNumbers numbers(*model);
  if (!numbers.IsOk()) return;
  DynamicArray<std::uint8_t> flags(numbers.Total());
  // A failed allocation shows as a differing count.
  if (flags.GetCount() != numbers.Total()) return;
  for (std::uint8_t& f : flags) f = 0;
  std::int32_t held = 0;
  for (const EdgTopo& edge : items.array) {
    const std::int32_t i = numbers.Of(edge);
    // Duplicates count once, so the reserve below is exact: with 9 edges and a list naming edge 6
    // twice and edge 0 once, held is 2 and 7 are added.
    if (i >= 0 && flags[i] == 0) flags[i] = 1, ++held;
  }
  // The flags now carry the old selection, so the list can be emptied and refilled. Records naming
  // no edge of the model go with it.
  items.array.Clear();
  if (!Reserve(items.array, numbers.Total() - held)) return;
  for (std::int32_t e = 0; e < model->elements.GetCount(); ++e)
    numbers.ForEachEdge(e, [&](const EdgTopo& edge, std::int32_t i) {
      if (flags[i] == 0) items.array.Add(edge);
    });
}

void EdgZone::SelectConnected() {
  const Nurbs* model = GetModel();
  if (model == nullptr) return;
  const EdgeNumbers numbers(*model);
  const std::int32_t m = model->elements.GetCount();
  DynamicArray<std::uint8_t> touched(m);
  if (!numbers.IsOk() || touched.GetCount() != m) return;
  for (std::uint8_t& f : touched) f = 0;
  DynamicArray<EdgTopo> kept;
  for (const EdgTopo& edge : items.array) {
    if (numbers.Of(edge) >= 0)
      touched[edge.elemI] = 1;
    else
      kept.Add(edge);  // names no edge of the model: stays in the list
  }
  std::int64_t total = kept.GetCount();
  for (std::int32_t e = 0; e < m; ++e)
    if (touched[e] != 0) total += numbers.CountOf(e);
  // The result is built aside, so a failed reserve leaves the present list as it was. Each touched
  // element is written once, which also removes duplicates among its edges.
  DynamicArray<EdgTopo> out;
  if (!Reserve(out, total)) return;
  for (const EdgTopo& edge : kept) out.Add(edge);
  for (std::int32_t e = 0; e < m; ++e)
    if (touched[e] != 0)
      numbers.ForEachEdge(e, [&](const EdgTopo& edge, std::int32_t) { out.Add(edge); });
  items.array.Assign(out);
}

void EdgZone::Grow() {
  const Nurbs* model = GetModel();
  if (model == nullptr || items.array.GetCount() == 0 || model->elements.GetCount() == 0) return;
  const EdgeNumbers numbers(*model);
  DynamicArray<ElemEdgBool> flags;
  if (!MarkNeighbours(*model, numbers, items.array, flags, false)) return;
  std::int64_t added = 0;
  // Each change flag is 0 or 1, so the sum is the number of edges to append. Only unselected edges
  // are marked, so no duplicate arises.
  for (const ElemEdgBool& f : flags) added += f.change;
  if (!Reserve(items.array, std::int64_t{items.array.GetCount()} + added)) return;
  for (std::int32_t e = 0; e < model->elements.GetCount(); ++e)
    numbers.ForEachEdge(e, [&](const EdgTopo& edge, std::int32_t i) {
      if (flags[i].change != 0) items.array.Add(edge);
    });
}

void EdgZone::Shrink() {
  const Nurbs* model = GetModel();
  if (model == nullptr) return;
  const EdgeNumbers numbers(*model);
  DynamicArray<ElemEdgBool> flags;
  if (!MarkNeighbours(*model, numbers, items.array, flags, true)) return;
  RemoveMarked(items.array, [&](const EdgTopo& edge) {
    const std::int32_t i = numbers.Of(edge);
    // Records without a number stay in the list, and the test keeps -1 from being used as an
    // index.
    return i >= 0 && flags[i].change != 0;
  });
}

bool EdgZone::CollectPoints(VectorArray<Vec3<double>>& out) const {
  const ZoneOwner* owner = GetOwner();
  const Nurbs* model = owner != nullptr ? const_cast<ZoneOwner*>(owner)->GetBoundModel() : nullptr;
  if (model == nullptr) return false;
  const EdgeNumbers numbers(*model);
  if (!numbers.IsOk()) return false;
  // Starts from the points already in out, since the new ones are appended.
  std::int64_t count = out.GetCount();
  for (const EdgTopo& edge : items.array)
    if (numbers.Of(edge) >= 0) count += model->elements[edge.elemI]->EdgePointCount(edge);
  if (!Reserve(out, count)) return false;
  for (const EdgTopo& edge : items.array) {
    // Must skip the same records as the counting pass, or the reserved size would not match. A
    // valid number also guarantees that the element is not null.
    if (numbers.Of(edge) < 0) continue;
    const Element* el = model->elements[edge.elemI];
    const std::int32_t n = el->EdgePointCount(edge);
    for (std::int32_t k = 0; k < n; ++k) {
      Vec3<double> p{0, 0, 0};
      el->GetPointPos(p, EdgePointTopo(edge, k));
      out.Add(p);
    }
  }
  return true;
}
