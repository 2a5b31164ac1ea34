/*
 * Turns pointer events and menu messages into a selection kept as lists of zones, one list per
 * wrap. A press or drag step gathers picks into a shared list with one range per wrap, and
 * ApplyPickList then settles the mode and adds, removes or hands over those picks. For that call
 * it builds an index from item key to zone position, with slower scans of the zones as fallback
 * when the index can't be built. Region drags restart from the lists saved at the press. Code that
 * changes the zones must also invalidate the cached box and mark the tool changed.
 */
#include "tools/EditTool.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "base/DynamicString.h"
#include "cell/ClassRegistry.h"
#include "cell/SceneMessages.h"
#include "cell/ToolMessages.h"
#include "element/BaseCurve.h"
#include "element/Element.h"
#include "element/GeomPick.h"
#include "element/PickFlags.h"
#include "options/Opt.h"
#include "options/ValType.h"
#include "scene/BWrap.h"
#include "scene/ButKinds.h"
#include "scene/PickRun.h"
#include "tools/ExTag.h"

namespace {

// The order matters: a name's place here is its slot in members, which readers address as the
// member constant minus one.
constexpr const char* kMemberNames[5] = {"AngleThresh", "EditAllSketch", "ShowZone", "ShowHnd",
                                         "ShowHndVal"};

// The integer an option member stands for; false without a value.
bool MemberInt(const BTag* tag, std::int32_t& out) {
  // A value of another class than IntCell still returns true, with out set to 0; out is untouched
  // when the result is false.
  if (tag == nullptr || !tag->HasValue()) return false;
  const auto* v = KindCast<IntCell>(tag->GetValue(), IntCell::kClassId);
  out = v != nullptr ? v->value : 0;
  return true;
}

double Dot3(const Vec3<double>& a, const Vec3<double>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

MsgBut<double>* AddMsgBut(ButGroup<double>& g, const char* label, std::int32_t x, std::int32_t y,
                          Cell& target, const Cell& message) {
  auto* b = new MsgBut<double>(label, x, y);
  b->SetCellSize(2, 1);
  b->messageTarget = SSlave<Cell>(*target.GetMaster());
  // The cast only serves to reach the message's master for the link; the message itself isn't
  // altered here.
  b->message = SSlave<Cell>(*const_cast<Cell&>(message).GetMaster());
  g.AddButton(b);
  return b;
}

}  // namespace

EditTool::EditTool() {
  BuildMembers();
}

// The zone lists go before the links and the button set of the base.
EditTool::~EditTool() {
  savedZones.Clear();
  zones.Clear();
}

void EditTool::BuildMembers() {
  if (GetMemberCount() == 0) BTool::BuildMembers();
  const std::int32_t n = GetMemberCount();
  if (n < 1 || n > 5) return;
  for (std::int32_t i = 0; i < 5; ++i) members[i] = ExTag::Add(*this, kMemberNames[i], nullptr);
}

// The selection messages act and return an empty link. The IsSel query changes nothing: it answers
// with a link to the tool itself as soon as one zone has items, and with an empty link otherwise.
SSlave<Cell> EditTool::ProcessObj(const Cell* input) {
  if (input == nullptr) return {};
  const std::uint64_t id = input->ClassId();
  if (id == EditTool_Sel_All::kClassId) {
    SelectAll();
  } else if (id == EditTool_Sel_Inv::kClassId) {
    Invert();
  } else if (id == EditTool_Sel_Connect::kClassId) {
    SelConnect();
  } else if (id == EditTool_Sel_Grow::kClassId) {
    SelGrow();
  } else if (id == EditTool_Sel_Shrink::kClassId) {
    SelShrink();
  } else if (id == EditTool_IsSel::kClassId) {
    for (const Container<Zone>* list : zones)
      if (list != nullptr)
        for (const Zone* z : *list)
          if (z != nullptr && z->HasItems()) return SSlave<Cell>(*GetMaster());
  }
  return {};
}

// Runs one zone operation over the whole selection. Without wraps it does nothing, even when a
// model is bound. The box is dropped and the tool marked changed without asking whether a zone
// really altered.
void EditTool::EachZone(void (Zone::*op)()) {
  if (wraps.Get() == nullptr) return;
  for (Container<Zone>* list : zones)
    if (list != nullptr)
      for (Zone* z : *list)
        if (z != nullptr) (z->*op)();
  box.Invalidate();
  SetChanged();
}

void EditTool::SelConnect() {
  EachZone(&Zone::SelectConnected);
}
void EditTool::SelGrow() {
  EachZone(&Zone::Grow);
}
void EditTool::SelShrink() {
  EachZone(&Zone::Shrink);
}

void EditTool::ClearChangedRec() {
  // Tested before the base call at the end, so that the changed mark is still there to be seen.
  if (IsChanged()) {
    for (Container<Zone>* list : zones)
      if (list != nullptr)
        for (Zone* z : *list)
          if (z != nullptr) z->ClearChangedRec();
    std::int32_t unused = 0;
    // Only the presence of a value counts here, not the value itself.
    if (MemberInt(members[kEditAllSketch - 1], unused)) {
      kindMask = 0;
      for (const Container<Zone>* list : zones)
        if (list != nullptr)
          for (const Zone* z : *list)
            if (z != nullptr && z->KindCode() >= 0 && z->KindCode() < 31)
              kindMask |= 1 << z->KindCode();
    }
  }
  BTool::ClearChangedRec();
}

// Empties the lists but keeps one container per wrap, so wrap positions stay usable right after
// the call. The saved lists must go too: a replacing region gesture calls this from its first
// step, and a later drag step would otherwise bring back the selection held before the press.
void EditTool::Deactivate() {
  for (Container<Zone>* list : zones)
    if (list != nullptr) list->Clear();
  for (Container<Zone>* list : savedZones)
    if (list != nullptr) list->Clear();
  box.Invalidate();
  BTool::Deactivate();
}

// Computed on demand and kept until someone invalidates box. The bound model's points serve only
// when no list has an entry. A box left invalid is computed again at the next call.
const Box3<double>& EditTool::GetBox() {
  if (box.IsValid()) return box;
  bool any = false;
  for (const Container<Zone>* list : zones)
    if (list != nullptr && list->GetCount() > 0) any = true;
  if (any) {
    // Invalid until a point extends it: zones that supply no positions
    // leave no box.
    VectorArray<Vec3<double>> scratch;
    for (const Container<Zone>* list : zones)
      if (list != nullptr)
        for (const Zone* z : *list) {
          if (z == nullptr) continue;
          // One buffer serves all zones, so it is emptied before each of them; otherwise earlier
          // points would be added again.
          scratch.SetCount(0);
          if (!z->CollectPoints(scratch)) continue;
          for (const Vec3<double>& p : scratch) box.Add(p);
        }
  } else if (const Nurbs* m = boundModel.Get()) {
    for (const Pnt<double>& p : m->points.points) box.Add(Vec3<double>{p.x, p.y, p.z});
  }
  return box;
}

bool EditTool::PickAt(Box2<double>& out, Vpt<double>& vpt) {
  // Other view types are refused before out is touched, and so is an invalid box.
  if (vpt.GetViewType() > 5) return false;
  const Box3<double>& b = GetBox();
  if (!b.IsValid()) return false;
  const CSys<double> f = vpt.GetViewPlane();
  const Vec3<double> lo = b.min - f.origin;
  const Vec3<double> hi = b.max - f.origin;
  // Only the two extreme corners are projected. An axis may point against the box, so the smaller
  // value is chosen afterwards: with an x axis of (-1, 0, 0) and x running from 2 to 5 past the
  // origin, u0 is -2 and u1 is -5, and the range becomes -5 to -2.
  const double u0 = Dot3(f.xAxis, lo), u1 = Dot3(f.xAxis, hi);
  const double v0 = Dot3(f.yAxis, lo), v1 = Dot3(f.yAxis, hi);
  out = Box2<double>();
  out.SetPoint({std::min(u0, u1), std::min(v0, v1)});
  out.Add({std::max(u0, u1), std::max(v0, v1)});
  return true;
}

// Walks the legs one per call, with the caller's state as the cursor: state[0] is the leg,
// state[1] the zone, state[2] the wrap's list. A counter that runs out advances the next one and
// resets those below it. A null leg still counts as a step and returns true with an empty link, so
// callers must test the link; false means the walk is over.
bool EditTool::NextPick(HndLegLink& leg, PickState& state, std::int32_t) {
  while (state[2] >= 0 && state[2] < zones.GetCount()) {
    const Container<Zone>* list = zones[state[2]];
    if (list != nullptr && state[1] < list->GetCount()) {
      Zone* z = (*list)[state[1]];
      if (z != nullptr && state[0] < z->legs.GetCount()) {
        const HndLegLink* l = z->legs[state[0]++];
        leg = l != nullptr ? *l : HndLegLink();
        return true;
      }
      ++state[1];
      state[0] = 0;
      continue;
    }
    ++state[2];
    state[1] = 0;
    state[0] = 0;
  }
  return false;
}

// The two modes in which a drag step selects anew from the saved lists instead of adding to what
// the last step left.
bool EditTool::InRegionMode(const Event<double>& e) const {
  return e.selectMode.Get() == 1 || e.selectMode.Get() == 2;
}

std::int32_t EditTool::OnMove(Event<double>& event, Scene<double>& scene) {
  const std::int32_t r = BTool::OnMove(event, scene);
  if (r != 0) return r;
  auto* be = dynamic_cast<BEvent*>(&event);
  // An event of another class leaves the link empty rather than keeping the one from an earlier
  // step.
  eventLink = be != nullptr ? SSlave<BEvent>(*be->GetMaster()) : SSlave<BEvent>();
  // A move without a press forgets the last gesture's mode, so the label shows the undecided sign.
  pickMode = kUndecided;
  return 0;
}

// Starts a gesture. A result from the base ends it at once. Otherwise a handle near the pointer
// wins over picking, and only when there is none does the press select.
std::int32_t EditTool::OnPress(Event<double>& event, Scene<double>& scene) {
  const std::int32_t r = BTool::OnPress(event, scene);
  if (r != 0) return r;
  pickMode = kUndecided;
  changeCount = 0;
  auto* be = dynamic_cast<BEvent*>(&event);
  eventLink = be != nullptr ? SSlave<BEvent>(*be->GetMaster()) : SSlave<BEvent>();
  hot = HndLegLink();
  // With Shift or Ctrl down the handles are not tried, so a modified press over a handle still
  // selects.
  if (!event.IsShift() && !event.IsCtrl()) {
    HndLegLink found = HndLeg::PickInRadius(*this, event, 2);
    if (HndLeg* leg = found.Get()) {
      hot = found;
      leg->StartDrag();
      return 6;
    }
  }
  // Saved before the first pick is applied, since the drag steps restore from this copy. Were it
  // taken after PickEvent, items from the first region would stay selected when the region shrinks
  // away from them.
  if (InRegionMode(event)) CopyLists(savedZones, zones);
  if (be != nullptr) PickEvent(*be);
  return 6;
}

std::int32_t EditTool::OnDrag(Event<double>& event, Scene<double>& scene) {
  const std::int32_t r = BTool::OnDrag(event, scene);
  if (r != 0) return r;
  auto* be = dynamic_cast<BEvent*>(&event);
  eventLink = be != nullptr ? SSlave<BEvent>(*be->GetMaster()) : SSlave<BEvent>();
  // A region step is applied to the restored lists, so its count starts over. In the other modes
  // the count adds up over the gesture.
  if (InRegionMode(event)) changeCount = 0;
  if (HndLeg* leg = hot.Get()) {
    const ValType* vt = leg->GetValType();
    const std::int32_t adjust = vt != nullptr ? vt->IntValue(ValType::kAdjust) : 0;
    // With adjust 0 the handle follows any drag, with 1 only while Ctrl is down. In other cases
    // the step goes on to picking although a handle is hot.
    if (adjust == 0 || (adjust == 1 && event.IsCtrl())) {
      if (leg->DragValue(event)) SetChanged();
      return 8;
    }
  }
  if (InRegionMode(event)) {
    // The restore is a change even when the step picks nothing: a region
    // shrunk to nothing must reach the write-back.
    CopyLists(zones, savedZones);
    SetChanged();
  }
  if (be != nullptr) PickEvent(*be);
  return 8;
}

std::int32_t EditTool::OnRelease(Event<double>& event, Scene<double>& scene) {
  // Read before the base handles the release, so that the answer reflects the state on entry. The
  // gesture state below is reset whether or not a button was held.
  const bool held = buttons.pressed != 0;
  const std::int32_t r = held ? BTool::OnRelease(event, scene) : 0;
  pickMode = kIdle;
  changeCount = 0;
  eventLink = SSlave<BEvent>();
  return held ? r : 0;
}

namespace {

// to cut to its first n items, with room for n; false, emptied, when
// storage runs out.
template <class T>
bool FitTo(Container<T>& to, std::int32_t n) {
  while (to.GetCount() > n) to.Remove(to.GetCount() - 1);
  // Room is made up front, so the callers can append up to n items without the list growing
  // midway.
  if (to.Reserve(n)) return true;
  to.Clear();
  return false;
}

// The zones of to become copies of from's, in order. A zone there already
// takes its copy in its own storage where it can, so a drag step restores
// the saved lists without allocating them again; any other slot gets a
// clone. Storage running out leaves the list empty.
void CopyZones(Container<Zone>& to, const Container<Zone>& from) {
  const std::int32_t n = from.GetCount();
  if (!FitTo(to, n)) return;
  for (std::int32_t i = 0; i < n; ++i) {
    const Zone* source = from[i];
    // After FitTo the list holds at most n, so i meets the count exactly where the old zones end.
    // With 2 zones there and 4 to copy, slots 0 and 1 are reused and 2 and 3 are appended.
    if (i == to.GetCount()) {
      to.Append(source != nullptr ? source->Clone() : nullptr);
      continue;
    }
    // A reference, so that the replacement below lands in the list itself.
    Zone*& slot = to[i];
    if (slot != nullptr && source != nullptr && slot->RestoreFrom(*source)) continue;
    delete slot;
    slot = source != nullptr ? source->Clone() : nullptr;
  }
}

}  // namespace

void EditTool::CopyLists(ZoneLists& to, const ZoneLists& from) {
  const std::int32_t n = from.GetCount();
  if (!FitTo(to, n)) return;
  // Stands for a null source list: the target then gets an empty list, not a null one.
  const Container<Zone> none;
  for (std::int32_t i = 0; i < n; ++i) {
    if (i == to.GetCount()) to.Append(new Container<Zone>);
    if (to[i] == nullptr) to[i] = new Container<Zone>;
    CopyZones(*to[i], from[i] != nullptr ? *from[i] : none);
  }
  box.Invalidate();
}

// The world model of the wrap at a position, or null when the wrap is missing, not alive, of an
// unfit kind or without a snap buffer. The model belongs to the buffer, so callers only borrow it.
Nurbs* EditTool::PickModelOf(std::int32_t wrapPos, std::int32_t minKind) const {
  Wraps* list = wraps.Get();
  if (list == nullptr) return nullptr;
  Wrap<double>* w = list->Get(wrapPos);
  if (w == nullptr || !w->IsAlive() || w->kind < minKind) return nullptr;
  // For 7 the kind must match exactly, while a lower bound lets higher kinds through: 2 accepts 2
  // and above. So picking with 2 reaches more wraps than SelectAll with 7.
  if (minKind == 7 && w->kind != 7) return nullptr;
  auto* bw = dynamic_cast<BWrap*>(w);
  NurbsSnapBuff* buff = bw != nullptr ? bw->GetSnapBuff() : nullptr;
  if (buff == nullptr) return nullptr;
  // Brought up to date before worldModel is read, so the pick doesn't work on an outdated model.
  buff->Update();
  return buff->worldModel.Get();
}

// Gathers the picks of the wraps, or of the bound model when there are no wraps, and applies them
// in one go. An event of type 3 still settles the mode but changes no zone.
void EditTool::PickEvent(BEvent& event) {
  // The picking's own picks hold no links: they go on the workers, as the
  // picking releases its buffers.
  PickRun spent;
  Container<EventPick>& picks = spent.picks;
  DynamicArray<PickRange> ranges;
  if (Wraps* list = wraps.Get()) {
    const std::int32_t n = list->Count();
    ranges.SetCount(n);
    for (std::int32_t i = 0; i < n; ++i) {
      // A wrap without a model keeps an empty range, so that ranges[i] goes on matching zones[i].
      ranges[i] = PickRange{};
      if (const Nurbs* m = PickModelOf(i, 2)) ranges[i] = PickModel(*m, event, picks);
    }
  } else if (const Nurbs* m = boundModel.Get()) {
    ranges.Add(PickModel(*m, event, picks));
  }
  ApplyPickList(picks, ranges, event.qualifiers, event.type != 3);
  ReleasePickBuffers(spent);
}

// Picks one model into a list of its own and then moves the result to the end of the shared list.
// Working apart lets the front filter see this model's picks alone, so front picks are kept per
// wrap and not across wraps.
PickRange EditTool::PickModel(const Nurbs& model, const BEvent& event,
                              Container<EventPick>& picks) {
  PickRun run;
  run.model = &model;
  run.event = &event;
  run.kinds = static_cast<std::uint32_t>(PickFlags());
  run.radius = event.SelectRadius();
  // The filter fills the run before the candidates are picked from it, so the two calls can't
  // change places.
  FilterElementsParallel(run, -1);
  PickCandidatesParallel(run, -1);
  if ((run.kinds & 0x78000) != 0) PickPointsInRegion(model.points, run.picks, event);
  if ((event.viewType == 6 || event.viewType == 7) && event.selectMode.Get() == 0)
    KeepFrontPick(run.picks, event, kFrontDepthTol);
  // The start is taken before the merge, while the shared count is still where the new picks will
  // begin. With 3 picks there and 2 new ones the range is 3, 2. A failed merge leaves a range of
  // no picks.
  PickRange range{picks.GetCount(), run.picks.GetCount()};
  if (!MergePickLists(picks, run.picks)) range.count = 0;
  ReleasePickBuffers(run);
  return range;
}

// Reduces the picks to the nearest one that faces the viewer, plus those at nearly its depth. With
// no such pick the list is emptied.
void EditTool::KeepFrontPick(Container<EventPick>& picks, const BEvent& event, double tol) {
  const std::int32_t n = picks.GetCount();
  if (n == 0) return;
  const Vec3<double> d = event.GetPickRay().direction;
  const double ld = std::sqrt(Dot3(d, d));
  std::int32_t win = -1;
  for (std::int32_t i = 0; i < n; ++i) {
    const EventPick* p = picks[i];
    if (p == nullptr) continue;
    const Vec3<double>& nv = p->normal;
    const double ln = std::sqrt(Dot3(nv, nv));
    // A pick without a normal can't be judged by direction and is let in. Otherwise the normal
    // must make more than a right angle with the ray, which means it points back at the viewer.
    bool eligible = ln == 0;
    if (!eligible && ln * ld != 0) {
      // Rounding can push the quotient just past 1 or -1, where acos gives no number; the clamp
      // prevents that.
      const double c = std::clamp(Dot3(nv, d) / (ln * ld), -1.0, 1.0);
      eligible = std::acos(c) > std::numbers::pi / 2;
    }
    // The strict comparison leaves the first of equally deep picks as the winner.
    if (eligible && (win < 0 || p->depth < picks[win]->depth)) win = i;
  }
  if (win < 0) {
    RemoveCircularRange(picks, 0, n - 1);
    return;
  }
  std::swap(picks[0], picks[win]);
  const double front = picks[0]->depth;
  // Those within tol of the front move up behind it, in their order.
  std::int32_t kept = 1;
  for (std::int32_t i = 1; i < n; ++i) {
    EventPick* p = picks[i];
    // Only depth counts here, so a pick facing away stays if it lies within tol of the front.
    if (p == nullptr || std::fabs(p->depth - front) > tol) continue;
    // Shifting instead of overwriting keeps every pointer in the list once, so the rejected ones
    // end up at the tail for removal. With tol 0.1 and depths 3, 7, 3.05 the order becomes 3,
    // 3.05, 7 and the last one goes.
    for (std::int32_t j = i; j > kept; --j) picks[j] = picks[j - 1];
    picks[kept++] = p;
  }
  if (kept < n) RemoveCircularRange(picks, kept, n - 1);
}

// Applies gathered picks to the zones. The order is fixed: settle the mode, key the picks and
// index the zones, map picks to the zones holding them, then change the zones. With apply false
// only the mode is settled. If storage for the two arrays runs out, nothing is changed.
void EditTool::ApplyPickList(Container<EventPick>& picks, const DynamicArray<PickRange>& ranges,
                             std::int32_t qualifiers, bool apply) {
  // The map's slots are written only where they are read: no fill.
  DynamicArray<std::int32_t> map;
  if (!map.SetCount(picks.GetCount()) || !pickKeys.SetCount(picks.GetCount())) return;
  // The mode reads no index; a replacing gesture's first step empties the
  // zones before the index is built, and every pick is new then.
  bool fresh = false;
  if (ClaimsPicks()) {
    pickMode = kClaimed;
  } else if (pickMode == kUndecided) {
    if ((qualifiers & 1) != 0) {
      pickMode = kAdd;
    } else if ((qualifiers & 2) != 0) {
      pickMode = kRemove;
    } else {
      pickMode = kReplace;
      if (apply) {
        // Happens only in the step that settles the mode; later steps find kReplace set and add to
        // what is there.
        Deactivate();
        SetChanged();
        fresh = true;
      }
    }
  }
  const bool adds = apply && (pickMode == kReplace || pickMode == kAdd);
  // Built once per step and wrap, dropped when the step ends: nothing
  // searches the zones per pick, and no index outlives the call. Each pick
  // names its item once. A wrap whose single zone lists points, elements
  // or edges takes an add through flags of the zone's own instead, its index
  // built only should that decline.
  stepIndex.Clear();
  for (std::int32_t w = 0; w < zones.GetCount(); ++w) {
    stepIndex.Append(new StepIndex);
    // Kept with the index so that a map made late, in AddPicks, follows the same rule as one made
    // here.
    stepIndex[w]->fresh = fresh;
    const Container<Zone>* list = zones[w];
    if (!apply) continue;
    if (adds && list != nullptr && OneZoneAdds() &&
        (list->GetCount() == 0 || (list->GetCount() == 1 && (*list)[0] != nullptr &&
                                   (*list)[0]->TakesAbsentPicks()))) {
      stepIndex[w]->flagged = true;
      stepIndex[w]->unmapped = true;
      continue;
    }
    // Keys come before the index, because BuildStepIndex sizes its table by the largest pick key
    // and draws on the same id table. A zone list beyond the ranges gets an empty range.
    KeyPicks(w, picks, w < ranges.GetCount() ? ranges[w] : PickRange{});
    BuildStepIndex(w);
  }
  if (apply) {
    for (std::int32_t w = 0; w < ranges.GetCount() && w < zones.GetCount(); ++w) {
      // Adding through the keyed index reads no map; should that decline,
      // AddPicks maps the range then.
      if (stepIndex[w]->flagged || (!fresh && adds && StepIndexed(w) && stepIndex[w]->keyed)) {
        stepIndex[w]->unmapped = true;
        continue;
      }
      MapPicks(w, picks, ranges[w], map, fresh);
    }
    ApplyByMode(picks, ranges, map);
  }
  stepIndex.Clear();
  // Released with the index, since the keys mean nothing outside this step.
  pickKeys = DynamicArray<std::int32_t>();
}

// Writes for each pick of the range the position of the zone holding its item, or -1. Other slots
// of map are left unwritten, so nothing may read them.
void EditTool::MapPicks(std::int32_t wrapPos, const Container<EventPick>& picks, PickRange r,
                        DynamicArray<std::int32_t>& map, bool fresh) const {
  if (r.first < 0 || r.count <= 0) return;
  const std::int32_t end = std::min(r.first + r.count, picks.GetCount());
  std::int32_t* mapped = map.begin();
  // Set first, so that the early returns below leave a valid answer: not held.
  for (std::int32_t k = r.first; k < end; ++k) mapped[k] = -1;
  if (fresh || zones[wrapPos] == nullptr) return;
  if (StepIndexed(wrapPos) && stepIndex[wrapPos]->keyed) {
    if (zones[wrapPos]->GetCount() == 0) return;
    const std::int32_t n = stepIndex[wrapPos]->zoneOf.GetCount();
    const std::int32_t* held = stepIndex[wrapPos]->zoneOf.begin();
    const std::int32_t* pickKey = pickKeys.begin();
    EventPick* const* pick = picks.GetItems();
    for (std::int32_t k = r.first; k < end; ++k) {
      const std::int32_t key = pickKey[k];
      // A null pick, or a key beyond the table, keeps its -1.
      if (pick[k] != nullptr && key >= 0 && key < n) mapped[k] = held[key];
    }
    return;
  }
  // Without a keyed index the picks are looked up one by one.
  for (std::int32_t k = r.first; k < end; ++k)
    if (picks[k] != nullptr) mapped[k] = HeldIn(wrapPos, k, *picks[k]);
}

void EditTool::ApplyByMode(Container<EventPick>& picks, const DynamicArray<PickRange>& ranges,
                           DynamicArray<std::int32_t>& map) {
  for (std::int32_t w = 0; w < ranges.GetCount() && w < zones.GetCount(); ++w) {
    bool changed = false;
    if (pickMode == kReplace || pickMode == kAdd) {
      changed = AddPicks(w, map, picks, ranges[w]);
    } else if (pickMode == kRemove) {
      changed = RemovePicks(w, map, picks, ranges[w]);
    } else if (pickMode == kClaimed) {
      changed = ApplyPicks(w, map, picks, ranges[w]);
    }
    if (changed) SetChanged();
  }
}

// Tries three ways from fast to slow: the zone's own flags, the keyed index, then pick by pick.
// Each way must leave the zones unchanged when it declines, or the next would count items twice.
// Returns whether an item was added.
bool EditTool::AddPicks(std::int32_t wrapPos, DynamicArray<std::int32_t>& map,
                        Container<EventPick>& picks, PickRange range) {
  Container<Zone>* list = zones[wrapPos];
  if (list == nullptr || range.first < 0) return false;
  const std::int32_t end = std::min(range.first + range.count, picks.GetCount());
  bool changed = false;
  // The order matters: when the flagged way declines it builds the index that the keyed way then
  // needs.
  if (!AddFlagged(wrapPos, picks, end, range, changed) &&
      !AddKeyed(wrapPos, picks, end, range, changed)) {
    // The fast ways read no map, so it was put off; the loop below does read it and needs it now.
    if (wrapPos < stepIndex.GetCount() && stepIndex[wrapPos]->unmapped) {
      stepIndex[wrapPos]->unmapped = false;
      MapPicks(wrapPos, picks, range, map, stepIndex[wrapPos]->fresh);
    }
    for (std::int32_t k = range.first; k < end; ++k) {
      if (map[k] != -1 || picks[k] == nullptr) continue;
      // The map dates from before this loop. Asking again catches an item that an earlier pick of
      // the same range has just added.
      if (HeldIn(wrapPos, k, *picks[k]) != -1) continue;
      const std::int32_t z = NewZone(wrapPos, *picks[k], picks.GetCount());
      if (z == -1) continue;
      IndexAdded(wrapPos, k, *picks[k], z);
      map[k] = z;
      ++changeCount;
      changed = true;
    }
  }
  if (!changed) return false;
  SetChanged();
  box.Invalidate();
  return true;
}

// Adds the range through the single zone of the wrap, or through a new one when the list is empty.
// True means the range is dealt with, even when nothing was absent; false means the index has been
// built for the next way.
bool EditTool::AddFlagged(std::int32_t wrapPos, Container<EventPick>& picks, std::int32_t end,
                          PickRange range, bool& changed) {
  if (wrapPos >= stepIndex.GetCount() || !stepIndex[wrapPos]->flagged) return false;
  // Cleared at once, so that the attempt is made only once per step.
  stepIndex[wrapPos]->flagged = false;
  Container<Zone>& list = *zones[wrapPos];
  // The new zone stays owned here until the list has taken it, so a new zone that gained no items
  // is freed on return.
  std::unique_ptr<Zone> made;
  Zone* zone = list.GetCount() == 1 ? list[0] : nullptr;
  if (zone == nullptr && list.GetCount() == 0) {
    made.reset(MakeKeyZone(wrapPos));
    zone = made.get();
  }
  const std::int32_t m =
      zone != nullptr && zone->TakesAbsentPicks() && range.first < end
          ? zone->AddAbsentPicks(picks, range.first, end)
          : -1;
  if (m > 0 && made != nullptr && !list.Add(made.get(), std::max(picks.GetCount(), 1))) {
    // Nothing to hold the items: the zone goes, and the index answers.
    made.reset();
    zone = nullptr;
  } else if (m > 0) {
    // The list holds the zone now; keeping it here too would delete it twice.
    made.release();
  }
  if (m < 0 || zone == nullptr) {
    KeyPicks(wrapPos, picks, range);
    BuildStepIndex(wrapPos);
    return false;
  }
  changeCount += static_cast<std::uint32_t>(m);
  changed = m > 0;
  return true;
}

bool EditTool::AddKeyed(std::int32_t wrapPos, Container<EventPick>& picks, std::int32_t end,
                        PickRange range, bool& changed) {
  if (!StepIndexed(wrapPos) || !stepIndex[wrapPos]->keyed) return false;
  StepIndex& ix = *stepIndex[wrapPos];
  const std::int32_t n = ix.zoneOf.GetCount();
  // The absent items in pick order, each once: a later pick of the same
  // item finds it held, as when the picks are added one by one.
  DynamicArray<std::int32_t> keys;
  // Tested before held is touched, so a failure here leaves the index intact for the slower way.
  if (!keys.SetCount(std::max(end - range.first, 0))) return false;
  std::int32_t m = 0;
  // Plain pointers: the stores below cannot move the arrays.
  const std::int32_t* pickKey = pickKeys.begin();
  std::int32_t* held = ix.zoneOf.begin();
  std::int32_t* keyOut = keys.begin();
  for (std::int32_t k = range.first; k < end; ++k) {
    const std::int32_t key = pickKey[k];
    // A missing pick has no key.
    if (key < 0 || key >= n || held[key] != -1) continue;
    // The mark -2 means taken in this pass, apart from -1 for absent and 0 or more for held. With
    // pick keys 7, 4, 7 and item 4 already held, only the first 7 is written and m is 1.
    held[key] = -2;
    keyOut[m++] = key;
  }
  // Everything is held already: that is an answer, not a failure, so no slower way is tried.
  if (m == 0) return true;
  keys.SetCount(m);
  // NewZoneKeys changes no index.
  const std::int32_t z = NewZoneKeys(wrapPos, keys, ix.ids, picks.GetCount());
  if (z < 0) {
    // The marks must be undone, because the pick by pick way takes any value but -1 as held and
    // would skip these items.
    for (std::int32_t i = 0; i < m; ++i) held[keyOut[i]] = -1;
    return false;
  }
  // Each wrap's picks are applied once: nothing asks the index again this
  // step, so it is not brought up to date.
  ix.live = false;
  changeCount += static_cast<std::uint32_t>(m);
  changed = true;
  return true;
}

// Takes the picked items out of their zones and deletes zones left empty. Null slots are dropped
// only after the last pick, so zone positions in the map and index hold while picks are applied.
bool EditTool::RemovePicks(std::int32_t wrapPos, DynamicArray<std::int32_t>& map,
                           Container<EventPick>& picks, PickRange range) {
  Container<Zone>* list = zones[wrapPos];
  if (list == nullptr || range.first < 0) return false;
  bool changed = false;
  // It declines only before it has changed a zone, so the loop below can start from an untouched
  // list.
  const bool indexed = RemoveIndexed(wrapPos, map, picks, range, changed);
  for (std::int32_t k = range.first;
       !indexed && k < range.first + range.count && k < picks.GetCount(); ++k) {
    if (map[k] == -1 || picks[k] == nullptr) continue;
    // No stop at the first hit: without the index an item may sit in more than one zone, and it
    // has to leave them all.
    for (std::int32_t z = 0; z < list->GetCount(); ++z) {
      Zone* zone = (*list)[z];
      if (zone == nullptr) continue;
      const std::int32_t left = zone->Remove(*picks[k]);
      if (left < 0) continue;
      ++changeCount;
      changed = true;
      if (left == 0) delete list->Take(z);
    }
  }
  if (!changed) return false;
  // Positions shift and items went: the zones answer for the rest of the step.
  if (wrapPos < stepIndex.GetCount()) stepIndex[wrapPos]->live = false;
  // Backwards, so that a removal doesn't shift entries still to be looked at.
  for (std::int32_t z = list->GetCount() - 1; z >= 0; --z)
    if ((*list)[z] == nullptr) list->Remove(z);
  box.Invalidate();
  SetChanged();
  return true;
}

// The claimed mode: only picks whose item a zone already holds are passed on, with that zone's
// position. The select mode comes from the held event and is 0 without one.
bool EditTool::ApplyPicks(std::int32_t wrapPos, DynamicArray<std::int32_t>& map,
                          Container<EventPick>& picks, PickRange range) {
  const BEvent* e = HeldEvent();
  bool any = false;
  for (std::int32_t k = range.first;
       range.first >= 0 && k < range.first + range.count && k < picks.GetCount(); ++k)
    if (map[k] != -1 && picks[k] != nullptr &&
        ApplyPick(wrapPos, *picks[k], map[k], e != nullptr ? e->selectMode.Get() : 0))
      any = true;
  if (!any) return false;
  SetChanged();
  box.Invalidate();
  return true;
}

// Makes picks for a whole model without an event, for the kinds named in flags, and appends them
// to picks. The returned range tells where they landed.
PickRange EditTool::AllPicks(const Nurbs& model, std::int32_t flags, Container<EventPick>& picks) {
  const PickRange range{picks.GetCount(), 0};
  // Collected apart and moved over in one step, so a failed move can be reported as a range of no
  // picks.
  Container<EventPick> made;
  // Each pick hands over the item its record names, as the picking's do.
  auto add = [&](GeomPick* g, std::int32_t kind, const PickItem& item) {
    auto* p = new GeomEventPick(kind, {0, 0, 0}, {0, 0, 0}, 0, 0);
    p->item = item;
    p->geomPick.Set(g);
    p->nurbs = NurbsLink(*const_cast<Nurbs&>(model).GetMaster());
    made.Append(p);
  };
  const std::int32_t n = model.elements.GetCount();
  // Element records by family, as the picking makes them.
  if ((flags & 0xF8) != 0)
    for (std::int32_t e = 0; e < n; ++e) {
      const Element* el = model.elements[e];
      if (el == nullptr) continue;
      const std::uint32_t mask = el->GetClassMask();
      // The families are tested in turn, curve, then polygon, and what is left counts as a
      // surface. An element gets at most one record here.
      if ((mask & kPickCurve) != 0) {
        if ((flags & 0x80) != 0)
          add(new CurPick(e, -1, -1, DBL_MAX), 0x80, PickItem{e, -1, -1, -1});
      } else if ((mask & kPickPolygon) != 0) {
        if ((flags & 0x48) != 0)
          add(new PolPick(e, -1, -1, -1, DBL_MAX, {DBL_MAX, 0, 0}), 0x40, PickItem{e, -1, -1, -1});
      } else if ((flags & 0x30) != 0) {
        add(new ESurPick(e, -1, -1, -1, DBL_MAX), 0x20, PickItem{e, -1, -1, -1});
      }
    }
  // Edges element by element, as the picking names them: a curve's
  // segments, a surface's outline edges (of a freeform one those its
  // picking offers: none collapsed).
  if ((flags & kPickEdgeMask) != 0)
    for (std::int32_t e = 0; e < n; ++e) {
      const Element* el = model.elements[e];
      if (el == nullptr) continue;
      // Only this curve type offers its segments as edges; the class mask test further down drops
      // other curves.
      if (el->GetTypeId() == kTypeNurbsCurve) {
        if ((flags & kPickCurEdge) == 0) continue;
        const auto* c = static_cast<const BaseCurve*>(el);
        for (std::int32_t s = 0; s < c->GetSegments().GetCount(); ++s)
          add(new CurPick(e, s, -1, 0.5), kPickCurEdge, PickItem{e, 0, s, -1});
        continue;
      }
      const std::uint32_t mask = el->GetClassMask();
      if ((mask & kPickCurve) != 0) continue;
      const bool planar = (mask & kPickPolygon) != 0;
      if ((flags & (planar ? kPickPolEdge : kPickSurEdge)) == 0) continue;
      for (std::int32_t l = 0; l < el->LoopCount(); ++l)
        for (std::int32_t k = 0; k < el->EdgeCount(l); ++k) {
          const EdgTopo edge{e, l, k};
          // Only surfaces are asked for collapsed edges; planar outlines give all of theirs.
          if (!planar && el->IsEdgeCollapsed(edge)) continue;
          if (planar) {
            add(new PolPick(e, l, k, -1, DBL_MAX, {DBL_MAX, 0, 0}), kPickPolEdge,
                PickItem{e, l, k, -1});
          } else {
            add(new ESurPick(e, l, k, -1, DBL_MAX), kPickSurEdge, PickItem{e, l, k, -1});
          }
        }
    }
  if ((flags & kPickModelPoint) != 0)
    for (std::int32_t i = 0; i < model.points.points.GetCount(); ++i)
      add(new PntPick(i), kPickModelPoint, PickItem{-1, -1, -1, i});
  if ((flags & kPickCurPoint) != 0)
    for (std::int32_t e = 0; e < n; ++e) {
      const Element* el = model.elements[e];
      if (el == nullptr || el->GetTypeId() != kTypeNurbsCurve) continue;
      const auto* c = static_cast<const BaseCurve*>(el);
      for (std::int32_t s = 0; s < c->GetSegments().GetCount(); ++s)
        for (std::int32_t j = 0; j < el->EdgePointCount(EdgTopo{e, 0, s}); ++j)
          add(new CurPick(e, s, j, DBL_MAX), kPickCurPoint, PickItem{e, -1, -1, -1});
    }
  PickRange out = range;
  // Counted before the move, which takes the picks out of made.
  out.count = made.GetCount();
  if (!picks.MoveAppendAll(made)) out.count = 0;
  return out;
}

void EditTool::SelectAll() {
  // Forgets the mode of the last gesture, so that the qualifiers given below decide.
  pickMode = kUndecided;
  Container<EventPick> picks;
  DynamicArray<PickRange> ranges;
  if (const Nurbs* m = boundModel.Get()) {
    ranges.Add(AllPicks(*m, PickFlags(), picks));
    // Qualifiers 0 replace the selection for a bound model, while the 1 used for wraps adds to it.
    // A tool that claims picks overrides both.
    ApplyPickList(picks, ranges, 0, true);
    return;
  }
  Wraps* list = wraps.Get();
  if (list == nullptr) return;
  const std::int32_t n = list->Count();
  ranges.SetCount(n);
  for (std::int32_t i = 0; i < n; ++i) {
    ranges[i] = PickRange{};
    if (const Nurbs* m = PickModelOf(i, 7)) ranges[i] = AllPicks(*m, PickFlags(), picks);
  }
  ApplyPickList(picks, ranges, 1, true);
}

// Builds the short text shown at the pointer: a sign for the mode and, unless it is 0, the number
// of changes. Adding 12 items gives " + 12". An empty text means that nothing is drawn.
void EditTool::Label(char (&out)[64]) const {
  out[0] = '\0';
  const BEvent* e = HeldEvent();
  const char* head = "";
  switch (pickMode) {
    case kUndecided:
      head = " ?";
      break;
    case kReplace:
      head = e == nullptr || e->type == 0 || e->type == 2 ? " +" : "";
      break;
    case kAdd:
      head = " +";
      break;
    case kRemove:
      head = " -";
      break;
    default:
      break;
  }
  if (changeCount != 0) {
    Snprintf(out, sizeof out, "%s %u", head, changeCount);
  } else {
    Snprintf(out, sizeof out, "%s", head);
  }
}

void EditTool::Draw(Vpt<double>& vpt, std::int32_t flags) {
  std::int32_t v = 0;
  // A member with a value overrides the caller's bit; without one the caller's bit stands. The
  // altered flags also go to the base at the end.
  if (MemberInt(members[kShowHnd - 1], v)) flags = (flags & ~1) | (v != 0 ? 1 : 0);
  if (MemberInt(members[kShowHndVal - 1], v)) flags = (flags & ~2) | (v != 0 ? 2 : 0);
  for (Container<Zone>* list : zones) {
    if (list == nullptr) continue;
    for (std::int32_t z = 0; z < list->GetCount(); ++z) {
      Zone* zone = (*list)[z];
      if (zone == nullptr) continue;
      if ((flags & 1) != 0) zone->DrawHandles(vpt, HandleStyle(), z);
      // Values need both bits: with the handles switched off, flags 3 becomes 2 and neither
      // handles nor values appear.
      if ((flags & 3) != 3) continue;
      // One nonzero value is enough to show the values of the whole zone, zeros included; a zone
      // whose legs are all zero shows none.
      bool valued = false;
      for (const HndLegLink* l : zone->legs)
        if (double x = 0; l != nullptr && l->Get() != nullptr && l->Get()->GetValue(x) && x != 0)
          valued = true;
      if (!valued) continue;
      for (const HndLegLink* l : zone->legs)
        if (l != nullptr && l->Get() != nullptr) HndLeg::DrawValue(*l->Get(), vpt);
    }
  }
  if (const BEvent* e = HeldEvent()) {
    const int style = e->type == 3 ? 7 : 1;
    // A hot handle takes the place of the label. The label appears only in views of the type the
    // event came from.
    if (HndLeg* leg = hot.Get()) {
      vpt.DrawPoint3D(leg->GetPos(), 4, style);
    } else if (pickMode != kIdle && e->viewType == vpt.GetViewType()) {
      char text[64];
      Label(text);
      if (text[0] != '\0') vpt.DrawLabelAbove(e->GetPickRay().origin, 8, text);
    }
  }
  BTool::Draw(vpt, flags);
}

void EditTool::BuildButtons() {
  BuildSelectionButtons(5);
}

// Adds the first count buttons of the fixed sequence, led by Select All. A count of 3 gives Select
// All, Invert and Connected, and anything above 5 acts like 5. The menu group is added before
// count is tested.
void EditTool::BuildSelectionButtons(std::int32_t count) {
  Tag* vis = nullptr;
  if (const Opt* store = OptHolder().Get()) vis = store->MemberTag(Opt::kSelButtons);
  ButGroup<double>* g =
      buttons.AddMenuGroup(vis != nullptr ? TagLink(*vis->GetMaster()) : TagLink());
  if (g == nullptr || count < 1) return;
  MsgBut<double>* all = AddMsgBut(*g, "Select All", 0, 0, *this, EditTool_Sel_All::Instance());
  const struct {
    const char* label;
    const Cell& message;
  } rest[] = {{"Invert", EditTool_Sel_Inv::Instance()},
              {"Connected", EditTool_Sel_Connect::Instance()},
              {"Expand", EditTool_Sel_Grow::Instance()},
              {"Contract", EditTool_Sel_Shrink::Instance()}};
  for (std::int32_t row = 1; row < count && row <= 4; ++row) {
    MsgBut<double>* b = AddMsgBut(*g, rest[row - 1].label, 0, row, *this, rest[row - 1].message);
    // The further buttons hang under Select All, so it has to be made first.
    b->parent = ButLink(*all->GetMaster());
  }
  all->openRule = 0;
}

std::int32_t EditTool::WrapPositions() const {
  const Wraps* list = wraps.Get();
  // The smaller count, so that a position below the result is valid in both lists.
  return list != nullptr ? std::min(list->Count(), zones.GetCount()) : 0;
}

// Both buttons occupy the same place, and a query to the scene decides about the visibility of
// each: Curves depends on the Cur query and sends the Sur message, Surfaces the reverse.
void AddModeButtons(EditTool& tool, Cell& scene) {
  ButGroup<double>* g = tool.buttons.groupLinks[BarButtons::kMenuGroup].Get();
  if (g == nullptr) return;
  MsgBut<double>* cur = AddMsgBut(*g, "Curves", 2, 0, scene, Scene_SetSelNObjSur::Instance());
  cur->visibleQuery = SSlave<Cell>(*scene.GetMaster());
  cur->visibleClassId = Scene_IsSelNObjCur::kClassId;
  MsgBut<double>* sur = AddMsgBut(*g, "Surfaces", 2, 0, scene, Scene_SetSelNObjCur::Instance());
  sur->visibleQuery = SSlave<Cell>(*scene.GetMaster());
  sur->visibleClassId = Scene_IsSelNObjSur::kClassId;
}

// Fills a table from item key to the position of the zone holding it. An early return leaves the
// index not live, and lookups then scan the zones instead, so a failure costs time but not
// correctness.
void EditTool::BuildStepIndex(std::int32_t wrapPos) {
  StepIndex& ix = *stepIndex[wrapPos];
  ix.zoneOf.SetCount(0);
  ix.live = false;
  const Container<Zone>* list = zones[wrapPos];
  if (list == nullptr) return;
  // Per zone its run of keys: the zone's own list where its entries are
  // their keys, else a stretch of one shared table.
  struct Run {
    const DynamicArray<std::int32_t>* own;
    std::int32_t at, count;
  };
  DynamicArray<std::int32_t> keys;
  DynamicArray<Run> runs;
  if (!runs.SetCount(list->GetCount())) return;
  for (std::int32_t z = 0; z < list->GetCount(); ++z) {
    const Zone* zone = (*list)[z];
    // Kept as an offset, not a pointer, because the shared table may move while later zones append
    // to it. Pointers are formed only once the table is complete.
    runs[z] = Run{nullptr, keys.GetCount(), 0};
    if (zone == nullptr) continue;
    if (const DynamicArray<std::int32_t>* own = zone->OwnKeys()) {
      runs[z] = Run{own, 0, own->GetCount()};
      continue;
    }
    if (!zone->AppendKeys(keys, ix.ids)) return;
    runs[z].count = keys.GetCount() - runs[z].at;
  }
  auto first = [&](const Run& r) { return r.own != nullptr ? r.own->begin() : keys.begin() + r.at; };
  // Starting from the largest pick key gives the picks' items a slot as well, even when no zone
  // holds them.
  std::int32_t top = ix.pickTop;
  std::int64_t listed = 0;
  for (const Run& r : runs) {
    const std::int32_t* key = first(r);
    for (std::int32_t i = 0; i < r.count; ++i) top = key[i] > top ? key[i] : top;
    listed += r.count;
  }
  // A flag per key up to the largest: only while that stays near what is
  // indexed (a stale entry may name a huge index); else the zones answer.
  const std::int64_t indexed = listed + ix.pickCount;
  // With 100 listed entries and 20 picks the largest key allowed is 8 * 120 + 1024 = 1984.
  // INT32_MAX is ruled out because top + 1 would overflow.
  if (top == INT32_MAX || top > 8 * indexed + 1024 || !ix.zoneOf.SetCount(top + 1)) return;
  for (std::int32_t& z : ix.zoneOf) z = -1;
  bool unique = true;
  std::int32_t* zoneOf = ix.zoneOf.begin();
  for (std::int32_t z = 0; z < runs.GetCount(); ++z) {
    const std::int32_t* key = first(runs[z]);
    for (std::int32_t i = 0; i < runs[z].count; ++i) {
      const std::int32_t k = key[i];
      if (k < 0) continue;
      // The first zone keeps the key, which agrees with the scan in HeldIn. A second entry, even
      // in the same zone, clears unique and so bars the indexed removal.
      if (zoneOf[k] == -1) {
        zoneOf[k] = z;
      } else {
        unique = false;
      }
    }
  }
  ix.unique = unique;
  ix.live = true;
}

// Removes the range's items by position instead of searching for them. False comes only before the
// first removal; true means the range is done, with changed telling whether an item went.
bool EditTool::RemoveIndexed(std::int32_t wrapPos, const DynamicArray<std::int32_t>& map,
                             Container<EventPick>& picks, PickRange range, bool& changed) {
  // The table names one zone per key, so an item listed twice would lose only one entry; hence the
  // need for unique.
  if (!StepIndexed(wrapPos) || !stepIndex[wrapPos]->unique || !stepIndex[wrapPos]->keyed)
    return false;
  Container<Zone>& list = *zones[wrapPos];
  DynamicArray<std::int32_t>& zoneOf = stepIndex[wrapPos]->zoneOf;
  const std::int32_t n = zoneOf.GetCount();
  bool any = false;
  // Per key the entry's position in the zone holding it.
  DynamicArray<std::int32_t> keys, posOf;
  // Slots are read only for keys that zoneOf places in a zone, and the loop below fills those.
  if (!posOf.SetCount(n)) return false;
  for (const Zone* zone : list) {
    if (zone == nullptr) continue;
    any = true;
    keys.SetCount(0);
    if (!zone->AppendKeys(keys, stepIndex[wrapPos]->ids)) return false;
    for (std::int32_t i = 0; i < keys.GetCount(); ++i) {
      if (keys[i] >= n) return false;
      if (keys[i] >= 0) posOf[keys[i]] = i;
    }
  }
  if (!any) return true;
  const std::int32_t end = std::min(range.first + range.count, picks.GetCount());
  for (std::int32_t k = range.first; k < end; ++k) {
    const std::int32_t key = pickKeys[k];
    if (map[k] == -1 || picks[k] == nullptr || key < 0 || key >= n || zoneOf[key] < 0) continue;
    const std::int32_t z = zoneOf[key];
    Zone* zone = list[z];
    if (zone == nullptr) continue;
    std::int32_t moved = -1;
    const std::int32_t left = zone->RemoveAt(posOf[key], moved, stepIndex[wrapPos]->ids);
    if (left < 0) continue;
    // A later pick of the same item now finds it gone and is skipped.
    zoneOf[key] = -1;
    // The entry that moved into the gap takes over its position. If the entry at 0 goes and the
    // last one, at 2, fills its place, that key now points to 0; without this the next removal
    // would hit a wrong entry.
    if (moved >= 0 && moved < n) posOf[moved] = posOf[key];
    ++changeCount;
    changed = true;
    if (left == 0) delete list.Take(z);
  }
  return true;
}

// The range test also covers calls outside a step, when stepIndex is empty.
bool EditTool::StepIndexed(std::int32_t wrapPos) const {
  return wrapPos >= 0 && wrapPos < stepIndex.GetCount() && stepIndex[wrapPos]->live;
}

// True means the index can answer, with key -1 for an item that isn't held; false sends the caller
// to the zones.
bool EditTool::KeyOf(std::int32_t wrapPos, std::int32_t k, const EventPick& pick,
                     std::int32_t& key) const {
  key = -1;
  if (stepIndex[wrapPos]->keyed) {
    // Keys numbered in advance by KeyPicks are used as they are; otherwise the first zone works
    // out the key.
    key = k >= 0 && k < pickKeys.GetCount() ? pickKeys[k] : -1;
    return true;
  }
  const Container<Zone>* list = zones[wrapPos];
  if (list->GetCount() == 0) return true;
  const Zone* first = (*list)[0];
  return first != nullptr && first->ItemKey(pick, key);
}

// Position of the first zone that holds the pick's item, or -1. A live index answers directly,
// otherwise the zones are asked in order.
std::int32_t EditTool::HeldIn(std::int32_t wrapPos, std::int32_t k, const EventPick& pick) const {
  const Container<Zone>* list = zones[wrapPos];
  if (list == nullptr) return -1;
  std::int32_t key = -1;
  if (StepIndexed(wrapPos) && KeyOf(wrapPos, k, pick, key)) {
    const DynamicArray<std::int32_t>& zoneOf = stepIndex[wrapPos]->zoneOf;
    return key >= 0 && key < zoneOf.GetCount() ? zoneOf[key] : -1;
  }
  for (std::int32_t z = 0; z < list->GetCount(); ++z)
    if ((*list)[z] != nullptr && (*list)[z]->Contains(pick) == 0) return z;
  return -1;
}

// Enters an item just added, so that later picks of the step find it. Whenever the entry can't be
// made the index is retired rather than left incomplete, since it would report the item as absent.
void EditTool::IndexAdded(std::int32_t wrapPos, std::int32_t k, const EventPick& pick,
                          std::int32_t zonePos) {
  if (!StepIndexed(wrapPos)) return;
  StepIndex& ix = *stepIndex[wrapPos];
  const Container<Zone>* list = zones[wrapPos];
  const Zone* zone = zonePos >= 0 && zonePos < list->GetCount() ? (*list)[zonePos] : nullptr;
  std::int32_t key = ix.keyed ? pickKeys[k] : -1;
  if (zone == nullptr || (!ix.keyed && !zone->ItemKey(pick, key)) || key < 0) {
    ix.live = false;
    return;
  }
  const std::int32_t n = ix.zoneOf.GetCount();
  if (key == INT32_MAX) {
    ix.live = false;
    return;
  }
  if (key >= n) {
    // Doubling keeps a run of single adds linear.
    const std::int32_t want = key >= INT32_MAX / 2 ? key + 1 : std::max(key + 1, n * 2);
    if (!ix.zoneOf.SetCount(want)) {
      ix.live = false;
      return;
    }
    // New slots must read as absent; a stray value would pass for a zone position.
    for (std::int32_t i = n; i < want; ++i) ix.zoneOf[i] = -1;
  }
  if (ix.zoneOf[key] == -1) ix.zoneOf[key] = zonePos;
}

// Numbers the range's picks and counts the entries to come. The index becomes keyed only at the
// very end, so an early return leaves the slower lookups in charge.
void EditTool::KeyPicks(std::int32_t wrapPos, const Container<EventPick>& picks, PickRange range) {
  StepIndex& ix = *stepIndex[wrapPos];
  const Container<Zone>* list = zones[wrapPos];
  if (list == nullptr) return;
  const Zone* keyer = nullptr;
  for (const Zone* z : *list)
    if (z != nullptr) {
      keyer = z;
      break;
    }
  std::unique_ptr<Zone> made;
  // With no zone to number the picks, one is made for this call alone and never joins the list.
  if (keyer == nullptr) {
    made.reset(MakeKeyZone(wrapPos));
    keyer = made.get();
  }
  if (keyer == nullptr) return;
  const std::int32_t first = std::max(range.first, 0);
  // A negative start gives an empty range, which still ends up keyed.
  const std::int32_t end =
      range.first < 0 ? 0 : std::min(range.first + range.count, picks.GetCount());
  // The records numbered this step: the picks' and the zones' entries.
  std::int64_t coming = std::max(end - first, 0);
  for (const Zone* z : *list)
    if (z != nullptr) coming += z->KeyCount();
  // Summed in 64 bits and capped, so that a large total can't overflow the count passed on.
  ix.ids.Expect(static_cast<std::int32_t>(std::min<std::int64_t>(coming, INT32_MAX / 2)));
  if (end > first && !keyer->PickKeys(picks, first, end, pickKeys, ix.ids, ix.pickTop)) return;
  ix.pickCount = std::max(end - first, 0);
  ix.keyed = true;
}
