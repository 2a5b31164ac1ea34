/*
 * Keeps a drawn chain of points in step with its handles, constraints, closed state and pick
 * curve. Mouse events and typed values change points or option members and leave change marks;
 * ClearChangedRec then moves the last point to the typed length and angle, settles closing, and
 * rebuilds what is derived from the points. That order matters, because the later steps read the
 * positions and the closed state left by the earlier ones. The pick curve built in one pass serves
 * the next mouse move or press, where a hit becomes a pending insertion that AddPoint uses up.
 * BuildCurve feeds both the pick curve and the preview, so they agree on which points count.
 */
#include "tools/NetTool.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "cell/BoolCell.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "cell/ToolMessages.h"
#include "element/EventPick.h"
#include "element/NurbsCurve.h"
#include "element/PickFlags.h"
#include "options/ChainToolOpt.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "options/ValType.h"
#include "scene/BEvent.h"
#include "scene/BScene.h"
#include "scene/BUcs.h"
#include "scene/BasePattern.h"
#include "scene/ButKinds.h"
#include "scene/Focus.h"
#include "scene/Viewport.h"
#include "tools/ChainUcsConstr.h"
#include "tools/ContNetPnt.h"
#include "tools/ExTag.h"
#include "tools/NetPnt.h"
#include "tools/PivUcsConstr.h"

namespace {

using V3 = Vec3<double>;

// Snapping modes that keep points on the working plane.
constexpr std::int32_t kUcsAuto = 1;
constexpr std::int32_t kUcsFix = 2;
// Line types: polyline, weighted control points, curve through the points.
constexpr std::int32_t kPolyline = 0;
constexpr std::int32_t kWeighted = 1;
constexpr std::int32_t kThrough = 2;
// "ThickSide": left, right, centred.
constexpr std::int32_t kSideLeft = 0;
constexpr std::int32_t kSideRight = 1;
constexpr std::int32_t kSideCentred = 2;
// The view types that look along a world axis.
constexpr std::int32_t kLastAxisView = 5;
// The handle ranks of the thickness and tangent handles.
constexpr std::int32_t kThickRank = 2;
constexpr std::int32_t kTangentRank = 2;
// A full tangent list grows by its four handles at once.
constexpr std::int32_t kTangentGrowth = 4;
// A full button row grows by this many buttons.
constexpr std::int32_t kLockGrowth = 16;

// The tolerance applies per axis, so it forms a box rather than a sphere. A NaN coordinate
// compares as different.
bool SamePos(const V3& a, const V3& b) {
  return std::fabs(a.x - b.x) < NetTool::kSamePos && std::fabs(a.y - b.y) < NetTool::kSamePos &&
         std::fabs(a.z - b.z) < NetTool::kSamePos;
}

// A zero vector stays zero instead of being divided by its length; callers that scale the result
// then get no offset.
V3 UnitOrZero(const V3& v) {
  const double l = Length(v);
  return l > 0 ? v / l : V3{0, 0, 0};
}

// The store's "Line" block, or null before start-up made a store.
const ChainToolOpt* LineBlock() {
  const Opt* store = OptHolder().Get();
  return store != nullptr ? store->MemberValue<ChainToolOpt>(Opt::kLine) : nullptr;
}

// Without a store automatic closing counts as on.
std::int32_t AutoLock() {
  const Opt* store = OptHolder().Get();
  return store != nullptr ? store->IntValue(Opt::kAutoLock) : 1;
}

// Whether the linked member stands for a live target with a value.
bool IsLinked(const BTag* entry) {
  const auto* link = static_cast<const ExTag*>(entry);
  return link != nullptr && link->GetTarget() != nullptr && link->HasValue();
}

// A flag option: a BoolCell's value, else the tag's integer.
bool IsSet(const BTag& tag) {
  if (const BoolCell* b = KindCast<BoolCell>(tag.GetValue(), BoolCell::kClassId)) return b->value;
  return GetTagInt(tag) != 0;
}

// A typed corner angle within 0 to pi; NaN reads as 0.
double ClampAngle(double a) { return a > std::numbers::pi ? std::numbers::pi : (a > 0 ? a : 0.0); }

}  // namespace

NetTool::NetTool() { BuildMembers(); }

NetTool::~NetTool() {
  pending.Clear();
  pickCurve.Clear();
  thickHandle.Clear();
  tangents.Clear();
}

void NetTool::BuildMembers() {
  if (GetMemberCount() < CsTool::kMemberCount) CsTool::BuildMembers();
  // A member is added only when the count equals its own position, so a repeated call adds nothing
  // and a partly built tool continues where it stopped. The lines must therefore stay in position
  // order.
  auto next = [this](std::int32_t i) { return GetMemberCount() == i; };
  if (next(kUcsChain)) AddMember(ucsChain, "UcsChain", new IntCell(0));
  if (next(kLineType)) lineType = ExTag::Add(*this, "LineType", nullptr);
  if (next(kSmoothEnds)) smoothEnds = ExTag::Add(*this, "SmoothEnds", nullptr);
  if (next(kLocked)) AddMember(locked, "Locked", new IntCell(0));
  if (next(kStart)) AddMember(start, "Start", new IntCell(1));
  if (next(kEnd)) AddMember(end, "End", new IntCell(1));
  if (next(kTangent)) AddMember(tangent, "Tangent", new IntCell(0));
  if (next(kDist)) AddMember(dist, "Dist", new DistCell(0));
  if (next(kAngle)) AddMember(angle, "Angle", new DblCell(0));
  if (next(kPoints)) AddMember(points, "Points", new ContNetPnt);
  if (next(kToolValType)) AddMember(toolValType, "ToolValType", new ValType);
  if (next(kRadius)) AddMember(radius, "Radius", new DblCell(0));
}

// --- member access

ContNetPnt& NetTool::Points() const { return *static_cast<ContNetPnt*>(points->GetValue()); }
std::int32_t NetTool::PointCount() const { return Points().GetCount(); }
NetPnt* NetTool::Point(std::int32_t i) const { return Points().GetPoint(i); }

