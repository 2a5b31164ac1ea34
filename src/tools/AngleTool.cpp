/*
 * Lets the user set a rotation by placing and dragging handles in a working frame, and keeps those
 * handles in step with typed numbers. OnSnapEvent places the pivot, then PickHandle adds the
 * reference and the angle handle as the phase goes from 1 to 3. OnDrag turns the hot handle's
 * position into a number; ClearChangedRec goes the other way and moves handles from numbers marked
 * changed. These marks keep the two directions from overwriting each other, so the choice between
 * SetPlain and SetEdited matters at each write.
 */
#include "tools/AngleTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "options/ToolEnums.h"
#include "scene/BEvent.h"
#include "scene/BScene.h"
#include "scene/BUcs.h"
#include "scene/Viewport.h"
#include "tools/ContinuousAngle.h"
#include "tools/ExTag.h"

namespace {

// Handle ranks and flags.
constexpr std::int32_t kPivotRank = 1;
constexpr std::int32_t kReferenceRank = 2;
constexpr std::int32_t kAngleRank = 3;
constexpr std::int32_t kStepRank = 2;
constexpr std::int32_t kScaleRank = 3;
constexpr std::int32_t kPivotFlags = CsHnd::kCross | CsHnd::kOrigin;
constexpr std::int32_t kReferenceFlags = CsHnd::kDirB;
constexpr std::int32_t kScaleFlags = CsHnd::kTickY;
// Dimension colours: the reference line, the angle line.
constexpr int kReferenceColour = 3;
constexpr int kAngleColour = 2;
// The scale handle's place on the reference line when it is made.
constexpr double kFirstScale = 0.5;

// p turned about the frame's Z axis through its origin by phi.
Vec3<double> Turned(const CSys<double>& f, const Vec3<double>& p, double phi) {
  // Only local x and y turn; z is kept, so the point stays at its height over the plane. With phi
  // = pi/2, local (2, 0, 1) becomes (0, 2, 1).
  const Vec3<double> l = f.ToLocal(p);
  const double c = std::cos(phi), s = std::sin(phi);
  return f.ToGlobal(Vec3<double>{l.x * c - l.y * s, l.x * s + l.y * c, l.z});
}

}  // namespace

AngleTool::~AngleTool() {
  for (SObject<CsHnd>& h : handles) h.Clear();
}

void AngleTool::BuildMembers() {
  if (GetMemberCount() < CsTool::kMemberCount) CsTool::BuildMembers();
  // A member goes in only when the count equals its own position, so a repeated call adds nothing,
  // and the order here has to match the position constants.
  auto next = [this](std::int32_t i) { return GetMemberCount() == i; };
  if (next(kMode)) AddMember(mode, "Mode", new ec_TAngleMode(0));
  if (next(kRadius)) AddMember(radius, "Radius", new DistCell(0));
  if (next(kAngle)) AddMember(angle, "Angle", new DblCell(0));
  if (next(kAngleSeg)) AddMember(angleSeg, "AngleSeg", new DblCell(0));
  if (next(kScale)) AddMember(scale, "Scale", new DblCell(0));
  // Linked to nothing at first, so GetSegCount answers false until a target is set.
  if (next(kSegCount)) segCount = ExTag::Add(*this, "SegCount", nullptr);
}

double AngleTool::GetNumber(std::int32_t member) const {
  // A missing member reads as 0. The cast is unchecked, so pass only the positions of number
  // members.
  const Tag* t = MemberTagAt(member);
  return t != nullptr ? static_cast<const DblCell*>(t->GetValue())->value : 0;
}

void AngleTool::SetPlain(std::int32_t member, double v) {
  static_cast<DblCell*>(MemberTagAt(member)->GetValue())->value = v;
}

void AngleTool::SetEdited(std::int32_t member, double v) {
  static_cast<DblCell*>(MemberTagAt(member)->EditValue())->value = v;
}

