// The scene's snapping: the working plane, the wraps near the cursor and
// their snap buffers, then the construction sources.
#include <memory>

#include "element/EventPick.h"
#include "element/EventSnaps.h"
#include "geom/Box3.h"
#include "geom/Bubble3.h"
#include "objects/Choice.h"
#include "scene/AllWrapsRef.h"
#include "scene/BEvent.h"
#include "scene/BScene.h"
#include "scene/BWrap.h"
#include "scene/GridConstr.h"
#include "scene/Hnd.h"
#include "scene/NurbsSnapBuff.h"
#include "scene/SnapSettings.h"
#include "scene/SnapSources.h"
#include "scene/UcsConstr.h"
#include "scene/Wraps.h"

namespace {

// The snap radius without options: a point's worth.
constexpr double kBareRadius = 1e-10;
// What the look under the cursor asks for: faces and the edges of faces.
constexpr std::uint32_t kFaceEdgeKinds = 0xC60;
constexpr std::uint32_t kRecognise = 0x2000000;

// Each option adds its own bits, so the groups can be asked for in any mix. With only edg and pnt
// on, for example, the request is 0x1c00 | 0x38000 = 0x39c00.
std::uint32_t RequestOf(const SnapSettings& o, std::int32_t eventView, bool recognise) {
  std::uint32_t ask = 0;
  if (o.pivot != 0) ask |= 0x80000;
  // Faces only where depth tells them apart.
  if (o.surf != 0 && eventView == 6) ask |= 0x60;
  if (o.edg != 0) ask |= 0x1c00;
  if (o.pnt != 0) ask |= 0x38000;
  if (o.tan != 0) ask |= 0x800000;
  if (o.perp != 0) ask |= 0x400000;
  if (recognise) ask |= kRecognise;
  return ask;
}

// Links are resolved again here, so an entry that no longer leads to a living BWrap, or whose wrap
// has no snap buffer, is passed over. Hits end up in the event, so its snap result must be in
// place before the call.
void SearchWraps(const Container<WrapLink>& list, BEvent& event, std::uint32_t ask) {
  for (const WrapLink* link : list) {
    auto* w = link != nullptr ? dynamic_cast<BWrap*>(link->Get()) : nullptr;
    if (w == nullptr || !w->IsAlive()) continue;
    if (NurbsSnapBuff* buff = w->GetSnapBuff()) buff->SnapSearch(event, &ask);
  }
}

}  // namespace

CSys<double> BScene::SnapPlane(const Event<double>& event, std::int32_t view) const {
  const CSys<double> f = focus.ucs.GetCSys();
  if (Length2(f.zAxis) == 0) return event.GetViewFrame();
  const std::int32_t own = focus.ucs.GetViewIndex();
  if (view == 6 || view == own) return f;
  CSys<double> out;
  // The static overload takes the target view before the source view: for a UCS of view 1 snapped
  // in view 3 the call is (f, out, 3, 1).
  ViewPlaneCSys(f, out, view, own);
  return out;
}

void BScene::CollectSnapWraps(Container<WrapLink>& list, const Event<double>& event,
                              const SnapSettings* options) {
  // With options the radius becomes a world length: 10 pixels at a pixel size of 0.5 gives 5
  // units.
  double r = kBareRadius;
  bool pivots = false;
  std::unique_ptr<Wraps> selected;
  std::unique_ptr<Wraps> all;
  Wraps* source = nullptr;
  if (options != nullptr) {
    r = options->snapPix * event.GetPixelSize();
    pivots = options->pivot != 0;
  }
  // Only the value 1 limits snapping to the selection. NewSelWraps may answer null, and the list
  // then gains nothing. The two owners outlive the loop because source merely points into one of
  // them.
  if (options != nullptr && options->sceneSnap == 1) {
    selected.reset(NewSelWraps(0));
    source = selected.get();
  } else {
    all = std::make_unique<AllWrapsRef>(*this);
    source = all.get();
  }
  if (source == nullptr) return;
  const Choice* choice = GetActiveChoice();
  for (std::int32_t i = 0; i < source->Count(); ++i) {
    Wrap<double>* w = source->Get(i);
    if (w == nullptr || !w->IsAlive() || w->IsHidden()) continue;
    if (w->kind == 0 || w->kind == -1) continue;
    const WrapLink link(*w->GetMaster());
    if (choice != nullptr && !choice->CheckWrap(link)) continue;
    Box3<double> box;
    if (!w->GetWorldBox(box)) continue;
    // A pivot can lie outside its object's geometry, and without this a cursor close to such a
    // pivot would miss the wrap.
    if (pivots) box.Add(w->GetCSys().origin);
    const std::int32_t t = event.viewType;
    bool near = false;
    // Views 6 and 7 test a bounding sphere together with the box, the axis views the box alone. In
    // any other view type near stays false and nothing is collected.
    if (t == 6 || t == 7) {
      Bubble3<double> sphere;
      sphere.SetFromBox(box, 6);
      near = event.TestBubble(sphere, box, r);
    } else if (t >= 0 && t <= 5) {
      near = event.TestBox(box, r);
    }
    if (!near) continue;
    // The list keeps the link once Append succeeds; after a failure it is still ours to delete.
    auto* held = new WrapLink(link);
    if (!list.Append(held)) delete held;
  }
}

