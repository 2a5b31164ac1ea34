/*
 * Keeps a copy of one wrap's model in world coordinates and turns it into snap picks for an event.
 * SnapSearch calls Update first, which remakes the copy only when its source has changed, then
 * runs the two picking stages and sorts what they find into the snap result's candidate,
 * construction and plane segment lists. AddPivotPick and AddPlaneEdge feed the same snap result,
 * and Draw shows the copy's edges.
 */
#include "scene/NurbsSnapBuff.h"

#include <cmath>

#include "element/Element.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/PickFlags.h"
#include "element/ScreenPick.h"
#include "geom/Seg2.h"
#include "geom/Seg3.h"
#include "geom/Vpt.h"
#include "model/NurbsCache.h"
#include "scene/BEvent.h"
#include "scene/PickRun.h"
#include "scene/SnapSettings.h"
#include "scene/BWrap.h"
#include "scene/WrapNurbsFocusBuff.h"

// Chooses one of three sources: the focus copy, the wrap's own cache, or a conversion of host
// geometry. Each path stores the counter of what it read, which is what lets the next call return
// early.
void NurbsSnapBuff::Update() {
  if (wrap == nullptr) return;
  BWrap& w = *wrap;
  const CSys<double> frame = w.GetCSys();
  const WrapFocusBuff* focus = w.focusBuff.Get();
  if (focus != nullptr && focus->ClassId() == WrapNurbsFocusBuff::kClassId &&
      focus->HasModel()) {
    // The object in focus is read as it was when the focus began.
    const NurbsCache& copy = *focus->GetCache();
    // The counter alone is not enough: a new buffer starts at 0, so a source whose counter is also
    // 0 would pass as already copied.
    if (HasModel() && copy.changeCounter == counter) return;
    worldModel.Set(Nurbs::TransformedCopy(*copy.model.Get(), frame, false));
    counter = copy.changeCounter;
  } else if (w.IsAlive() && (w.kind == Wrap<double>::kParametric ||
                             w.kind == Wrap<double>::kPlainNurbs)) {
    if (HasModel() && w.GetNurbsChangeCount() == counter) return;
    const NurbsCache* cache = w.GetNurbsCache();
    if (cache == nullptr || cache->model.Get() == nullptr) return;
    worldModel.Set(Nurbs::TransformedCopy(*cache->model.Get(), frame, false));
    counter = w.GetNurbsChangeCount();
  } else if (w.kind >= Wrap<double>::kPolygonCache && w.kind <= Wrap<double>::kHostSpline) {
    if (HasModel()) {
      if (w.HasFocusBuff() || w.GetNurbsChangeCount() == counter) return;
      worldModel.Clear();
    }
    // The frame goes into the conversion itself, so no TransformedCopy follows here.
    worldModel.Set(w.ConvertNurbs(&frame));
    counter = w.GetNurbsChangeCount();
  } else {
    return;
  }
  Nurbs* model = worldModel.Get();
  if (counter == 0 || model == nullptr) return;
  // Picking walks the model's references unchecked: a copy that fails the
  // check is not kept.
  if (!model->CheckTopology()) {
    // The counter keeps its new value, but with the model gone the HasModel tests above make the
    // next call build again.
    worldModel.Clear();
    return;
  }
  // Perspective picking tests the spheres of the three-dimensional kind.
  for (Element* e : model->elements)
    if (e != nullptr) e->UpdateBubble(6);
}

namespace {

// How far a perspective hit may lie off the working plane, in units of the
// plane normal's length: the single-precision 1e-5 of the host's checks.
constexpr double kPlaneEdgeSlack = 1e-5;

constexpr std::uint32_t kConstructionAsks =
    kPickTangent | kPickPerpendicular | 0x2000000u;

}  // namespace