std::int32_t NetTool::GetInt(std::int32_t member) const {
  const Tag* t = MemberTagAt(member);
  return t != nullptr ? GetTagInt(*t) : 0;
}

// The cast is unchecked: the member has to hold a DblCell or a type derived from it, as "Dist",
// "Angle" and "Radius" do. An absent member reads as 0.
double NetTool::GetNumber(std::int32_t member) const {
  const Tag* t = MemberTagAt(member);
  return t != nullptr ? static_cast<const DblCell*>(t->GetValue())->value : 0;
}

// With edited set, the write marks the member and so causes work in ClearChangedRec. Without it
// the value changes silently, which is how measured results are stored without being mistaken for
// typed input.
void NetTool::SetInt(std::int32_t member, std::int32_t v, bool edited) {
  Tag* t = MemberTagAt(member);
  auto* cell = static_cast<IntCell*>(edited ? t->EditValue() : t->GetValue());
  cell->Set(v);
}

void NetTool::SetNumber(std::int32_t member, double v, bool edited) {
  Tag* t = MemberTagAt(member);
  static_cast<DblCell*>(edited ? t->EditValue() : t->GetValue())->value = v;
}

// A linked option wins over the stored "Line" block; with neither, the type is 0, a polyline.
std::int32_t NetTool::GetLineType() const {
  if (IsLinked(lineType)) return GetTagInt(*lineType);
  const ChainToolOpt* block = LineBlock();
  return block != nullptr ? block->IntValue(ChainToolOpt::kLineType) : 0;
}

bool NetTool::GetSmoothEnds() const {
  if (IsLinked(smoothEnds)) return GetTagInt(*smoothEnds) != 0;
  const ChainToolOpt* block = LineBlock();
  return block != nullptr && block->IntValue(ChainToolOpt::kSmoothEnds) != 0;
}

// NetPnt::MakeHandle uses the same condition to choose a CsHnd, so the two tests have to change
// together.
bool NetTool::UsesConstraints() const {
  const std::int32_t mode = Focus::SnapInt(SnapOpt::kMode);
  return GetInt(kUcsChain) != 0 || mode == kUcsAuto || mode == kUcsFix;
}

HndLeg* NetTool::HandleOf(std::int32_t i) const {
  const NetPnt* p = Point(i);
  return p != nullptr ? p->GetHandle() : nullptr;
}

HndLegLink NetTool::LinkOf(std::int32_t i) const {
  HndLeg* h = HandleOf(i);
  return h != nullptr ? HndLegLink(h->GetPickLink()) : HndLegLink();
}

CsHnd* NetTool::GetTangentHandle(std::int32_t i) const {
  return i >= 0 && i < tangents.GetCount() ? tangents[i] : nullptr;
}

std::int32_t NetTool::PendingIndex() const {
  const Insertion* p = pending.Get();
  return p != nullptr ? p->index : -1;
}

bool NetTool::HasStart() const { return PointCount() > 0 && HandleOf(0) != nullptr; }

HndLeg* NetTool::GetStartHandle() const { return HandleOf(0); }

// --- lifecycle

void NetTool::ResetDefaults() {
  SetNumber(kRadius, 0, true);
  static_cast<ValType*>(toolValType->EditValue())->ResetDefaults();
  static_cast<ContNetPnt*>(points->EditValue())->ResetDefaults();
  // These two stay unmarked because ClearChangedRec reads a marked "Angle" or "Dist" as a typed
  // value for the last point.
  SetNumber(kAngle, 0, false);
  SetNumber(kDist, 0, false);
  SetInt(kTangent, 0, true);
  SetInt(kEnd, 1, true);
  SetInt(kStart, 1, true);
  SetInt(kLocked, 0, true);
  SetInt(kUcsChain, 0, true);
  CsTool::ResetDefaults();
}

void NetTool::Deactivate() {
  static_cast<ContNetPnt*>(points->EditValue())->Clear();
  tangents.Clear();
  thickHandle.Clear();
  pickCurve.Clear();
  pending.Clear();
  CsTool::Deactivate();
}

SSlave<Cell> NetTool::ProcessObj(const Cell* input) {
  if (input == nullptr) return SSlave<Cell>();
  if (input->ClassId() == NetTool_DeleteLast::kClassId) DeletePoint();
  if (input->ClassId() == NetTool_Close::kClassId) Close();
  return SSlave<Cell>();
}

bool NetTool::Activate(const SSlave<BasePattern<double>>& pattern) {
  const BasePattern<double>* p = pattern.Get();
  if (p == nullptr || !p->IsCurPattern()) return false;
  const auto& curve = *static_cast<const CurPattern<double>*>(p);
  // The frame has to be current before points are added, since NetPnt converts world positions
  // into the working plane at once.
  UpdateFrame();
  SetInt(kPhase, 1, true);
  SetInt(kLocked, curve.closed != 0 ? 1 : 0, true);
  if (IsLinked(lineType)) EditTagInt(*lineType, curve.lineType.Get());
  // "Locked" is already set here, so AddPoint's chain update drops a last point that repeats the
  // first: a closed A B C A arrives as four points and stays as A B C.
  for (std::int32_t i = 0; i < curve.points.GetCount(); ++i) AddPoint(curve.points[i]);
  // Weights are taken by index only when the pattern has one per point. The second bound covers
  // points that closing removed while they were being added.
  if (curve.weights.GetCount() == curve.points.GetCount()) {
    for (std::int32_t i = 0; i < curve.weights.GetCount() && i < PointCount(); ++i)
      if (NetPnt* q = Point(i)) q->SetWeight(curve.weights[i]);
  }
  ClearChangedRec();
  return true;
}

// --- buttons and closing

void NetTool::AddLockButton() {
  ButGroup<double>& row = ButtonRow();
  row.growth = kLockGrowth;
  auto* button = new BoolBut<double>("LCK", 0, 0);
  button->option = BTagLink(*locked->GetMaster());
  row.AddButton(button);
  lockButton = ButLink(*button->GetMaster());
  Deactivate();
  // The new button shows the empty chain's state at once.
  UpdateChain();
}