bool AngleTool::GetSegCount(std::int32_t& n) const {
  const auto* link = static_cast<const ExTag*>(segCount);
  if (link == nullptr || link->GetTarget() == nullptr || !link->HasValue()) return false;
  n = GetTagInt(*segCount);
  return true;
}

void AngleTool::ResetDefaults() {
  for (std::int32_t m : {kScale, kAngleSeg, kAngle, kRadius}) SetEdited(m, 0);
  *static_cast<EnumICell*>(mode->EditValue())->ValuePtr() = 0;
  CsTool::ResetDefaults();
}

void AngleTool::Deactivate() {
  // With the pivot gone, HasStart is already false when the base deactivates.
  for (std::int32_t s : {kPivot, kReference, kAngleHandle, kScaleHandle, kStep}) handles[s].Clear();
  CsTool::Deactivate();
}

bool AngleTool::NextPick(HndLegLink& leg, PickState& state, std::int32_t base) {
  return NextSlotPick(handles, kHandleCount, leg, state, base);
}

CsHnd* AngleTool::MakeHandle(std::int32_t slot, const Vec3<double>& at, std::int32_t flags,
                             std::int32_t rank) {
  // The new handle replaces whatever the slot held, so pointers taken from the slot earlier should
  // not be kept across this call.
  handles[slot].Set(new CsHnd(*this, at, flags, rank));
  return handles[slot].Get();
}

void AngleTool::PivotAbout(CsHnd& leg, std::int32_t slot) {
  // The slot is dereferenced without a test, so its handle must be made before the call.
  ConstrainAbout(leg, *handles[slot].Get());
}

void AngleTool::OnSnapEvent(BEvent& event, BScene& scene) {
  SetEdited(kRadius, 0);
  SetEdited(kAngle, 0);
  CsTool::OnSnapEvent(event, scene);
  CsHnd* h0 = MakeHandle(kPivot, event.GetSnapPos(), kPivotFlags, kPivotRank);
  // Phase 1 tells PickHandle that the pivot is down and the reference comes next.
  static_cast<IntCell*>(MemberTagAt(kPhase)->EditValue())->Set(1);
  hot = HndLegLink(h0->GetPickLink());
}

void AngleTool::PickHandle(BEvent& event, BScene& scene) {
  CsTool::PickHandle(event, scene);
  const HndLeg* picked = hot.Get();
  // While the hot leg is not a point, this press places no handle and goes straight on to OnDrag.
  const bool other = picked != nullptr && !picked->IsPoint();
  const std::int32_t phaseNow = GetPhase();
  if (!other && phaseNow == 1 && handles[kPivot].Get() != nullptr) {
    CsHnd* h1 = MakeHandle(kReference, event.GetSnapPos(), kReferenceFlags, kReferenceRank);
    // The two constrain each other, so either end of the reference line can be dragged about the
    // other.
    PivotAbout(*handles[kPivot].Get(), kReference);
    PivotAbout(*h1, kPivot);
    static_cast<IntCell*>(MemberTagAt(kPhase)->EditValue())->Set(2);
    hot = HndLegLink(h1->GetPickLink());
  } else if (!other && phaseNow == 2 && handles[kReference].Get() != nullptr) {
    CsHnd* h1 = handles[kReference].Get();
    if (SameHandlePos(handles[kPivot].Get()->position, h1->position)) {
      // The reference still sits on the pivot: it is not placed yet.
      hot = HndLegLink(h1->GetPickLink());
    } else {
      const Vec3<double> at = event.GetSnapPos();
      CsHnd* h2 = MakeHandle(kAngleHandle, at, 0, kAngleRank);
      PivotAbout(*h2, kPivot);
      if (GetTagInt(*mode) == kScaleMode) {
        MakeHandle(kScaleHandle, at, kScaleFlags, kScaleRank);
        // The handle starts at the pressed point, but this edit marks "Scale" changed, so
        // ApplyScale later puts it halfway along the reference line.
        SetEdited(kScale, kFirstScale);
      }
      static_cast<IntCell*>(MemberTagAt(kPhase)->EditValue())->Set(3);
      hot = HndLegLink(h2->GetPickLink());
    }
  }
  // The hot handle is dragged at once, so its number fits its first position without waiting for a
  // move.
  OnDrag(event, scene);
}