void BScene::Snap(Hnd<double>* handle, bool recognise) {
  auto* event = dynamic_cast<BEvent*>(GetEvent());
  if (event == nullptr) return;
  // Read once: every source of this snap sees the same options.
  const SnapSettings options = ReadSnapSettings();
  const Vpt<double>* vpt = event->GetViewport();
  const std::int32_t view = vpt != nullptr ? vpt->GetViewType() : -1;
  const bool onPlane = handle != nullptr && handle->IsPoint();
  const CSys<double> plane = SnapPlane(*event, view);

  // The searches below are handed only the event, so the new snap result and constraint must both
  // be in it before they run.
  event->snaps.Clear();
  event->constraint.Clear();
  event->snaps.Set(new EventSnaps<double>(plane, *event));
  const Constr<double>* own = handle != nullptr ? handle->constraint.Get() : nullptr;
  // A clone keeps the handle's own constraint out of the Clear that starts the next snap.
  if (own != nullptr)
    event->constraint.Set(own->Clone());
  else if (onPlane)
    event->constraint.Set(new UcsConstr<double>(&focus.ucs));
  else
    event->constraint.Set(new GridConstr<double>(plane));

  Container<WrapLink> list;
  CollectSnapWraps(list, *event, &options);
  SearchWraps(list, *event, RequestOf(options, event->viewType, recognise));
  RunSnapSources(*event, options);

  // Without a winner the handle keeps the pick it had, and a link to the same pick is not made
  // again.
  if (handle != nullptr && event->type == 2) {
    const PickHandle best = event->snaps.Get()->Best();
    if (EventPick* p = best.Get())
      if (handle->pick.Get() != p) handle->pick = SSlave<EventPick>(p->GetLink());
  }
}

// Unlike Snap, this searches only the wraps' snap buffers, sets no constraint and uses the UCS
// frame without carrying it to the view.
EventPick* BScene::PickUnderCursor() {
  Event<double>* e = GetEvent();
  if (e == nullptr) return nullptr;
  e->snaps.Clear();
  e->constraint.Clear();
  auto* event = dynamic_cast<BEvent*>(e);
  const Vpt<double>* vpt = e->GetViewport();
  if (event == nullptr || vpt == nullptr) return nullptr;
  CSys<double> frame = focus.ucs.GetCSys();
  if (Length2(frame.zAxis) == 0) frame = e->GetViewFrame();
  e->snaps.Set(new EventSnaps<double>(frame, *e));
  const SnapSettings options = ReadSnapSettings();
  Container<WrapLink> list;
  CollectSnapWraps(list, *e, &options);
  SearchWraps(list, *event, kFaceEdgeKinds);
  const Vec3<double> normal = vpt->GetViewPlane().zAxis;
  const PickHandle best = e->snaps.Get()->Best(&normal);
  // The winner belongs to the snap result cleared just below, so it has to be cloned first.
  EventPick* out = best.Get() != nullptr ? best.Get()->Clone() : nullptr;
  e->snaps.Clear();
  e->constraint.Clear();
  return out;
}