// Needs three points but not meeting ends: the closing side is simply added between the last point
// and the first. ToggleClose is stricter and closes only ends that coincide.
void NetTool::Close() {
  if (HasContent() && PointCount() >= 3 && GetInt(kLocked) == 0) SetInt(kLocked, 1, true);
}

void NetTool::ToggleClose() {
  if (GetInt(kLocked) != 0)
    SetInt(kLocked, 0, true);
  else if (EndsCoincide())
    SetInt(kLocked, 1, true);
}

bool NetTool::EndsCoincide() const {
  // Closing drops the duplicate end: three points would close as two.
  const std::int32_t n = PointCount();
  if (!HasContent() || n <= 3) return false;
  const NetPnt* a = Point(0);
  const NetPnt* b = Point(n - 1);
  return a != nullptr && b != nullptr && SamePos(a->GetPos(), b->GetPos());
}

// --- the chain

std::int32_t NetTool::AddPoint(const V3& world) {
  ContNetPnt& list = *static_cast<ContNetPnt*>(points->EditValue());
  std::int32_t index = list.GetCount();
  // A pending index is used only while it still fits the list. In a chain of four, index 2 puts
  // the new point third and moves the old third and fourth back by one.
  if (const Insertion* p = pending.Get(); p != nullptr && p->index >= 0 && p->index <= index)
    index = p->index;
  list.InsertPoint(new NetPnt(*this, world), index);
  // An insertion serves once; left in place, it would pull the next added point into the same
  // span.
  pending.Clear();
  UpdateChain();
  const std::int32_t n = list.GetCount();
  // Closing can drop the point just added. A fifth point set onto the first has index 4, the list
  // shrinks back to four, and 3 is returned so that the caller gets a valid index.
  return index < n ? index : n - 1;
}

void NetTool::ConstrainPoint(std::int32_t k, bool closed) {
  HndLeg* h = HandleOf(k);
  if (h == nullptr) return;
  const std::int32_t n = PointCount();
  Constr<double>* c = nullptr;
  // A point with two neighbours is tied to both, an open end to its single neighbour, and a lone
  // point to the plane only. In a closed chain the indices wrap: with four points, point 0 has
  // neighbours 3 and 1.
  if (n >= 2 && (closed || (k > 0 && k < n - 1)))
    c = new ChainUcsConstr(&WorkUcs(), LinkOf((k - 1 + n) % n), LinkOf((k + 1) % n));
  else if (n >= 2)
    c = new PivUcsConstr(&WorkUcs(), LinkOf(k == 0 ? 1 : n - 2));
  else
    c = new UcsConstr<double>(&WorkUcs());
  // Setting the holder replaces the earlier constraint, so calling this again after the neighbours
  // changed is enough.
  h->GetConstraintHolder().Set(c);
}

void NetTool::UpdateChain() {
  // Taken once before anything changes, because both the automatic closing and the removal of the
  // duplicate end depend on the ends as they were.
  const bool coincide = EndsCoincide();
  const bool autoLock = AutoLock() != 0;
  if (autoLock && GetInt(kLocked) == 0 && coincide) SetInt(kLocked, 1, true);
  const bool closed = GetInt(kLocked) != 0;
  // The duplicate goes only once the chain is closed, when the closing side takes its place: A B C
  // A becomes A B C with C joined to A.
  if (closed && coincide) {
    auto& list = *static_cast<ContNetPnt*>(points->EditValue());
    list.DeletePoint(list.GetCount() - 1);
  }
  if (UsesConstraints()) {
    // The whole chain is done again because an insertion or removal shifts indices and gives
    // nearby points new neighbours.
    for (std::int32_t k = 0; k < PointCount(); ++k) ConstrainPoint(k, closed);
  }
  // While closed, the button is needed for opening. While open, it is of use only if the ends meet
  // and automatic closing is off, since otherwise closing has already happened above.
  if (But<double>* b = lockButton.Get())
    b->enabled = closed || (!autoLock && coincide) ? 1 : 0;
  for (ButLink& link : spanButtons)
    if (But<double>* b = link.Get()) b->enabled = coincide || PointCount() < 2 ? 0 : 1;
}

// Takes input first and writes results second: typed values move the last point, UpdateChain
// settles closing, and only then are "Dist" and "Angle" overwritten with what the chain really
// measures.
void NetTool::ClearChangedRec() {
  if (IsChanged() && HasContent()) {
    // Handles edit the weights only on weighted curves.
    auto& vt = *static_cast<ValType*>(toolValType->GetValue());
    const bool weighted = GetLineType() == kWeighted;
    // Type 0 makes NetPnt::ClearChanged link the handle's value to the weight, while -1 matches
    // neither kind there. The loop indexes this array by member position, so kType to kRange have
    // to lie within 0 to 2.
    const std::int32_t want[3] = {weighted ? 0 : -1, weighted ? 1 : -1, weighted ? 1 : -1};
    for (std::int32_t m = ValType::kType; m <= ValType::kRange; ++m) {
      BTag* member = vt.GetMember(m);
      // Comparing first keeps an unchanged setting from marking the value type in every pass.
      if (GetTagInt(*member) != want[m]) {
        EditTagInt(*member, want[m]);
        toolValType->SetChanged();
      }
    }
    if (toolValType->IsChanged() || points->IsChanged()) {
      ContNetPnt& list = Points();
      // Points that came from elsewhere, such as a stream, may be unbound or bound to another
      // tool. They are bound before the list's hook runs, because a point's hook does nothing
      // while unbound.
      for (std::int32_t i = 0; i < list.GetCount(); ++i)
        if (NetPnt* p = list.GetPoint(i); p != nullptr && p->GetTool() != this) p->BindTool(*this);
      list.ClearChangedRec();
      // Cleared after the list, not before: the points test this mark to decide whether to relink
      // their handles.
      toolValType->ClearChangedRec();
    }
    // The length is applied before the angle. SetLastAngle measures the segment again and keeps
    // that length, so both can be typed in one pass.
    if (dist->IsChanged()) {
      dist->ClearChangedRec();
      SetLastLength(GetNumber(kDist));
    }
    if (angle->IsChanged()) {
      angle->ClearChangedRec();
      // The member reads what the chain takes, also where no corner exists.
      const double typed = GetNumber(kAngle);
      const double a = ClampAngle(typed);
      // Written as a negated equality so that NaN, which equals nothing, also enters the branch
      // and is replaced by 0.
      if (!(a == typed)) {
        SetNumber(kAngle, a, false);
        // The silent write above tells nobody, so listeners showing the angle are notified by
        // hand.
        NotifyTagListeners(*angle);
      }
      SetLastAngle(a);
    }
    UpdateChain();
    const std::int32_t n = PointCount();
    if (n >= 2) {
      SetNumber(kDist, LastSegmentLength(), false);
      NotifyTagListeners(*dist);
    }
    if (n >= 3) {
      // GetLastAngle gives -1 when one of the two sides has no length, and the member then holds
      // -1.
      SetNumber(kAngle, GetLastAngle(), false);
      NotifyTagListeners(*angle);
    }
    ShowOriginHandle(UsesConstraints());
    if (const NetPnt* first = Point(0)) SetOriginPoint(first->WorldPos());
    UpdateThicknessHandle();
    UpdateTangentHandles();
    // Runs last so that the next insertion search sees the points as they stand after typed values
    // and closing.
    UpdatePickCurve();
  }
  if (But<double>* b = momentaryButton.Get()) b->enabled = 0;
  CsTool::ClearChangedRec();
}