std::int32_t AngleTool::OnDrag(Event<double>& event, Scene<double>& scene) {
  constexpr std::int32_t kTaken = 8;
  if (CsTool::OnDrag(event, scene) != 0) return kTaken;
  const HndLeg* h = hot.Get();
  CSys<double> f;
  if (h == nullptr || !GetFrame(f)) return kTaken;
  const CsHnd* h0 = handles[kPivot].Get();
  const CsHnd* h1 = handles[kReference].Get();
  if (h0 == nullptr) return kTaken;
  // The hot handle is known to exist here, so a match also proves that h1 is not null.
  if (h == h1) {
    SetEdited(kRadius, Length(h1->position - h0->position));
    // The handle is already where the drag left it, so the mark is dropped to keep ClearChangedRec
    // from placing it again. Angle and scale are marked instead, because their handles are
    // measured from the reference and must follow it.
    radius->ClearChangedRec();
    angle->SetChanged();
    scale->SetChanged();
    SetOriginAndTarget(h0->position, h1->position);
  } else if (h == handles[kAngleHandle].Get()) {
    // The previous angle goes in so that the result can run on past a whole turn.
    SetEdited(kAngle, ContinuousAngle(GetNumber(kAngle), f, h->position));
  } else if (h == handles[kStep].Get()) {
    SetEdited(kAngleSeg, ContinuousAngle(GetNumber(kAngleSeg), f, h->position));
  } else if (CsHnd* h4 = handles[kScaleHandle].Get(); h == h4 && h1 != nullptr) {
    const Vec3<double> ref = h1->position - h0->position;
    const double ref2 = Length2(ref);
    // Projects the handle onto the reference line as a fraction of its length: with the reference
    // at (4, 0) from the pivot and the handle at (3, 2), t = 12 / 16 = 0.75 and the handle moves
    // to (3, 0). A zero-length reference gives 0 instead of a division by zero. The limit to 0..1
    // comes later, in ApplyScale.
    const double t = ref2 == 0 ? 0 : Dot(h4->position - h0->position, ref) / ref2;
    h4->position = h0->position + ref * t;
    SetEdited(kScale, t);
  }
  return kTaken;
}

void AngleTool::ClearChangedRec() {
  CSys<double> f;
  if (IsChanged() && HasContent() && GetFrame(f)) {
    // The reference moves first: the angle and step handles are placed by turning it about the
    // pivot and would otherwise use its old place.
    if (radius->IsChanged() && handles[kReference].Get() != nullptr) {
      radius->ClearChangedRec();
      handles[kReference].Get()->position = f.origin + f.xAxis * GetNumber(kRadius);
    }
    if (angle->IsChanged()) ApplyAngle();
    // With two or more copies ApplyAngle has already taken this mark, so an edited angle wins over
    // a step edited at the same time.
    if (angleSeg->IsChanged()) ApplyAngleSeg();
    if (scale->IsChanged()) ApplyScale();
  }
  CsTool::ClearChangedRec();
}

