/*
 * Makes a drag handle from the snapped event on hover, keeps it while it is dragged, and turns its
 * picks into selection cells, one object at a time. The dragHnd member owns the handle, and the
 * base tool's handle member is only a link to it, so both are set together in OnMove. Whether
 * picks are collected is settled when the handle is made; a later change of the touch option or
 * the selection counts from the next handle on. The base class sees moves and releases first,
 * which gives the buttons precedence.
 */
#include "tools/DragTool.h"

#include "base/Sort.h"
#include "cell/BTag.h"
#include "cell/ClassRegistry.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArEtpTDCell.h"
#include "cell/DArPntICell.h"
#include "cell/PntTopo.h"
#include "cell/TagInt.h"
#include "element/Element.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "scene/BScene.h"
#include "scene/BUcs.h"
#include "scene/UcsConstr.h"

namespace {

// Ascending, each value once.
template <class T>
void SortUnique(DynamicArray<T>& a) {
  const std::int32_t n = a.GetCount();
  // The rest needs at least one entry: the range would otherwise end at -1, and the first value is
  // kept unconditionally.
  if (n < 2) return;
  SortRange(a.GetItems(), 0, n - 1);
  std::int32_t kept = 1;
  // The array is sorted, so an entry not greater than the last kept one is a duplicate. For
  // example 5, 2, 5, 3 is sorted to 2, 3, 5, 5 and cut to 2, 3, 5.
  for (std::int32_t i = 1; i < n; ++i)
    if (SortOrder<T>::Less(a[kept - 1], a[i])) a[kept++] = a[i];
  a.SetCount(kept);
}

// The picked geometry of a pick on wrap; null for a pick elsewhere or
// without a record.
const GeomPick* OnWrap(const EventPick* pick, const Wrap<double>& wrap) {
  if (pick == nullptr || pick->GetWrap().Get() != &wrap) return nullptr;
  return pick->GetGeomPick();
}

EdgTopo EdgeOf(const GeomPick& g) {
  return EdgTopo{g.GetElementIndex(), g.GetLoopIndex(), g.GetEdgeIndex()};
}

// The model point index the pick's point reference names in model; -1 for
// an element outside the model.
std::int32_t ModelPointOf(const GeomPick& g, const Nurbs& model) {
  const std::int32_t e = g.GetElementIndex();
  // An empty element slot counts as outside the model, just like an index out of range.
  if (e < 0 || e >= model.elements.GetCount() || model.elements[e] == nullptr) return -1;
  PntTopo at;
  at.elemI = e;
  at.loopI = g.GetLoopIndex();
  at.edgI = g.GetEdgeIndex();
  at.pntI = g.GetEdgePointIndex();
  return model.elements[e]->GetPointIndex(at);
}

// The cell when it holds entries, else null (the cell deleted).
template <class C>
Cell* KeptIfFilled(C* cell) {
  if (cell->array.GetCount() > 0) return cell;
  delete cell;
  return nullptr;
}

}  // namespace

// The holder deletes the drag handle first; the handle link then reads empty.
DragTool<double>::~DragTool() {
  dragHnd.Clear();
}

bool DragTool<double>::HasContent() const {
  const DragHnd<double>* h = dragHnd.Get();
  // A handle that hovering has just made is not content yet; it must have moved.
  return h != nullptr && h->HasMoved();
}

bool DragTool<double>::Collects(std::int32_t editMode) const {
  // The touch option is found by position, not by name: the first member of the block in the
  // owner's first member. Reordering either would make this read another option. A gap anywhere on
  // the way means nothing is collected.
  const auto* tag = KindCast<BTag>(GetParent(), BTag::kClassId);
  const HCell* owner = tag != nullptr ? tag->GetOwner() : nullptr;
  if (owner == nullptr || owner->GetMemberCount() == 0) return false;
  const BTag* first = owner->GetMember(0);
  const auto* block =
      KindCast<HCell>(first != nullptr ? first->GetValue() : nullptr, HCell::kClassId);
  if (block == nullptr || block->GetMemberCount() == 0 || block->GetMember(0) == nullptr)
    return false;
  const bool touch = GetTagInt(*block->GetMember(0)) != 0;
  // DragSelectionOwner is a plain interface and not a cell class, so dynamic_cast is used here in
  // place of KindCast.
  const auto* holder = dynamic_cast<const DragSelectionOwner*>(owner);
  const bool free = holder == nullptr || !holder->HoldsSelection(editMode);
  return touch && free;
}

