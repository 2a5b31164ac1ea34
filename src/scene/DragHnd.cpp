/*
 * Gathers what a drag takes hold of from the event's snap candidates and draws it until the drag
 * moves. The edit mode decides what is gathered: whole objects for 0, elements for 1, edges for 2,
 * points for 3. Object links and cloned picks are kept in the handle's own lists, and one pick
 * becomes the grab that gives the start position. Draw reads the same lists to highlight the parts
 * that will move.
 */
#include "scene/DragHnd.h"

#include "element/Element.h"
#include "element/EventSnaps.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "geom/BKnot.h"
#include "geom/Seg3.h"
#include "scene/Wraps.h"

namespace {

// Highlight style and colour of what a drag takes; the markers' size codes.
constexpr int kHighlight = 1;
constexpr int kParamMarker = 2;
constexpr int kPointMarker = 4;

const Element* PickedElement(const EventPick& pick) {
  const GeomPick* g = pick.GetGeomPick();
  const Nurbs* model = pick.GetNurbs().Get();
  if (g == nullptr || model == nullptr) return nullptr;
  const std::int32_t i = g->GetElementIndex();
  if (i < 0 || i >= model->elements.GetCount()) return nullptr;
  return model->elements[i];
}

const Seg3<double>* PickedSeg(const EventPick& pick) {
  const GeomPick* g = pick.GetGeomPick();
  const Nurbs* model = pick.GetNurbs().Get();
  return g != nullptr && model != nullptr ? PickedEdgeSeg(*model, *g) : nullptr;
}

void DrawModel(const Nurbs& model, Vpt<double>& vpt) {
  for (const Element* e : model.elements)
    if (e != nullptr) e->Draw(vpt, kHighlight, nullptr);
}

// Clones into list, which owns them; false when it cannot take one.
void AddClone(Container<EventPick>& list, const EventPick& pick) {
  EventPick* c = pick.Clone();
  if (c != nullptr && !list.Append(c)) delete c;
}

}  // namespace

DragHnd<double>::DragHnd(Event<double>& event, std::int32_t editMode, bool collect) {
  EventSnaps<double>* snaps = event.snaps.Get();
  if (collect && snaps != nullptr) {
    for (const PickHandle* held : snaps->candidates) {
      const EventPick* pick = held != nullptr ? held->Get() : nullptr;
      if (pick == nullptr) continue;
      const WrapLink wrap = pick->GetWrap();
      Wrap<double>* w = wrap.Get();
      if (w == nullptr || !w->IsAlive()) continue;
      if (editMode == 0) {
        // One object can give several candidates, but it must enter the list once.
        bool known = false;
        for (const WrapLink* l : wraps)
          if (l != nullptr && l->Get() == w) known = true;
        if (!known) {
          auto* l = new WrapLink(wrap);
          if (!wraps.Append(l)) delete l;
        }
        continue;
      }
      if (editMode < 1 || editMode > 3) continue;
      const GeomPick* g = pick->GetGeomPick();
      if (w->selectionList.Get() == nullptr || g == nullptr) continue;
      if (editMode == 1) {
        if (w->GetFocusNurbs() != nullptr && g->IsElementPick()) AddClone(elementPicks, *pick);
      } else if (editMode == 2) {
        if (g->IsEdge()) AddClone(edgePicks, *pick);
      } else if (g->IsEdgePoint()) {
        AddClone(pointPicks, *pick);
      } else if (g->IsEdge()) {
        AddClone(onEdgePicks, *pick);
      }
    }
    // Model points win over points on edges.
    if (pointPicks.GetCount() > 0) onEdgePicks.Clear();
    // A mode fills one kind of list, and mode 3 is down to one after the line above, so the first
    // list with content is the right one. Its first pick becomes the grab.
    for (Container<EventPick>* list : {&elementPicks, &edgePicks, &pointPicks, &onEdgePicks})
      if (editMode >= 1 && editMode <= 3 && list->GetCount() > 0) {
        grab = SSlave<EventPick>((*list)[0]->GetLink());
        break;
      }
  }
  // Reached in mode 0, which collects objects but no picks, when nothing was collected, or when
  // collecting was off. The event's best snap then gives the position.
  if (grab.Get() == nullptr && snaps != nullptr) {
    const PickHandle best = snaps->Best();
    if (best.Get() != nullptr) grab = best;
  }
  if (const EventPick* g = grab.Get()) {
    position = g->pos;
    startPosition = g->pos;
  }
}