void NurbsSnapBuff::SnapSearch(BEvent& event, const std::uint32_t* requested) {
  EventSnaps<double>* snaps = event.snaps.Get();
  if (wrap == nullptr || requested == nullptr || snaps == nullptr) return;
  Update();
  if (!HasModel()) return;
  NurbsLink world;
  wrap->GetWorldNurbs(world);
  const Nurbs* model = world.Get();
  if (model == nullptr) return;
  const std::uint32_t asked = *requested;
  // Kinds the caller did not ask for but the constructions need. With only kPickPerpendicular
  // asked, an edge pick matches extra and not asked, so it goes to the construction list and is
  // never offered as a candidate; with edges asked as well it goes to both.
  std::uint32_t extra = 0;
  if ((asked & kConstructionAsks) != 0) extra |= kPickEdgeMask;
  if ((asked & kPickPerpendicular) != 0) extra |= kPickSurface | kPickPolygon;
  if ((asked & kPickPivot) != 0) AddPivotPick(event, *wrap);

  PickRun run;
  run.model = model;
  run.event = &event;
  run.kinds = asked | extra;
  run.radius = event.GetPixelSize() * ReadSnapSettings().snapPix;
  // The filter must run first, since the second stage reads the candidates it leaves. The -1 lets
  // each stage stay on this thread for short lists and use the hardware threads for longer ones.
  FilterElementsParallel(run, -1);
  PickCandidatesParallel(run, -1);
  // Model points belong to no element, so the stages above miss them; they join the same list and
  // pass through the loop below.
  if ((run.kinds & kPickPointMask) != 0) PickPointsInRegion(model->points, run.picks, event);

  const WrapLink wrapLink(*wrap->GetMaster());
  for (std::int32_t i = 0; i < run.picks.GetCount(); ++i) {
    // Every pick of a run is made by MakeGeomEventPick.
    auto* pick = static_cast<GeomEventPick*>(run.picks.Take(i));
    if (pick == nullptr) continue;
    // Links are set only after the pick has left the run: ReleaseRange deletes leftover picks on
    // several threads and relies on their sharing no linked objects.
    pick->wrap = wrapLink;
    pick->nurbs = world;
    const PickHandle held = EventSnaps<double>::Hold(pick);
    const auto kind = static_cast<std::uint32_t>(pick->flags);
    if ((kind & extra) != 0) snaps->AddConstruction(held);
    if ((kind & asked) != 0) {
      snaps->AddCandidate(held);
      AddPlaneEdge(*snaps, held);
    }
  }
  ReleasePickBuffers(run);
}

// Draws the copy as it stands, without calling Update.
Nurbs* NurbsSnapBuff::Draw(Vpt<double>& vpt) {
  Nurbs* model = worldModel.Get();
  if (model == nullptr) return nullptr;
  DynamicArray<EdgTopo> edges;
  model->CollectEdgTopo(edges, nullptr);
  for (std::int32_t k = 0; k < edges.GetCount(); ++k) {
    const EdgTopo& edge = edges[k];
    if (const Seg3<double>* seg = model->elements[edge.elemI]->GetEdgeSeg(edge))
      seg->DrawStyled(vpt, 8, 0, 13, nullptr, nullptr);
  }
  return model;
}

void AddPivotPick(BEvent& event, BWrap& wrap) {
  EventSnaps<double>* snaps = event.snaps.Get();
  if (snaps == nullptr) return;
  const Vec3<double> p = wrap.GetCSysSwapYZ().origin;
  Vec2<double> s{0, 0};
  ProjectToScreen(event, s, p);
  GeomEventPick* pick = MakeGeomEventPick(event, nullptr, kPickPivot, p, nullptr);
  if (pick == nullptr) return;
  pick->wrap = WrapLink(*wrap.GetMaster());
  wrap.GetWorldNurbs(pick->nurbs);
  const PickHandle held = EventSnaps<double>::Hold(pick);
  if (CheckPickRadius(event, p, s, event.SnapRadius()))
    snaps->AddCandidate(held);
  else
    snaps->AddGuide(held);
}

void AddPlaneEdge(EventSnaps<double>& snaps, const PickHandle& handle) {
  const EventPick* pick = handle.Get();
  if (pick == nullptr || !pick->HasGeomPick()) return;
  const NurbsLink model = pick->GetNurbs();
  const Nurbs* nurbs = model.Get();
  const GeomPick* g = pick->GetGeomPick();
  if (nurbs == nullptr || g == nullptr || !g->IsEdge()) return;
  if (snaps.eventViewType == 6) {
    const CSys<double>& f = snaps.plane;
    // Dividing by the squared length gives the offset in normal lengths: with a normal of length 2
    // and a hit 0.001 off the plane, 0.002 / 4 = 0.0005, which is too far.
    const double zz = Dot(f.zAxis, f.zAxis);
    const double off = zz != 0 ? Dot(pick->pos - f.origin, f.zAxis) / zz : 0;
    // Written as a negated comparison so that a NaN offset is refused too.
    if (!(std::fabs(off) < kPlaneEdgeSlack)) return;
  }
  const std::int32_t elemI = g->GetElementIndex();
  if (elemI < 0 || elemI >= nurbs->elements.GetCount() || nurbs->elements[elemI] == nullptr) return;
  const Element& e = *nurbs->elements[elemI];
  const std::int32_t loopI = g->GetLoopIndex(), edgI = g->GetEdgeIndex();
  if (loopI < 0 || loopI >= e.LoopCount() || edgI < 0 || edgI >= e.EdgeCount(loopI)) return;
  const Seg3<double>* seg = e.GetEdgeSeg(EdgTopo{elemI, loopI, edgI});
  if (seg == nullptr) return;
  Seg2<double>* flat = seg->New2D(snaps.plane, 0);
  if (flat == nullptr) return;
  auto* entry = new GEPickSeg2(*pick, flat);
  // The list takes the entry only when Append succeeds.
  if (!snaps.planeSegs.Append(entry)) delete entry;
}