// --- events

void NetTool::OnSnapEvent(BEvent& event, BScene& scene) {
  CsTool::OnSnapEvent(event, scene);
  SetInt(kPhase, 1, true);
  SetInt(kLocked, 0, true);
  const std::int32_t i = AddPoint(event.GetSnapPos());
  // Making the new point's handle the hot one lets the rest of the same press drag it.
  hot = LinkOf(i);
}

void NetTool::PickHandle(BEvent& event, BScene& scene) {
  CsTool::PickHandle(event, scene);
  // No handle under the press means that a point is to be added.
  if (hot.Get() == nullptr) {
    V3 p = event.GetSnapPos();
    const std::int32_t view = event.viewType;
    const std::int32_t n = PointCount();
    if (GetInt(kUcsChain) == 0 && view >= 0 && view <= kLastAxisView && n > 0) {
      // In a view along a world axis the mouse gives no depth, so that coordinate comes from the
      // last point. View type 4 gives 4 % 3 = 1, hence y is copied.
      if (const NetPnt* last = Point(n - 1)) p[view % 3] = last->WorldPos()[view % 3];
    }
    // Searched again for this press, since AddPoint should use the place now under the mouse, not
    // one left from an earlier move.
    FindInsertPosition(event);
    const std::int32_t i = AddPoint(p);
    hot = LinkOf(i);
  }
  OnDrag(event, scene);
}

std::int32_t NetTool::OnMove(Event<double>& event, Scene<double>& scene) {
  const std::int32_t r = CsTool::OnMove(event, scene);
  if (r != 0)
    pending.Clear();
  else
    FindInsertPosition(event);
  // An insertion is offered only while the base class has not taken the move itself.
  return r;
}

std::int32_t NetTool::OnDrag(Event<double>& event, Scene<double>& scene) {
  // A press the buttons took keeps its drag even once its button hid
  // ("LCK" opening the chain): the handle hot before it must not follow.
  if (buttons.pressed != 0) {
    buttons.OnDrag(event);
    return kDragTaken;
  }
  // The steps after this adjust the hot handle's position or whatever depends on it;
  // MoveActivePoint comes last and stores the outcome in the chain point. The closing snap must
  // therefore come before it.
  if (CsTool::OnDrag(event, scene) != 0) return kDragTaken;
  HndLeg* h = hot.Get();
  if (h == nullptr) return kDragTaken;
  const std::int32_t n = PointCount();
  // Closing snap: the ends within the grip radius of each other meet.
  if (n > 2) {
    const Vpt<double>* vpt = event.GetViewport();
    // Without a viewport the grip is 0, and the strict comparisons below then never snap.
    const double grip = vpt != nullptr ? vpt->GetGripRadius() : 0;
    HndLeg* first = HandleOf(0);
    HndLeg* last = HandleOf(n - 1);
    if (first != nullptr && last != nullptr) {
      const V3 a = first->position;
      const V3 b = last->position;
      if (std::fabs(a.x - b.x) < grip && std::fabs(a.y - b.y) < grip &&
          std::fabs(a.z - b.z) < grip) {
        // The dragged end takes the other's exact position, so EndsCoincide recognises the pair
        // afterwards and the chain can close.
        if (h == first) h->position = b;
        if (h == last) h->position = a;
      }
    }
  }
  CsHnd* thick = thickHandle.Get();
  const NetPnt* p0 = Point(0);
  if (n >= 2 && thick != nullptr && h == thick && p0 != nullptr) {
    V3 d, across;
    FirstSegmentFrame(d, across);
    const V3 off = thick->position - p0->WorldPos();
    // Removes the part along the segment, leaving the distance from its line. For direction
    // (1,0,0) and offset (3,2,0) the rest is (0,2,0), so t is 2. A centred handle stands at half
    // the thickness, which makes that 4; for the other sides, the sign across the segment chooses
    // left or right.
    double t = Length(off - d * Dot(off, d));
    BTag* sideTag = GetMember(kThickSide);
    if (GetTagInt(*sideTag) == kSideCentred)
      t *= 2;
    else
      EditTagInt(*sideTag, Dot(off, across) < 0 ? kSideRight : kSideLeft);
    if (auto* v = dynamic_cast<DblCell*>(GetMember(kThickVal)->EditValue())) v->value = t;
  }
  for (std::int32_t i = 0; i < tangents.GetCount(); ++i) {
    if (h != tangents[i]) continue;
    // Handles are stored in pairs, so flipping the lowest bit finds the partner: 0 with 1, and 2
    // with 3.
    const std::int32_t partner = i ^ 1;
    const NetPnt* about = Point(i < kEndPlus ? 0 : n - 1);
    CsHnd* other = GetTangentHandle(partner);
    if (about != nullptr && other != nullptr) {
      const V3 c = about->WorldPos();
      // Mirrors the partner through the chain end, keeping the tangent straight there. With the
      // end at (5,0) and the dragged handle at (7,1), the partner goes to (3,-1).
      other->position = c * 2.0 - h->position;
      other->basePosition = other->position;
      tangent->SetChanged();
    }
  }
  // A thickness or tangent handle belongs to no chain point, so ActivePointIndex gives -1 for it.
  MoveActivePoint(h->position);
  return kDragTaken;
}