std::int32_t DragTool<double>::OnMove(Scene<double>& scene) {
  const std::int32_t r = HndTool<double>::OnMove(scene);
  if (r != 0) return r;
  Event<double>* e = scene.GetEvent();
  BScene* s = AsSnapScene(scene);
  if (e == nullptr || s == nullptr) return 0;
  s->UpdateUcs();
  s->Snap(nullptr, false);
  EventSnaps<double>* snaps = e->snaps.Get();
  if (snaps == nullptr || snaps->Best().Get() == nullptr) return 0;
  const std::int32_t mode = s->GetEditMode();
  // Must come after Snap, since the handle is made from the event and its snaps.
  auto* made = new DragHnd<double>(*e, mode, Collects(mode));
  dragHnd.Set(made);
  Ucs<double>* u = ucs.Get();
  // No plane, or a plane without a type tag, counts as type 0 and gives no constraint. The class
  // check below is what permits the static_cast to BUcs.
  const std::int32_t type =
      u != nullptr && u->UcsTypeTag() != nullptr ? GetTagInt(*u->UcsTypeTag()) : 0;
  if (type >= 1 && type <= 3 && ClassRegistry::IsKindOf(u->ClassId(), BUcs::kClassId))
    made->constraint.Set(new UcsConstr<double>(static_cast<BUcs*>(u)));
  handle = SSlave<PosHnd<double>>(made->GetPickLink());
  return 0;
}

std::int32_t DragTool<double>::OnRelease(Scene<double>& scene) {
  // Read before the base handles the release, because that call may reset the pressed button.
  const bool held = buttons.pressed != 0;
  const std::int32_t r = HndTool<double>::OnRelease(scene);
  if (!held) dragHnd.Clear();
  return held ? r : 0;
}

void DragTool<double>::GetHandles(HndList& list) {
  HndTool<double>::GetHandles(list);
  if (DragHnd<double>* h = dragHnd.Get()) list.Add(h);
}

Cell* DragTool<double>::GetPickedSelection(Wrap<double>& wrap) {
  const DragHnd<double>* h = dragHnd.Get();
  if (h == nullptr || !wrap.IsAlive()) return nullptr;
  // The first filled list decides for all objects: if it has no pick on this wrap the answer is
  // null, and the later lists are not tried.
  if (h->elementPicks.GetCount() > 0) {
    auto* out = new DArElemICell;
    for (const EventPick* p : h->elementPicks)
      if (const GeomPick* g = OnWrap(p, wrap)) out->array.Add(g->GetElementIndex());
    SortUnique(out->array);
    return KeptIfFilled(out);
  }
  if (h->edgePicks.GetCount() > 0) {
    auto* out = new DArEtpCell;
    for (const EventPick* p : h->edgePicks)
      if (const GeomPick* g = OnWrap(p, wrap)) out->array.Add(EdgeOf(*g));
    SortUnique(out->array);
    return KeptIfFilled(out);
  }
  // Picks along edges outrank points; the point list is used only while there are none.
  if (h->onEdgePicks.GetCount() == 0) {
    if (h->pointPicks.GetCount() == 0) return nullptr;
    auto* out = new DArPntICell;
    const Nurbs* model = wrap.GetFocusNurbs();
    for (const EventPick* p : h->pointPicks) {
      const GeomPick* g = OnWrap(p, wrap);
      // -1 stands for a pick on another wrap, no model or an element outside it; such picks are
      // skipped.
      const std::int32_t i = g != nullptr && model != nullptr ? ModelPointOf(*g, *model) : -1;
      if (i != -1) out->array.Add(i);
    }
    SortUnique(out->array);
    return KeptIfFilled(out);
  }
  // Not sorted or thinned: two picks on one edge at parameters 0.25 and 0.75 stay two records.
  auto* out = new DArEtpTDCell;
  for (const EventPick* p : h->onEdgePicks)
    if (const GeomPick* g = OnWrap(p, wrap)) {
      const EdgTopo edge = EdgeOf(*g);
      out->array.Add(EdgTopoT<double>{edge.elemI, edge.loopI, edge.edgI, g->GetParam()});
    }
  return KeptIfFilled(out);
}