void AngleTool::ApplyAngle() {
  CSys<double> f;
  if (!GetFrame(f)) return;
  CsHnd* h1 = handles[kReference].Get();
  CsHnd* h2 = handles[kAngleHandle].Get();
  if (h2 != nullptr && h1 != nullptr) h2->position = Turned(f, h1->position, GetNumber(kAngle));
  std::int32_t n = 0;
  if (!GetSegCount(n) || n < 2) return;
  // n copies leave n - 1 gaps: an angle of 1.5 with n = 4 gives a step of 0.5. Written plainly,
  // the derived step does not come back as an edit.
  SetPlain(kAngleSeg, GetNumber(kAngle) / (n - 1));
  // The angle is rebuilt from the step so that the two agree. Its mark is cleared before the
  // method calls itself, so the inner call skips this block and the recursion ends.
  if (angle->IsChanged()) {
    angle->ClearChangedRec();
    SetPlain(kAngle, (n - 1) * GetNumber(kAngleSeg));
    if (angleSeg->IsChanged()) {
      angleSeg->ClearChangedRec();
      ApplyAngle();
    }
  }
  PlaceStep(f);
}

void AngleTool::ApplyAngleSeg() {
  CSys<double> f;
  if (!GetFrame(f)) return;
  std::int32_t n = 0;
  if (!GetSegCount(n) || n < 2) {
    // With fewer than two copies there is no gap to show. The handle is hidden, not removed, and
    // PlaceStep can show it again.
    if (CsHnd* h3 = handles[kStep].Get()) h3->visible = 0;
    return;
  }
  // The reverse of ApplyAngle: a step of 0.5 with n = 4 makes the angle 1.5, and ApplyAngle then
  // moves the angle handle there.
  SetPlain(kAngle, (n - 1) * GetNumber(kAngleSeg));
  if (angleSeg->IsChanged()) {
    angleSeg->ClearChangedRec();
    ApplyAngle();
  }
  PlaceStep(f);
}

void AngleTool::PlaceStep(const CSys<double>& f) {
  const CsHnd* h1 = handles[kReference].Get();
  const CsHnd* h2 = handles[kAngleHandle].Get();
  if (h2 == nullptr || h1 == nullptr) return;
  CsHnd* h3 = handles[kStep].Get();
  if (h3 == nullptr) {
    // The start position does not matter, since the real one is set below.
    h3 = MakeHandle(kStep, h2->position, 0, kStepRank);
    PivotAbout(*h3, kPivot);
  }
  h3->visible = 1;
  h3->position = Turned(f, h1->position, GetNumber(kAngleSeg));
}

void AngleTool::ApplyScale() {
  CsHnd* h4 = handles[kScaleHandle].Get();
  CSys<double> f;
  if (h4 == nullptr || !GetFrame(f)) return;
  scale->ClearChangedRec();
  // Pulls back a value dragged or typed past either end: 1.5 becomes 1, the reference handle's own
  // place. At 0.5 with radius 4 the handle sits 2 from the pivot.
  const double s = std::clamp(GetNumber(kScale), 0.0, 1.0);
  SetPlain(kScale, s);
  h4->position = f.origin + f.xAxis * (s * GetNumber(kRadius));
}

void AngleTool::DrawDims(Viewport& vpt, bool showRadius, bool showAngle) {
  const CsHnd* h0 = handles[kPivot].Get();
  const CsHnd* h1 = handles[kReference].Get();
  const CsHnd* h2 = handles[kAngleHandle].Get();
  const bool edgeOn = SeesPlaneEdgeOn(vpt);
  if (!edgeOn && h0 != nullptr) {
    if (h1 != nullptr) vpt.DrawLine3D(h0->position, h1->position, kReferenceColour);
    if (h2 != nullptr) vpt.DrawLine3D(h0->position, h2->position, kAngleColour);
    if (showRadius && h1 != nullptr) vpt.DrawDistance(h0->position, h1->position);
    if (showAngle && h1 != nullptr && h2 != nullptr)
      vpt.DrawAngle(h1->position, h0->position, h2->position, kReferenceColour);
  }
  // The depth dimension is drawn even when the plane is seen edge-on, and it follows the radius
  // switch.
  const DepthHnd* depth = GetDepthHandle();
  if (showRadius && GetDepthType() == 1 && depth != nullptr && h0 != nullptr)
    vpt.DrawDistance(h0->position, depth->position);
}