std::int32_t NetTool::ActivePointIndex() const {
  const HndLeg* h = hot.Get();
  if (h == nullptr) return -1;
  for (std::int32_t i = 0; i < PointCount(); ++i)
    if (HandleOf(i) == h) return i;
  return -1;
}

void NetTool::MoveActivePoint(const V3& world) {
  const std::int32_t i = ActivePointIndex();
  NetPnt* p = Point(i);
  HndLeg* h = HandleOf(i);
  if (p == nullptr || h == nullptr) return;
  h->position = world;
  // Moving the drag start as well makes a later drag begin from here. SetPos then marks "Pos",
  // which brings the change to the next ClearChangedRec.
  h->basePosition = world;
  p->SetPos(WorkUcs().GetCSys().ToLocal(world));
}

void NetTool::ShiftOrigin(const Vec2<double>& offset) {
  for (std::int32_t i = 0; i < PointCount(); ++i) {
    NetPnt* p = Point(i);
    if (p == nullptr) continue;
    // Only the exchange vector holds world coordinates and needs shifting; "Pos" is relative to
    // the plane. The vector is written directly, hence the explicit change mark.
    p->point.x -= offset.x;
    p->point.y -= offset.y;
    p->SetChanged();
  }
  CsTool::ShiftOrigin(offset);
}

// --- deleting and typed values

void NetTool::DeletePoint() {
  ContNetPnt& list = *static_cast<ContNetPnt*>(points->EditValue());
  std::int32_t a = ActivePointIndex();
  // Without an active chain point the last one is deleted.
  if (a < 0) a = list.GetCount() - 1;
  if (a < 0) return;
  list.DeletePoint(a);
  // The hot link may name the handle of the point just removed, so it is let go before anything
  // follows it.
  hot.Release();
  const std::int32_t count = list.GetCount();
  // Fewer than three points close nothing.
  if (count < 3 && GetInt(kLocked) != 0) SetInt(kLocked, 0, true);
  if (count == 0) {
    // The last point gone: an empty chain, as before its first press.
    Deactivate();
    UpdateChain();
  }
  if (count > 0 && GetInt(kUcsChain) != 0) {
    // Index b is the point before the gap and a the one that moved into it. Removing 2 from five
    // points leaves four and gives b = 1, so 1 and 2 are the new neighbours. Making b hot lets
    // repeated deletions walk back along the chain.
    const std::int32_t b = (count + a - 1) % count;
    if (b > 0 && b < count - 1) ConstrainPoint(b, false);
    if (a > 0 && a < count - 1) ConstrainPoint(a, false);
    if (b >= 0 && b < count) hot = LinkOf(b);
  }
  SetChanged();
}

// Measured in world space. With fewer than two points an index falls below 0, and the result
// relies on Point giving null for it.
double NetTool::LastSegmentLength() const {
  const std::int32_t n = PointCount();
  const NetPnt* a = Point(n - 2);
  const NetPnt* b = Point(n - 1);
  return a != nullptr && b != nullptr ? Length(b->WorldPos() - a->WorldPos()) : 0;
}

void NetTool::SetLastLength(double length) {
  const std::int32_t n = PointCount();
  const NetPnt* a = Point(n - 2);
  const NetPnt* b = Point(n - 1);
  if (!HasContent() || a == nullptr || b == nullptr || HandleOf(n - 1) == nullptr) return;
  // A length that is no number would put the point nowhere.
  if (!std::isfinite(length)) return;
  const V3 from = a->WorldPos();
  const V3 d = UnitOrZero(b->WorldPos() - from);
  // MoveActivePoint moves whatever the hot handle belongs to, so the last point has to be made hot
  // first.
  hot = LinkOf(n - 1);
  // The direction is kept and only the distance changes: from (1,0,0) towards +x, length 5 ends at
  // (6,0,0). A negative length lands on the opposite side, and coinciding points stay together
  // because their direction is zero.
  MoveActivePoint(from + d * length);
}

double NetTool::GetLastAngle() const {
  const std::int32_t n = PointCount();
  const NetPnt* before = Point(n - 3);
  const NetPnt* middle = Point(n - 2);
  const NetPnt* last = Point(n - 1);
  if (before == nullptr || middle == nullptr || last == nullptr) return -1;
  // Only x and y in the plane count. The angle lies between the two sides as seen from the middle
  // point, so a straight run gives pi and a fold back onto itself gives 0.
  const V3 m = middle->GetPos();
  const Vec2<double> c{last->GetPos().x - m.x, last->GetPos().y - m.y};
  const Vec2<double> o{before->GetPos().x - m.x, before->GetPos().y - m.y};
  const double lc = std::hypot(c.x, c.y);
  const double lo = std::hypot(o.x, o.y);
  if (lc == 0 || lo == 0) return -1;
  const double cosA = (c.x * o.x + c.y * o.y) / (lc * lo);
  // Rounding can push the cosine slightly past 1, where acos would return NaN.
  return std::acos(std::clamp(cosA, -1.0, 1.0));
}

