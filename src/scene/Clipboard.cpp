/*
 * Copies, cuts and deletes the selected elements, edges or points of wrapped models, and pastes
 * the stored pieces into another model. Each copied object becomes one item holding a small model
 * and the frame it came from, and all items share one content level. Pasting maps each item from
 * its own frame into the target's, merges it behind a copy of the target's model and selects what
 * was added.
 */
#include "scene/Clipboard.h"

#include "cell/ClassRegistry.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "model/CloneWrapNurbs.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "scene/DeleteNurbs.h"
#include "scene/Wraps.h"

void Clipboard::Empty() {
  // -1 means no level yet; the next NewItem sets it.
  contentMode = -1;
  items.Clear();
}

const Cell* Clipboard::SelectionOf(const NurbsCache& cache, std::int32_t level) {
  switch (level) {
    case 0:
      return &cache.elementSelection;
    case 1:
      return &cache.edgeSelection;
    case 2:
      return &cache.pointSelection;
    default:
      return nullptr;
  }
}

std::int32_t Clipboard::SelectionCount(const NurbsCache& cache, std::int32_t level) {
  switch (level) {
    case 0:
      return cache.elementSelection.array.GetCount();
    case 1:
      return cache.edgeSelection.array.GetCount();
    case 2:
      return cache.pointSelection.array.GetCount();
    default:
      return 0;
  }
}

bool Clipboard::WriteSelection(bool& changed, Wraps& list, std::int32_t level,
                               std::int32_t operation) {
  const bool copies = operation == kCopy || operation == kCut;
  // Nothing selected anywhere: a copy would only empty the clipboard and a
  // cut would remove every object's whole model.
  if (copies && list.flag == 0) return false;
  // Comes after the check above, so a refused copy keeps the old content. A plain delete never
  // touches the clipboard.
  if (copies) Empty();
  switch (level) {
    case 0:
      return WriteElements(changed, list, operation);
    case 1:
      return WriteEdges(changed, list, operation);
    case 2:
      return WritePoints(changed, list, operation);
    default:
      return false;
  }
}

namespace {

// The per-level step: the wraps' selections copied and, for delete and cut,
// removed from their models.
bool WriteLevel(Clipboard& clip, bool& changed, Wraps& list, std::int32_t level,
                std::int32_t operation) {
  // Becomes true as soon as one editable object qualifies, even if it has no model; changed is
  // raised only when a model is replaced.
  bool result = false;
  const std::int32_t n = list.Count();
  for (std::int32_t i = 0; i < n; ++i) {
    WrapLink link;
    if (!list.GetLink(link, i)) continue;
    Wrap<double>* wrap = link.Get();
    if (wrap == nullptr || wrap->kind != Wrap<double>::kPlainNurbs) continue;
    NObj* obj = wrap->GetNObjForEdit();
    if (obj == nullptr) continue;
    NurbsCache& cache = obj->cache;
    const Cell* selection = Clipboard::SelectionOf(cache, level);
    if (selection == nullptr) continue;
    // Objects without a selection are skipped only while list.flag says that something is
    // selected. With the flag at zero, a delete goes on to every object with its empty selection.
    if (Clipboard::SelectionCount(cache, level) == 0 && list.flag != 0) continue;
    result = true;
    Nurbs* model = cache.model.Get();
    if (model == nullptr) continue;
    // For a cut, copying must come before the removal below, which replaces the model that the
    // pieces are taken from. The wrap count n is the list's growth step, giving room for one item
    // per wrap.
    if (operation == Clipboard::kCopy || operation == Clipboard::kCut) {
      const CSys<double> frame = wrap->GetCSys();
      if (level == 0)
        clip.AddElementItem(*model, cache.elementSelection.array, frame, n);
      else if (level == 1)
        clip.AddEdgeItem(*model, cache.edgeSelection.array, frame, n);
      else
        clip.AddPointItem(*model, cache.pointSelection.array, frame, n);
    }
    if (operation == Clipboard::kDelete || operation == Clipboard::kCut) {
      // The operation gets its own clone of the selection, as the original belongs to the object's
      // cache.
      DeleteNurbs<double> op(*model, CloneCell(selection));
      op.Rebuild();
      wrap->SetNurbs(CloneWrapNurbs(op), nullptr, nullptr, true);
      changed = true;
    }
  }
  return result;
}

}  // namespace

bool Clipboard::WriteElements(bool& changed, Wraps& list, std::int32_t operation) {
  return WriteLevel(*this, changed, list, 0, operation);
}

bool Clipboard::WriteEdges(bool& changed, Wraps& list, std::int32_t operation) {
  return WriteLevel(*this, changed, list, 1, operation);
}

bool Clipboard::WritePoints(bool& changed, Wraps& list, std::int32_t operation) {
  return WriteLevel(*this, changed, list, 2, operation);
}

// The first item fixes the level and later ones must match: once elements are stored at level 0, a
// request for level 2 returns null and adds nothing. The item comes back with an empty model for
// the caller to fill, and is deleted here if the list does not take it.
ClipboardItem* Clipboard::NewItem(std::int32_t mode, const CSys<double>& frame, std::int32_t step) {
  if (contentMode == -1) contentMode = mode;
  if (contentMode != mode) return nullptr;
  auto* item = new ClipboardItem;
  item->model.Set(new Nurbs);
  item->frame = frame;
  if (!items.Add(item, step)) {
    delete item;
    return nullptr;
  }
  return item;
}

