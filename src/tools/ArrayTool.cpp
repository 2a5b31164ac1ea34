/*
 * Turns dragged handles into a signed rectangular extent and lays the handles back from it.
 * OnSnapEvent makes the handles at the snapped point, OnDrag projects the hot side handle onto its
 * frame axis and writes the result to a size member, and ClearChangedRec later places the handles
 * from the members that changed. The changed flag of each size member links the two directions, so
 * a size set from outside moves its handle just as a dragged one does.
 */
#include "tools/ArrayTool.h"

#include <cmath>

#include "cell/BoolCell.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "scene/BEvent.h"
#include "scene/BScene.h"

namespace {

constexpr std::int32_t kCornerRank = 0;
constexpr std::int32_t kSideRank = 2;
constexpr std::int32_t kCornerFlags = CsHnd::kCross | CsHnd::kOrigin;
constexpr std::int32_t kSideFlags = CsHnd::kCross;
constexpr std::int32_t kTurnFlags = CsHnd::kDoubleX;

// The component of d along axis a in units of a; 0 for a zero axis.
double Along(const Vec3<double>& d, const Vec3<double>& a) {
  // Dividing by the squared length makes this the inverse of the placing in ClearChangedRec: a =
  // (2,0,0) and d = (6,5,0) give 12 / 4 = 3, and a * 3 is 6 along X again.
  const double aa = Dot(a, a);
  return aa > 0 ? Dot(d, a) / aa : 0;
}

double Value(const Tag* t) {
  return static_cast<const DblCell*>(t->GetValue())->value;
}

}  // namespace

ArrayTool::~ArrayTool() {
  for (SObject<CsHnd>& h : handles) h.Clear();
  for (ButLink& b : arrayButtons) b.Release();
}

void ArrayTool::BuildMembers() {
  if (GetMemberCount() >= kArrayMemberCount) return;
  if (GetMemberCount() < CsTool::kMemberCount) CsTool::BuildMembers();
  auto next = [this](std::int32_t i) { return GetMemberCount() == i; };
  if (next(kSizeX)) AddMember(sizeX, "SizeX", new DistCell(0));
  if (next(kSizeY)) AddMember(sizeY, "SizeY", new DistCell(0));
  if (next(kSizeHnd)) AddMember(sizeHnd, "SizeHnd", new BoolCell(true));
}

double ArrayTool::GetSizeX() const {
  return Value(sizeX);
}
double ArrayTool::GetSizeY() const {
  return Value(sizeY);
}
bool ArrayTool::HasSizeHandles() const {
  return static_cast<const BoolCell*>(sizeHnd->GetValue())->value;
}
// Writing through EditValue marks the member changed, which is what makes the next ClearChangedRec
// move its handle.
void ArrayTool::SetSize(Tag* member, double v) {
  static_cast<DblCell*>(member->EditValue())->value = v;
}

void ArrayTool::ResetDefaults() {
  static_cast<BoolCell*>(sizeHnd->EditValue())->value = true;
  SetSize(sizeY, 0);
  SetSize(sizeX, 0);
  CsTool::ResetDefaults();
}

void ArrayTool::Deactivate() {
  for (SObject<CsHnd>& h : handles) h.Clear();
  CsTool::Deactivate();
}

bool ArrayTool::NextPick(HndLegLink& leg, PickState& state, std::int32_t base) {
  return NextSlotPick(handles, kHandleCount, leg, state, base);
}

CsHnd* ArrayTool::MakeHandle(std::int32_t slot, const Vec3<double>& at, std::int32_t flags,
                             std::int32_t rank) {
  handles[slot].Set(new CsHnd(*this, at, flags, rank));
  return handles[slot].Get();
}

void ArrayTool::OnSnapEvent(BEvent& event, BScene& scene) {
  CsTool::OnSnapEvent(event, scene);
  static_cast<IntCell*>(MemberTagAt(kPhase)->EditValue())->Set(1);
  for (SObject<CsHnd>& h : handles) h.Clear();
  const Vec3<double> at = event.GetSnapPos();
  // The corner comes first because the turn handle below is constrained about it.
  CsHnd* corner = MakeHandle(kCorner, at, kCornerFlags, kCornerRank);
  if (HasSizeHandles()) {
    MakeHandle(kXHandle, at, kSideFlags, kSideRank);
    MakeHandle(kYHandle, at, kSideFlags, kSideRank);
    ConstrainAbout(*MakeHandle(kTurn, at, kTurnFlags, kSideRank), *corner);
  }
  MakeLegHot(corner);
}

void ArrayTool::ClearChangedRec() {
  CSys<double> f;
  if (IsChanged() && HasContent() && GetFrame(f)) {
    const double x = GetSizeX(), y = GetSizeY();
    // A non-finite extent (read or typed) leaves the handles where they are.
    auto place = [](CsHnd* h, const Vec3<double>& p) {
      if (h != nullptr && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
        h->position = p;
    };
    if (sizeX->IsChanged()) {
      sizeX->ClearChangedRec();
      place(handles[kXHandle].Get(), f.origin + f.xAxis * x);
    }
    if (sizeY->IsChanged()) {
      sizeY->ClearChangedRec();
      place(handles[kYHandle].Get(), f.origin + f.yAxis * y);
    }
    // Not tied to the two flags above, since the frame can change while both extents stay. An X
    // extent of 10 puts the turn handle at 5.
    if (handles[kTurn].Get() != nullptr && handles[kXHandle].Get() != nullptr)
      place(handles[kTurn].Get(), f.origin + f.xAxis * (x / 2));
  }
  CsTool::ClearChangedRec();
}

std::int32_t ArrayTool::OnDrag(Event<double>& event, Scene<double>& scene) {
  constexpr std::int32_t kTaken = 8;
  // A non-zero answer from the base ends the drag here, with the extents untouched.
  if (CsTool::OnDrag(event, scene) != 0) return kTaken;
  const HndLeg* h = hot.Get();
  CSys<double> f;
  if (h == nullptr || !GetFrame(f)) return kTaken;
  // Measured from the frame's origin, so a side handle dragged behind it gives a negative extent.
  const Vec3<double> d = h->position - f.origin;
  if (h == handles[kXHandle].Get()) {
    SetSize(sizeX, Along(d, f.xAxis));
  } else if (h == handles[kYHandle].Get()) {
    SetSize(sizeY, Along(d, f.yAxis));
  } else if (h == handles[kTurn].Get()) {
    SetOriginAndTarget(f.origin, h->position);
    // The next refresh lays the side handles on the turned axes.
    sizeX->SetChanged();
    sizeY->SetChanged();
  }
  return kTaken;
}