void NetTool::SetLastAngle(double a) {
  const std::int32_t n = PointCount();
  if (n <= 2) return;
  NetPnt* before = Point(n - 3);
  NetPnt* middle = Point(n - 2);
  NetPnt* last = Point(n - 1);
  if (before == nullptr || middle == nullptr || last == nullptr) return;
  const double length = LastSegmentLength();
  a = ClampAngle(a);
  const V3 m = middle->GetPos();
  auto unit = [](double x, double y) {
    const double l = std::hypot(x, y);
    return l > 1e-10 ? Vec2<double>{x / l, y / l} : Vec2<double>{0, 0};
  };
  const Vec2<double> c = unit(last->GetPos().x - m.x, last->GetPos().y - m.y);
  const Vec2<double> o = unit(before->GetPos().x - m.x, before->GetPos().y - m.y);
  const double s = std::sin(a), k = std::cos(a);
  // Turns the direction to the earlier point by the angle, towards the side the last point already
  // lies on, so the corner does not flip. With o = (1,0) and c = (0,1) the test value is -1, the
  // second form gives (cos a, sin a), and a right angle returns c itself. A straight corner takes
  // the first form.
  const Vec2<double> d = o.y * c.x - o.x * c.y >= 0 ? Vec2<double>{k * o.x + s * o.y, k * o.y - s * o.x}
                                                    : Vec2<double>{k * o.x - s * o.y, k * o.y + s * o.x};
  const V3 pos = last->GetPos();
  // The point's own height over the plane is kept; only x and y are turned.
  last->SetPos({m.x + length * d.x, m.y + length * d.y, pos.z});
}

// --- handles

bool NetTool::FirstSegmentFrame(V3& d, V3& n) const {
  const NetPnt* a = Point(0);
  const NetPnt* b = Point(1);
  d = {0, 0, 0};
  n = {0, 0, 0};
  if (a == nullptr || b == nullptr) return false;
  d = UnitOrZero(b->WorldPos() - a->WorldPos());
  // Lies in the working plane at right angles to the segment. It is zero when the two points
  // coincide or the segment runs along the plane's z axis, and the function still returns true
  // then.
  n = UnitOrZero(Cross(d, WorkUcs().GetCSys().zAxis));
  return true;
}

void NetTool::UpdateThicknessHandle() {
  const BTag* boolTag = GetMember(kThickBool);
  // Both the value and the side must be linked; the on/off flag counts only if it is linked too,
  // so an option without such a flag shows the handle.
  const bool wanted = IsLinked(GetMember(kThickVal)) && IsLinked(GetMember(kThickSide)) &&
                      (!IsLinked(boolTag) || IsSet(*boolTag));
  if (!wanted) {
    thickHandle.Clear();
    return;
  }
  const std::int32_t n = PointCount();
  // The handle is made once and then only repositioned, so a drag in progress keeps its hot link
  // across passes.
  if (thickHandle.Get() == nullptr) {
    auto* h = new CsHnd(*this, Point(0) != nullptr ? Point(0)->WorldPos() : V3{0, 0, 0},
                        kThickFlags, kThickRank);
    h->minValue = -DBL_MAX;
    h->maxValue = DBL_MAX;
    thickHandle.Set(h);
  }
  CsHnd* h = thickHandle.Get();
  h->visible = n > 1 ? 1 : 0;
  V3 d, nrm;
  if (!FirstSegmentFrame(d, nrm)) return;
  const V3 p0 = Point(0)->WorldPos();
  // On a polyline the handle sits at the middle of the first segment. The other line types need
  // not pass through that middle, so the first point is used.
  const V3 anchor = GetLineType() != kPolyline ? p0 : (p0 + Point(1)->WorldPos()) * 0.5;
  const auto* value = dynamic_cast<const DblCell*>(GetMember(kThickVal)->GetValue());
  const double t = value != nullptr ? value->value : 0;
  switch (GetTagInt(*GetMember(kThickSide))) {
    case kSideLeft:
      h->position = anchor + nrm * t;
      break;
    case kSideRight:
      h->position = anchor - nrm * t;
      break;
    case kSideCentred:
      // Half the thickness, the counterpart of the doubling in OnDrag.
      h->position = anchor + nrm * (t / 2);
      break;
    default:
      break;
  }
}

void NetTool::ShowPointHandles(bool shown) {
  for (std::int32_t i = 0; i < PointCount(); ++i)
    if (HndLeg* h = HandleOf(i)) h->visible = shown ? 1 : 0;
}

void NetTool::UpdateTangentHandles() {
  const std::int32_t n = PointCount();
  const bool unwanted = GetInt(kTangent) == 0 || n < 2 || GetInt(kLocked) != 0;
  // A chain closed or cut short meanwhile has no ends to hold tangents.
  if (tangent->IsChanged() || (unwanted && tangents.GetCount() > 0)) {
    if (unwanted) {
      // Switched off silently, since a mark here would be taken as another request about tangents.
      SetInt(kTangent, 0, false);
      tangents.Clear();
      ShowPointHandles(true);
    } else if (tangents.GetCount() == 0) {
      const CSys<double> f = WorkUcs().GetCSys();
      // A quarter turn counter-clockwise in the plane, the plane z kept.
      auto turned = [&f](const V3& w) {
        const V3 l = f.ToLocalDir(w);
        return f.ToGlobalDir(V3{-l.y, l.x, l.z});
      };
      const V3 first = Point(0)->WorldPos();
      const V3 last = Point(n - 1)->WorldPos();
      // For a first point at (0,0) and a second at (10,0), the vector (-10,0) turns to (0,-10),
      // scaled by kTangentShare. The two start handles then lie on opposite sides of the end at
      // equal distance.
      const V3 ws = turned((first - Point(1)->WorldPos()) * kTangentShare);
      const V3 we = turned((last - Point(n - 2)->WorldPos()) * kTangentShare);
      // The order is relied on elsewhere: start pair first, end pair second, partners side by side
      // for the index flip in OnDrag.
      const V3 at[kTangentCount] = {first + ws, first - ws, last + we, last - we};
      for (std::int32_t i = 0; i < kTangentCount; ++i) {
        // Left out of the nearest pick, as the point handles are: else every
        // press away from the handles would take one and add no point.
        auto* h = new CsHnd(*this, at[i], CsHnd::kNoNearest, kTangentRank);
        h->GetConstraintHolder().Set(new PivUcsConstr(&WorkUcs(), LinkOf(i < kEndPlus ? 0 : n - 1)));
        tangents.Add(h, kTangentGrowth);
      }
      ShowPointHandles(false);
    } else {
      // Existing handles keep the positions they were dragged to and are only shown again.
      for (CsHnd* h : tangents)
        if (h != nullptr) h->visible = 1;
      ShowPointHandles(false);
    }
  }
  if (But<double>* b = openButton.Get())
    b->enabled = !EndsCoincide() && GetInt(kLocked) == 0 ? 1 : 0;
}