void Clipboard::AddElementItem(const Nurbs& source, const DynamicArray<std::int32_t>& list,
                               const CSys<double>& frame, std::int32_t step) {
  if (ClipboardItem* item = NewItem(0, frame, step))
    item->model.Get()->AddCopiesOfElements(source, &list, nullptr);
}

void Clipboard::AddEdgeItem(const Nurbs& source, const DynamicArray<EdgTopo>& list,
                            const CSys<double>& frame, std::int32_t step) {
  // The edges are stored as extracted curves, which is why MergeItems pastes this level as
  // elements.
  if (ClipboardItem* item = NewItem(1, frame, step))
    ExtractEdgeCurves(*item->model.Get(), source, list, nullptr);
}

void Clipboard::AddPointItem(const Nurbs& source, const DynamicArray<std::int32_t>& list,
                             const CSys<double>& frame, std::int32_t step) {
  if (ClipboardItem* item = NewItem(2, frame, step))
    item->model.Get()->AppendPointCopies(source, &list, nullptr);
}

// Items whose model has neither elements nor points do not count, so the list can be non-empty
// while there is nothing to paste.
bool Clipboard::HasContent() const {
  for (const ClipboardItem* item : items) {
    const Nurbs* m = item != nullptr ? item->model.Get() : nullptr;
    if (m != nullptr && (m->elements.GetCount() > 0 || m->points.GetCount() > 0)) return true;
  }
  return false;
}

bool Clipboard::PasteInto(bool& changed, Wrap<double>& target) {
  if (!HasContent()) return false;
  if (!target.IsAlive() || target.kind != Wrap<double>::kPlainNurbs) return false;
  const NObj* obj = target.GetNObj();
  if (obj == nullptr) return false;
  // Stands in for the target when it has no model, so the paste then yields just the copied
  // pieces.
  const Nurbs empty;
  const Nurbs* model = obj->cache.model.Get();
  Nurbs* merged = nullptr;
  Cell* selection = nullptr;
  if (!MergeItems(merged, selection, model != nullptr ? *model : empty, target.GetCSys()))
    return false;
  // The merged model is handed over, but the selection remains ours and is deleted after the call.
  target.SetNurbs(merged, selection, nullptr, true);
  delete selection;
  changed = true;
  return true;
}

namespace {

// The comparison is exact: frames that differ only by rounding count as different and are mapped.
bool SameFrame(const CSys<double>& a, const CSys<double>& b) {
  return a.xAxis == b.xAxis && a.yAxis == b.yAxis && a.zAxis == b.zAxis && a.origin == b.origin;
}

}  // namespace

// Builds a new model and leaves the target unchanged. On failure both outputs are null; every
// failing return comes before the allocation, so there is nothing to free.
bool Clipboard::MergeItems(Nurbs*& model, Cell*& selection, const Nurbs& target,
                           const CSys<double>& targetFrame) const {
  model = nullptr;
  selection = nullptr;
  if (contentMode < 0 || contentMode > 2) return false;
  // The world-to-target map, made once and only when some frame differs.
  CSys<double> toTarget;
  bool inverted = false;
  for (const ClipboardItem* item : items) {
    if (item == nullptr || SameFrame(item->frame, targetFrame)) continue;
    if (!ReciprocalAxes(targetFrame, toTarget)) return false;
    inverted = true;
    break;
  }
  auto* out = new Nurbs;
  out->CopyFrom(target);
  // Copies are appended, so everything from these counts on is new. If the target has 5 elements
  // and 3 are added, the new selection covers 5, 6 and 7.
  const std::int32_t elements0 = out->elements.GetCount();
  const std::int32_t points0 = out->points.GetCount();
  for (const ClipboardItem* item : items) {
    const Nurbs* m = item != nullptr ? item->model.Get() : nullptr;
    if (m == nullptr || (m->elements.GetCount() == 0 && m->points.GetCount() == 0)) continue;
    CSys<double> map;
    const bool same = !inverted || SameFrame(item->frame, targetFrame);
    // Goes from the item's frame to world and on into the target's, so a piece keeps its place in
    // space. Equal frames pass no map at all.
    if (!same) map = ChainFrames(item->frame, toTarget);
    if (contentMode == 2)
      out->AppendPointCopies(*m, nullptr, same ? nullptr : &map);
    else
      out->AddCopiesOfElements(*m, nullptr, same ? nullptr : &map);
  }
  // The copies leave the incidence behind the new elements.
  out->BuildPointTopology();
  if (contentMode == 2) {
    auto* cell = new DArPntICell;
    for (std::int32_t i = points0; i < out->points.GetCount(); ++i) cell->array.Add(i);
    selection = cell;
  } else {
    DynamicArray<std::int32_t> added;
    for (std::int32_t i = elements0; i < out->elements.GetCount(); ++i) added.Add(i);
    if (contentMode == 0) {
      auto* cell = new DArElemICell;
      cell->array.Assign(added);
      selection = cell;
    } else {
      auto* cell = new DArEtpCell;
      // Edge content selects the edges of the added curves, so the selection after a paste matches
      // the level that was copied.
      out->CollectElemEdgTopo(cell->array, nullptr, added);
      selection = cell;
    }
  }
  model = out;
  return true;
}