DragHnd<double>::~DragHnd() {
  pointPicks.Clear();
  onEdgePicks.Clear();
  edgePicks.Clear();
  elementPicks.Clear();
  wraps.Clear();
  grab.Release();
}

// Finds the control point to mark for a drag at t from the weighted basis values there. Degree 2
// takes the middle point of the span, degree 3 the stronger of the two inner ones, and degree 1
// the stronger end. For a one-span cubic with equal weights at t = 0.25 the inner values are about
// 0.42 and 0.14, so g is 1 and, with span 3, the answer is point 1.
std::int32_t DragHnd<double>::MostMovedPoint(const Seg3<double>& seg, double t) {
  BKnot<double> knots;
  seg.GetKnotVector(knots);
  const int d = knots.degree;
  // The basis routine knows degrees up to 3.
  if (d < 0 || d > 3 || knots.GetCount() < 2 * d + 2) return -1;
  const int span = knots.FindSpan(t);
  double n[4] = {0, 0, 0, 0};
  BKnot<double>::BasisFuns(n, span, knots, t);
  double r[4] = {0, 0, 0, 0}, sum = 0;
  for (int j = 0; j <= d; ++j) {
    r[j] = n[j] * seg.GetWeight(span - d + j);
    sum += r[j];
  }
  if (sum != 0)
    for (double& v : r) v /= sum;
  int g;
  if (d == 2)
    g = 1;
  else if (d == 3)
    g = r[1] > r[2] ? 1 : 2;
  else
    g = r[0] <= r[1] ? 1 : 0;
  return span - d + g;
}

bool DragHnd<double>::Draw(Vpt<double>& vpt, int colour) {
  if (visible == 0) return false;
  vpt.DrawPoint3D(position, 3, colour);
  // The highlights show where the parts were taken, so once the drag has moved only the position
  // marker is drawn.
  if (HasMoved()) return true;
  for (const WrapLink* l : wraps) {
    Wrap<double>* w = l != nullptr ? l->Get() : nullptr;
    if (w == nullptr) continue;
    NurbsLink model;
    if (const Nurbs* n = w->GetWorldNurbs(model).Get()) DrawModel(*n, vpt);
  }
  for (const EventPick* p : elementPicks)
    if (const Element* e = p != nullptr ? PickedElement(*p) : nullptr)
      e->Draw(vpt, kHighlight, nullptr);
  for (const EventPick* p : edgePicks)
    if (const Seg3<double>* s = p != nullptr ? PickedSeg(*p) : nullptr)
      s->Draw(vpt, kHighlight, nullptr, nullptr);
  for (const EventPick* p : onEdgePicks) {
    const Seg3<double>* s = p != nullptr ? PickedSeg(*p) : nullptr;
    if (s == nullptr) continue;
    s->Draw(vpt, kHighlight, nullptr, nullptr);
    const double t = p->GetGeomPick()->GetParam();
    Vec3<double> at;
    if (s->PointAt(at, t) != nullptr) vpt.DrawPoint3D(at, kParamMarker, kHighlight);
    const std::int32_t i = MostMovedPoint(*s, t);
    // The lower bound also catches the -1 that MostMovedPoint answers for a knot vector it cannot
    // handle.
    if (i >= 0 && i < s->GetPointCount())
      vpt.DrawPoint3D(s->GetPoint(i)->Pos(), kPointMarker, kHighlight);
  }
  for (const EventPick* p : pointPicks) {
    const Seg3<double>* s = p != nullptr ? PickedSeg(*p) : nullptr;
    if (s == nullptr) continue;
    const std::int32_t i = p->GetGeomPick()->GetEdgePointIndex();
    if (i >= 0 && i < s->GetPointCount())
      vpt.DrawPoint3D(s->GetPoint(i)->Pos(), kPointMarker, kHighlight);
  }
  return true;
}