bool NetTool::NextPick(HndLegLink& leg, PickState& state, std::int32_t base) {
  const std::int32_t nt = tangents.GetCount();
  // This class takes one run of slots from base on: thickness, tangents, then points. With four
  // tangents and three points that is eight slots: 0, 1 to 4, and 5 to 7; the base class continues
  // from base + 8.
  const std::int32_t own = 1 + nt + PointCount();
  if (state[0] < base || state[0] >= base + own) return CsTool::NextPick(leg, state, base + own);
  const std::int32_t i = state[0] - base;
  HndLeg* h = nullptr;
  if (i == 0)
    h = thickHandle.Get();
  else if (i <= nt)
    h = tangents[i - 1];
  else
    h = HandleOf(i - 1 - nt);
  // An absent handle still uses its slot and returns true with an empty link, so the enumeration
  // does not end early.
  leg = h != nullptr ? HndLegLink(h->GetPickLink()) : HndLegLink();
  ++state[0];
  return true;
}

// --- curves

bool NetTool::BuildCurve(CurvePoints& out, DynamicArray<double>* values,
                         CurvePoints* tangentsOut) const {
  const std::int32_t n = PointCount();
  if (n < 2 || !HasContent()) return false;
  // The output arrays may already hold entries, so the starting counts are kept and restored if
  // the chain proves too short.
  const std::int32_t first = out.GetCount();
  const std::int32_t firstValue = values != nullptr ? values->GetCount() : 0;
  auto valueOf = [](const NetPnt& p) {
    double v = 0;
    const HndLeg* h = p.GetHandle();
    return h != nullptr && h->GetValue(v) ? v : 0.0;
  };
  bool any = false;
  V3 lastAt{0, 0, 0};
  for (std::int32_t i = 0; i < n; ++i) {
    const NetPnt* p = Point(i);
    if (p == nullptr) continue;
    const V3 w = p->WorldPos();
    // Skips only exact repeats of the point kept before it, without a tolerance. The value is
    // added after this test, so values and points stay matched by index.
    if (any && w == lastAt) continue;
    out.Add(w);
    if (values != nullptr) values->Add(valueOf(*p));
    lastAt = w;
    any = true;
  }
  if (out.GetCount() - first < 2) {
    out.SetCount(first);
    if (values != nullptr) values->SetCount(firstValue);
    return false;
  }
  // End tangents are added only when the four handles are there and visible, always as a start and
  // end pair, so the caller can tell from the count whether they apply.
  if (tangentsOut != nullptr && HasTangentHandles()) {
    bool shown = true;
    for (const CsHnd* h : tangents) shown = shown && h != nullptr && h->visible != 0;
    if (shown) {
      tangentsOut->Add(tangents[kStartMinus]->position - tangents[kStartPlus]->position);
      tangentsOut->Add(tangents[kEndMinus]->position - tangents[kEndPlus]->position);
    }
  }
  return true;
}

void NetTool::UpdatePickCurve() {
  pickCurve.Clear();
  pickParams.Clear();
  pickChainIndex.Clear();
  pickSmoothed = false;
  CurvePoints pts;
  if (!BuildCurve(pts, nullptr, nullptr)) return;
  // The chain index of each collected point, by the rule BuildCurve skips by.
  V3 lastAt{0, 0, 0};
  for (std::int32_t i = 0; i < PointCount(); ++i) {
    const NetPnt* p = Point(i);
    if (p == nullptr) continue;
    const V3 w = p->WorldPos();
    if (pickChainIndex.GetCount() > 0 && w == lastAt) continue;
    // A chain A B B C yields 0, 1, 3: positions in the curve's point list need this map to reach
    // the chain again.
    pickChainIndex.Add(i);
    lastAt = w;
  }
  const bool closed = GetInt(kLocked) != 0;
  auto* curve = new NurbsCurve;
  curve->closed = closed;
  if (GetLineType() == kThrough) {
    const bool smooth = GetSmoothEnds();
    BuildSplineCurve(*curve, pts, closed, smooth);
    // The parameters the curve was built on: over the extended list when
    // the ends were smoothed.
    pickSmoothed = smooth && !closed && pts.GetCount() > 3;
    if (pickSmoothed) AddSmoothEndPoints(pts);
    ChordParams(pickParams, pts, closed);
  } else {
    // A weighted chain is picked along its control polygon as well, so the number of a hit edge is
    // directly a span between kept points.
    curve->SetPolyline(pts, closed);
  }
  pickCurve.Set(curve);
}

std::int32_t NetTool::InsertIndexAfterSpan(std::int32_t span) const {
  const std::int32_t c = pickChainIndex.GetCount();
  if (c == 0) return -1;
  // Span s starts at kept point s, so the new point goes right behind that point's chain index. On
  // the closing side of a four-point chain, span 3 gives 4, which appends at the end.
  span = std::clamp(span, 0, c - 1);
  return pickChainIndex[span] + 1;
}

std::int32_t NetTool::InsertIndexAt(double t) const {
  const std::int32_t m = pickParams.GetCount();
  if (m < 2 || !std::isfinite(t)) return -1;
  // The span s with t_s <= t < t_s+1; the last span takes t at the end.
  const double* first = pickParams.GetItems();
  // Finds the first parameter above t and steps back one. For 0, 2, 5 and t = 3 that is index 2,
  // so span 1; t = 5 gives 2 and is clamped to span 1.
  std::int32_t s = static_cast<std::int32_t>(std::upper_bound(first, first + m, t) - first) - 1;
  s = std::clamp(s, 0, m - 2);
  if (pickSmoothed) {
    // Extended list: 0, start, 1 .. k - 1, end, k. The two spans beside a
    // smoothing point belong to the chain span it lies in.
    const std::int32_t k = pickChainIndex.GetCount() - 1;
    // With four chain points k is 3 and the extended list has spans 0 to 4: 0 and 1 map to chain
    // span 0, 2 to span 1, and 3 and 4 to span 2.
    s = std::clamp(s - 1, 0, k - 1);
  }
  return InsertIndexAfterSpan(s);
}

void NetTool::FindInsertPosition(Event<double>& event) {
  pending.Clear();
  const NurbsCurve* curve = pickCurve.Get();
  if (curve == nullptr) return;
  Container<EventPick> picks;
  std::uint32_t kinds = kPickCurEdge;
  curve->Pick(picks, event, &kinds, -1, event.SnapRadius());
  const EventPick* first = picks.GetCount() > 0 ? picks[0] : nullptr;
  const GeomPick* g = first != nullptr ? first->GetGeomPick() : nullptr;
  if (g == nullptr) return;
  // A spline hit is located by its curve parameter, a polygon hit by its edge number.
  const std::int32_t index =
      GetLineType() == kThrough ? InsertIndexAt(g->GetParam()) : InsertIndexAfterSpan(g->GetEdgeIndex());
  if (index >= 0 && index <= PointCount()) pending.Set(new Insertion{index, first->pos});
}

// The curve is newly made and belongs to the caller, as DrawPreview shows by deleting it. Null
// means too few distinct points or an unknown type.
NurbsCurve* NetTool::BuildPreviewCurve(std::int32_t type, int degree, bool smooth) const {
  CurvePoints pts;
  DynamicArray<double> weights;
  if (PointCount() < 2 || !BuildCurve(pts, &weights, nullptr)) return nullptr;
  const bool closed = GetInt(kLocked) != 0;
  switch (type) {
    case kThrough: {
      auto* curve = new NurbsCurve;
      BuildSplineCurve(*curve, pts, closed, smooth);
      return curve;
    }
    case kWeighted:
      // The weights come from the point handles through BuildCurve, one for each point it kept.
      return MakeCurveFromPoints(nullptr, pts, &weights, degree, closed);
    case kPolyline: {
      auto* curve = new NurbsCurve;
      curve->closed = closed;
      curve->SetPolyline(pts, closed);
      return curve;
    }
    default:
      return nullptr;
  }
}

void NetTool::DrawPreview(Vpt<double>& vpt, std::int32_t type, int degree, bool smooth,
                          int colour, bool segmented) {
  NurbsCurve* curve = BuildPreviewCurve(type, degree, smooth);
  if (curve == nullptr) return;
  if (segmented) {
    for (const Seg3<double>* s : curve->GetSegments())
      if (s != nullptr) s->DrawStyled(vpt, kSegmentDash, 0, colour, nullptr, nullptr);
  } else {
    curve->Draw(vpt, colour, nullptr);
  }
  delete curve;
}

void NetTool::DrawDims(Viewport& vpt, bool modifier, bool showDist, bool showAngles,
                       bool showAll, bool showNumbers, bool showSegments) {
  if (!HasContent()) return;
  const std::int32_t n = PointCount();
  const bool closed = GetInt(kLocked) != 0;
  const std::int32_t segs = closed ? n : n - 1;
  if (const Insertion* p = pending.Get()) vpt.DrawPoint3D(p->at, kInsertMarkSize, kInsertMarkColour);
  auto world = [this, n](std::int32_t i) {
    // Wraps the index so that a closed chain needs no special case: with four points, segment 3
    // runs from point 3 to point 0. An empty chain runs none of the loops below, so n is not 0
    // here.
    const NetPnt* p = Point(((i % n) + n) % n);
    return p != nullptr ? p->WorldPos() : V3{0, 0, 0};
  };
  if (showSegments)
    for (std::int32_t i = 0; i < segs; ++i) vpt.DrawLine3D(world(i), world(i + 1), kSegmentColour);
  if (showDist) {
    for (std::int32_t i = 0; i < segs; ++i) vpt.DrawDistance(world(i), world(i + 1));
    if (DepthHnd* d = GetDepthHandle(); d != nullptr && GetDepthType() == 1) DepthHnd::DrawDepth(*d, vpt);
  }
  if (showAngles) {
    // An open chain has no corner at its ends. Four open points give corners at 1 and 2; closed,
    // there are four, the last step using points 3, 0 and 1.
    const std::int32_t corners = closed ? n : n - 2;
    for (std::int32_t i = 0; i < corners; ++i)
      vpt.DrawAngle(world(i), world(i + 1), world(i + 2), kAngleColour);
  }
  if (showAll) {
    for (std::int32_t i = 0; i < n; ++i)
      if (const HndLeg* h = HandleOf(i)) HndLeg::DrawValue(*h, vpt);
  } else if (const HndLeg* h = hot.Get()) {
    const ValType* vt = h->GetValType();
    const std::int32_t adjust = vt != nullptr ? vt->IntValue(ValType::kAdjust) : -1;
    // Setting 0 shows the hot handle's value at any time, 1 only with the modifier held, and other
    // settings, including -1 for no value type, not at all.
    if (adjust == 0 || (adjust == 1 && modifier)) HndLeg::DrawValue(*h, vpt);
  }
  if (showNumbers) {
    char text[16];
    for (std::int32_t i = 0; i < n; ++i) {
      std::snprintf(text, sizeof text, "%d", static_cast<int>(i));
      vpt.DrawLabelAbove(world(i), kNumberPixels, text);
    }
  }
  // The first handle stands for the four, because UpdateTangentHandles shows them together.
  if (HasTangentHandles() && tangents[0]->visible != 0) {
    vpt.DrawLine3D(tangents[kStartPlus]->position, tangents[kStartMinus]->position, kSegmentColour);
    vpt.DrawLine3D(tangents[kEndPlus]->position, tangents[kEndMinus]->position, kSegmentColour);
  }
}
