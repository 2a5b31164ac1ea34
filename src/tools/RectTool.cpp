/*
 * Turns drags, typed sizes and rectangle patterns into a frame, two extents and two signs, and
 * keeps the handles in step. OnSnapEvent and PickHandle choose the hot handle; OnDrag leads to
 * Update, which derives size, signs and centre from it and places the other handles again. Typed
 * sizes run the other way: ClearChangedRec sees their marks and moves the handles to suit. Extents
 * are kept as magnitudes in the linked size block, with direction in the signs, and the frame's
 * origin is the rectangle's centre. The drawing and commit code read the result.
 */
#include "tools/RectTool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "base/BRay3.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "geom/DrawArrow.h"
#include "options/OptionEnums.h"
#include "options/RectToolSize.h"
#include "scene/BEvent.h"
#include "scene/BScene.h"
#include "scene/BUcs.h"
#include "scene/BasePattern.h"
#include "scene/Viewport.h"
#include "tools/ExTag.h"
#include "tools/RectCorn.h"

namespace {

using V3 = Vec3<double>;

// With both signs positive, corners 0 to 3 run round from (-x, -y) through (+x, -y) and (+x, +y)
// to (-x, +y). Slot 4 is the middle of side 0-1, 5 of 1-2, 6 of 3-2 and 7 of 0-3; 8 is the centre.
// A negative sign mirrors the slots along its axis.
constexpr std::int32_t kH0 = 0, kH1 = 1, kH2 = 2, kH3 = 3;
constexpr std::int32_t kH4 = 4, kH5 = 5, kH6 = 6, kH7 = 7, kH8 = RectTool::kCentre;

// Handle ranks and flags. 0x20 marks the base-edge ends of "Rot"; the
// handles give it no glyph.
constexpr std::int32_t kCornerRank = 5;
constexpr std::int32_t kBaseEdgeFlag = 0x20;
constexpr std::int32_t kCentreFlags = CsHnd::kCross | CsHnd::kOrigin;
// Drawing: the anchor mark and the arrows, in pixels and colours.
constexpr double kAnchorPix = 12;
constexpr int kAnchorColour = 7;
constexpr double kArrowOffsetPix = 80;
constexpr double kArrowLengthPix = 20;
constexpr double kArrowHeadPix = 10;
constexpr double kArrowWidthPix = 8;
constexpr int kArrowColour = 4;
constexpr int kDashPix = 5;
constexpr int kGapPix = 5;

// (v . a) / (a . a), 0 for an axis of no length.
double Proj(const V3& v, const V3& a) {
  // The result counts lengths of a: v = (6,0,0) on a = (2,0,0) gives 12 / 4 = 3. It equals a
  // distance when a has unit length.
  const double aa = Dot(a, a);
  return aa == 0 ? 0 : Dot(v, a) / aa;
}

// The distance of p from the line through q along a; 0 for an axis of no
// length, which has no line.
double DistToLine(const V3& p, const V3& q, const V3& a) {
  // Dividing by the axis length makes the result a true distance for an axis of any length: p - q
  // = (3,4,0) and a = (2,0,0) give 8 / 2 = 4.
  const double l = Length(a);
  return l > 0 ? Length(Cross(p - q, a)) / l : 0;
}

// +1 when d makes an angle below a quarter turn with a, or either has no
// length; -1 otherwise.
double Towards(const V3& d, const V3& a) {
  return Length(d) == 0 || Length(a) == 0 || Dot(d, a) > 0 ? 1 : -1;
}

bool IsBoxMode(std::int32_t m) {
  return m == RectTool::kCent || m == RectTool::kCorner;
}

}  // namespace

RectTool::~RectTool() {
  for (SObject<CsHnd>& h : handles) h.Clear();
}

void RectTool::BuildMembers() {
  // The base's members must fill the lower positions first, because the tests below compare the
  // count with fixed positions.
  if (GetMemberCount() <= CsTool::kMemberCount - 1) CsTool::BuildMembers();
  auto next = [this](std::int32_t i) { return GetMemberCount() == i; };
  if (next(kMode)) AddMember(mode, "Mode", new ec_TRectMode(kCorner));
  if (next(kCorn)) AddMember(corn, "Corn", new RectCorn);
  if (next(kSize)) size = ExTag::Add(*this, "Size", nullptr);
}

std::int32_t RectTool::GetMode() const {
  return GetTagInt(*mode);
}

RectToolSize* RectTool::SizeBlock() const {
  auto* link = static_cast<ExTag*>(size);
  if (link == nullptr || !link->HasValue()) return nullptr;
  return dynamic_cast<RectToolSize*>(link->GetValue());
}

double RectTool::GetSize(std::int32_t member) const {
  const RectToolSize* block = SizeBlock();
  // Without a size block extents read 0 and signs read 1, so callers can multiply the two without
  // a check of their own.
  if (block == nullptr) return member == RectToolSize::kX || member == RectToolSize::kY ? 0 : 1;
  return static_cast<const DblCell*>(block->MemberTag(member)->GetValue())->value;
}

void RectTool::SetSize(std::int32_t member, double v, bool marked) {
  RectToolSize* block = SizeBlock();
  if (block == nullptr) return;
  Tag* t = block->MemberTag(member);
  // The quiet path changes the number without a mark, so this write does not set off ApplySize.
  if (!marked) {
    static_cast<DblCell*>(t->GetValue())->value = v;
    return;
  }
  // Through the entry, so the tool learns of it even from a silent block.
  size->EditValue();
  static_cast<DblCell*>(t->EditValue())->value = v;
}

V3 RectTool::Pos(std::int32_t slot) const {
  const CsHnd* h = handles[slot].Get();
  return h != nullptr ? h->position : V3{0, 0, 0};
}

std::int32_t RectTool::SlotOf(const HndLeg* h) const {
  if (h == nullptr) return -1;
  for (std::int32_t s = 0; s < kHandleCount; ++s)
    if (handles[s].Get() == h) return s;
  return -1;
}

void RectTool::ResetDefaults() {
  static_cast<RectCorn*>(corn->GetValue())->ResetDefaults();
  *static_cast<EnumICell*>(mode->EditValue())->ValuePtr() = kCorner;
  CsTool::ResetDefaults();
}

void RectTool::DeleteHandles() {
  for (SObject<CsHnd>& h : handles) h.Clear();
  // The anchor names a slot, so it has no meaning once the handles are gone.
  anchor = kNoAnchor;
}

void RectTool::Deactivate() {
  DeleteHandles();
  CsTool::Deactivate();
}

bool RectTool::NextPick(HndLegLink& leg, PickState& state, std::int32_t base) {
  // This class answers the index range that starts at base and passes other indices on with base
  // moved past its own slots. With base 10, an index of 12 gives slot 2 and moves on to 13.
  if (state[0] < base || state[0] >= base + kHandleCount)
    return CsTool::NextPick(leg, state, base + kHandleCount);
  CsHnd* h = handles[state[0] - base].Get();
  // An empty slot gives an empty link but still returns true, so the walk goes on to the next
  // slot.
  leg = h != nullptr ? HndLegLink(h->GetPickLink()) : HndLegLink();
  ++state[0];
  return true;
}

CsHnd* RectTool::MakeHandle(std::int32_t slot, const V3& at, std::int32_t flags,
                            std::int32_t rank) {
  handles[slot].Set(new CsHnd(*this, at, flags, rank));
  return handles[slot].Get();
}

void RectTool::BuildHandles() {
  // The mode's mark is the request to rebuild, and it is spent before the frame is asked for.
  // Another rebuild needs a new mark, which OnSnapEvent sets for each placement.
  if (!mode->IsChanged()) return;
  mode->ClearChangedRec();
  static_cast<IntCell*>(MemberTagAt(kPhase)->EditValue())->Set(1);
  DeleteHandles();
  CSys<double> f;
  if (!GetFrame(f)) return;
  struct Spec {
    std::int32_t slot, rank, flags, pivot;  // pivot -1: the plane alone
  };
  // A corner is constrained about the corner diagonally opposite, which is the point that stays
  // put while it is dragged.
  static constexpr Spec kCorn[] = {
      {kH0, kCornerRank, 0, kH2},
      {kH1, kCornerRank, 0, kH3},
      {kH2, kCornerRank, 0, kH0},
      {kH3, kCornerRank, 0, kH1},
      {kH4, 2, 0, -1},
      {kH6, 2, 0, -1},
      {kH5, 3, 0, -1},
      {kH7, 3, 0, -1},
      {kH8, 0, kCentreFlags, -1},
  };
  // Corners are constrained about the centre here, since this mode grows the rectangle evenly
  // around it.
  static constexpr Spec kCentMode[] = {
      {kH0, kCornerRank, 0, kH8},
      {kH1, kCornerRank, 0, kH8},
      {kH2, kCornerRank, 0, kH8},
      {kH3, kCornerRank, 0, kH8},
      {kH4, 2, 0, -1},
      {kH6, 2, 0, -1},
      {kH5, 3, 0, -1},
      {kH7, 3, 0, -1},
      {kH8, 0, kCentreFlags, -1},
  };
  // Slots 2 and 3 get no handle in this mode; the base edge's two ends are constrained about each
  // other, and GetCorners works the upper corners out from the height.
  static constexpr Spec kRotMode[] = {
      {kH0, 3, kBaseEdgeFlag, kH1},
      {kH1, std::numeric_limits<std::int32_t>::max(), kBaseEdgeFlag, kH0},
      {kH4, 2, CsHnd::kDoubleX, -1},
      {kH6, 1, CsHnd::kDoubleX, -1},
      {kH5, 0, CsHnd::kDoubleY, -1},
      {kH7, 0, CsHnd::kDoubleY, -1},
      {kH8, 2, kCentreFlags, -1},
  };
  const Spec* specs = nullptr;
  std::size_t count = 0;
  switch (GetMode()) {
    case kCent:
      specs = kCentMode;
      count = std::size(kCentMode);
      break;
    case kCorner:
      specs = kCorn;
      count = std::size(kCorn);
      break;
    case kRot:
      specs = kRotMode;
      count = std::size(kRotMode);
      break;
    default:
      return;
  }
  // All handles start at the frame's origin. The two placing calls at the end spread them out and
  // skip the centre, which is already where it belongs.
  for (std::size_t i = 0; i < count; ++i)
    MakeHandle(specs[i].slot, f.origin, specs[i].flags, specs[i].rank);
  // Constraints once every pivot exists.
  for (std::size_t i = 0; i < count; ++i) {
    CsHnd& h = *handles[specs[i].slot].Get();
    if (specs[i].pivot < 0)
      ConstrainOnPlane(h);
    else
      ConstrainAbout(h, *handles[specs[i].pivot].Get());
  }
  PlaceCorners(handles[kH8].Get());
  PlaceEdgeHandles(handles[kH8].Get());
}

void RectTool::PlaceCorners(const HndLeg* skip) {
  CSys<double> f;
  if (!GetFrame(f)) return;
  // Half the signed width. With width 10 and sign -1 this is 5 units against the x axis, so slot 0
  // lands on the positive side and slot 1 on the negative.
  const V3 x = Unit(f.xAxis) * (GetSize(RectToolSize::kSignX) * GetSize(RectToolSize::kX) / 2);
  const V3 y = Unit(f.yAxis) * (GetSize(RectToolSize::kSignY) * GetSize(RectToolSize::kY) / 2);
  const V3 c = f.origin;
  auto put = [&](std::int32_t slot, const V3& at) {
    CsHnd* h = handles[slot].Get();
    // The skipped handle is the one that drives the change; moving it would pull it away from the
    // pointer.
    if (h != nullptr && h != skip) h->position = at;
  };
  const std::int32_t m = GetMode();
  if (m != kRot && !IsBoxMode(m)) return;
  put(kH0, c - x - y);
  put(kH1, c + x - y);
  if (m == kRot) return;
  put(kH3, c - x + y);
  put(kH2, c + x + y);
}

void RectTool::PlaceEdgeHandles(const HndLeg* skip) {
  CSys<double> f;
  if (!GetFrame(f)) return;
  auto put = [&](std::int32_t slot, const V3& at) {
    CsHnd* h = handles[slot].Get();
    if (h != nullptr && h != skip) h->position = at;
  };
  const std::int32_t m = GetMode();
  if (IsBoxMode(m)) {
    // Middles are taken from the corners' present positions, so PlaceCorners has to run before
    // this.
    put(kH4, (Pos(kH0) + Pos(kH1)) / 2.0);
    put(kH7, (Pos(kH0) + Pos(kH3)) / 2.0);
    put(kH6, (Pos(kH3) + Pos(kH2)) / 2.0);
    put(kH5, (Pos(kH1) + Pos(kH2)) / 2.0);
  } else if (m == kRot) {
    const V3 y = Unit(f.yAxis) * GetSize(RectToolSize::kSignY);
    const double height = GetSize(RectToolSize::kY);
    // Slot 4 comes first because slot 6 is measured from it. With height 6, slot 6 lies 6 from the
    // base edge and slots 5 and 7 lie 3 from it.
    put(kH4, (Pos(kH0) + Pos(kH1)) / 2.0);
    put(kH6, Pos(kH4) + y * height);
    put(kH7, Pos(kH0) + y * (height / 2));
    put(kH5, Pos(kH1) + y * (height / 2));
  }
}

void RectTool::OnSnapEvent(BEvent& event, BScene& scene) {
  const bool sized = GetSize(RectToolSize::kX) > kNoExtent && GetSize(RectToolSize::kY) > kNoExtent;
  // A fixed size needs two real extents, so the switch is turned off when either is missing.
  // Without it the extents start from 0 and the drag gives them.
  if (GetFix() != 0 && !sized) static_cast<IntCell*>(FixTag()->EditValue())->Set(0);
  const bool fixed = GetFix() != 0;
  if (!fixed) {
    SetSize(RectToolSize::kX, 0);
    SetSize(RectToolSize::kY, 0);
  }
  CsTool::OnSnapEvent(event, scene);
  // Marks the mode by hand, as BuildHandles would otherwise return at once for an unchanged mode.
  mode->SetChanged();
  BuildHandles();
  // With a fixed size the whole rectangle follows by its centre; otherwise corner 1 is dragged to
  // open it. A handle the base has already made hot is kept.
  if (hot.Get() == nullptr) {
    if (CsHnd* h = handles[fixed ? kH8 : kH1].Get()) hot = HndLegLink(h->GetPickLink());
  }
}

void RectTool::PickHandle(BEvent& event, BScene& scene) {
  CsTool::PickHandle(event, scene);
  const std::int32_t m = GetMode();
  auto hotten = [this](std::int32_t slot) {
    if (CsHnd* h = handles[slot].Get()) hot = HndLegLink(h->GetPickLink());
  };
  // The rotated rectangle is given in steps, and what is still empty decides the next handle:
  // first the base edge through slot 1, then the height through slot 6. Both override the base's
  // pick, while box modes fill in slot 1 just when nothing is hot.
  if (m == kRot && Has(kH0) && Has(kH1)) {
    if (SameHandlePos(Pos(kH0), Pos(kH1)))
      hotten(kH1);  // the base edge is still empty
    else if (std::fabs(GetSize(RectToolSize::kY)) < kSameHandleTol)
      hotten(kH6);  // the height is still to be given
  } else if (IsBoxMode(m) && hot.Get() == nullptr) {
    hotten(kH1);
  }
  OnDrag(event, scene);
}

std::int32_t RectTool::OnDrag(Event<double>& event, Scene<double>& scene) {
  constexpr std::int32_t kTaken = 8;
  // The sizes are derived when the base answers 0; the event is reported as taken in either case.
  if (CsTool::OnDrag(event, scene) == 0) Update();
  return kTaken;
}

void RectTool::Update() {
  const HndLeg* h = hot.Get();
  CSys<double> f;
  if (h == nullptr || !GetFrame(f)) return;
  const std::int32_t m = GetMode();
  if (m == kRot)
    UpdateRot(h, f);
  else if (IsBoxMode(m))
    UpdateBox(h, f);
}

void RectTool::UpdateRot(const HndLeg* h, const CSys<double>& f) {
  if (!Has(kH0) || !Has(kH1) || !Has(kH4) || !Has(kH5) || !Has(kH6) || !Has(kH7) || !Has(kH8))
    return;
  // Slots 0 and 1 are references, so assigning to them moves the handles. The next line takes
  // copies, which keep their values while the base edge moves.
  V3& h0 = handles[kH0].Get()->position;
  V3& h1 = handles[kH1].Get()->position;
  const V3 h4 = Pos(kH4), h5 = Pos(kH5), h6 = Pos(kH6), h7 = Pos(kH7);
  const V3 x = f.xAxis, y = f.yAxis;
  const double sX = GetSize(RectToolSize::kSignX), sY = GetSize(RectToolSize::kSignY);
  double w = GetSize(RectToolSize::kX), height = GetSize(RectToolSize::kY);
  bool wSet = false, hSet = false;
  const std::int32_t slot = SlotOf(h);
  if (slot == kH0 || slot == kH1) {
    anchor = slot == kH0 ? kH1 : kH0;
    w = Length(h0 - h1);
    wSet = true;
    // The x axis follows the base edge, reversed for a negative sign, so that turning the edge
    // does not flip the side the rectangle lies on.
    SetDirection(Unit(sX > 0 ? h1 - h0 : h0 - h1));
  } else if (slot == kH6) {
    // The height is signed here: with sign 1, a handle dragged 4 below the base gives -4, and the
    // block further down stores sign -1 and height 4.
    height = sY * Proj(h6 - h0, y);
    hSet = true;
  } else if (slot == kH4) {
    height = sY * Proj(h6 - h4, y);
    hSet = true;
    // The base ends slide onto the line through the dragged slot 4, keeping their places along x,
    // while slot 6 holds the far side.
    h0 = h4 + x * Proj(h0 - h4, x);
    h1 = h4 + x * Proj(h1 - h4, x);
  } else if (slot == kH7) {
    anchor = kH1;
    // For sign 1 the edge lies on the negative side of the anchor, hence the minus below: slot 1
    // at x = 10 and slot 7 dragged to -2 give c = -12 and a width of 12.
    const double c = Proj(h7 - h1, x);
    h0 = h4 + x * Proj(h7 - h4, x);
    w = -sX * c;
    wSet = true;
  } else if (slot == kH5) {
    anchor = kH0;
    const double c = Proj(h5 - h0, x);
    h1 = h4 + x * Proj(h5 - h4, x);
    w = sX * c;
    wSet = true;
  }
  if (wSet) {
    if (w < 0) SetSize(RectToolSize::kSignX, -sX);
    SetSize(RectToolSize::kX, std::fabs(w));
  }
  if (hSet) {
    if (height < 0) SetSize(RectToolSize::kSignY, -sY);
    SetSize(RectToolSize::kY, std::fabs(height));
  }
  if (slot != kH8) {
    // The frame as the base edge now turns it.
    CSys<double> now;
    // Read again because SetDirection may have turned the axes since f was filled.
    if (!GetFrame(now)) return;
    handles[kH8].Get()->position =
        (h0 + h1) / 2.0 +
        Unit(now.yAxis) * (GetSize(RectToolSize::kSignY) * GetSize(RectToolSize::kY) / 2);
  }
  SetOriginPoint(Pos(kH8));
  PlaceEdgeHandles(handles[kH8].Get());
}

void RectTool::UpdateBox(const HndLeg* h, const CSys<double>& f) {
  for (std::int32_t s = 0; s < kHandleCount; ++s)
    if (!Has(s)) return;
  const std::int32_t slot = SlotOf(h);
  if (slot < 0) return;
  const V3 x = f.xAxis, y = f.yAxis;
  const V3 p = h->position;
  auto is = [slot](std::int32_t a, std::int32_t b, std::int32_t c) {
    return slot == a || slot == b || slot == c;
  };
  // A sign is judged from the handle of the opposite side. Dragging slot 2 to x = -3 while slot 7
  // lies at x = 0 gives -1. Corners appear in one x test and one y test, edge handles in a single
  // test.
  if (is(kH2, kH5, kH1)) SetSize(RectToolSize::kSignX, Dot(p - Pos(kH7), x) > 0 ? 1 : -1);
  if (is(kH3, kH7, kH0)) SetSize(RectToolSize::kSignX, Dot(p - Pos(kH5), x) < 0 ? 1 : -1);
  if (is(kH0, kH4, kH1)) SetSize(RectToolSize::kSignY, Dot(p - Pos(kH6), y) < 0 ? 1 : -1);
  if (is(kH3, kH6, kH2)) SetSize(RectToolSize::kSignY, Dot(p - Pos(kH4), y) > 0 ? 1 : -1);
  const bool corn = GetMode() == kCorner;
  if (corn) {
    // A dragged corner is measured from the one diagonally opposite. For an edge the anchor goes
    // to one of the far side's two corners, mirrored from its old place where that fits: dragging
    // slot 4 moves anchor 1 to 2, and other anchors to 3.
    static constexpr std::int32_t kCornerAnchor[] = {kH2, kH3, kH0, kH1};
    switch (slot) {
      case kH4:
        anchor = anchor == kH1 ? kH2 : kH3;
        break;
      case kH5:
        anchor = anchor == kH2 ? kH3 : kH0;
        break;
      case kH6:
        anchor = anchor == kH2 ? kH1 : kH0;
        break;
      case kH7:
        anchor = anchor == kH3 ? kH2 : kH1;
        break;
      case kH8:
        break;
      default:
        anchor = kCornerAnchor[slot];
        break;
    }
  }
  // A copy of the old centre, needed because the reference below is overwritten while the new
  // centre is worked out.
  const V3 c = Pos(kH8);
  V3& centre = handles[kH8].Get()->position;
  const bool corner = slot <= kH3;
  if (corn && slot != kH8) {
    const V3 a = anchor >= 0 ? Pos(anchor) : c;
    if (corner) {
      const V3 pivot = Pos((slot + 2) % 4);
      // The distance from a line along y is the extent in x, and the other way round. A pivot at
      // (0,0) and a corner dragged to (8,5) give 8 by 5 with the centre at (4,2.5).
      SetSize(RectToolSize::kX, DistToLine(pivot, p, y));
      SetSize(RectToolSize::kY, DistToLine(pivot, p, x));
      centre = (p + pivot) / 2.0;
    } else if (slot == kH4 || slot == kH6) {
      SetSize(RectToolSize::kY, DistToLine(a, p, x));
      // Keeps just the movement across the edge. With the centre at (5,3), the lower side at y = 0
      // and slot 6 dragged to y = 10, mid is (5,10), the opposite middle (5,0) and the new centre
      // (5,5).
      const V3 mid = c + y * Proj(p - c, y);
      const std::int32_t other = slot == kH4 ? kH6 : kH4;
      V3& o = handles[other].Get()->position;
      o = slot == kH4 ? (Pos(kH3) + Pos(kH2)) / 2.0 : (Pos(kH0) + Pos(kH1)) / 2.0;
      centre = (mid + o) / 2.0;
    } else {
      SetSize(RectToolSize::kX, DistToLine(a, p, y));
      const V3 mid = c + x * Proj(p - c, x);
      const std::int32_t other = slot == kH7 ? kH5 : kH7;
      V3& o = handles[other].Get()->position;
      o = slot == kH7 ? (Pos(kH1) + Pos(kH2)) / 2.0 : (Pos(kH0) + Pos(kH3)) / 2.0;
      centre = (mid + o) / 2.0;
    }
  } else if (!corn && slot != kH8) {
    if (corner) {
      // The centre stays put, so the distance to it is half the extent: a corner 4 away along x
      // gives a width of 8.
      SetSize(RectToolSize::kX, 2 * DistToLine(c, p, y));
      SetSize(RectToolSize::kY, 2 * DistToLine(c, p, x));
    } else if (slot == kH4 || slot == kH6) {
      SetSize(RectToolSize::kY, 2 * DistToLine(c, p, x), false);
    } else {
      SetSize(RectToolSize::kX, 2 * DistToLine(c, p, y), false);
    }
  }
  // The order matters: corners are laid out from the frame's origin and edge middles from the
  // corners, so the origin has to be current first.
  SetOriginPoint(Pos(kH8));
  PlaceCorners(h);
  PlaceEdgeHandles(h);
}

void RectTool::ApplyWidth() {
  ApplySize(RectToolSize::kX);
}

void RectTool::ApplyHeight() {
  ApplySize(RectToolSize::kY);
}

void RectTool::ApplySize(std::int32_t member) {
  RectToolSize* block = SizeBlock();
  if (block == nullptr) return;
  Tag* t = block->MemberTag(member);
  // The mark is used up here, so one typed value moves the handles once.
  if (!t->IsChanged()) return;
  t->ClearChangedRec();
  if (!Has(kH8)) return;
  // A height typed as exactly 0 leaves the handles; a width does not stop.
  if (member == RectToolSize::kY && GetSize(RectToolSize::kY) == 0) return;
  CSys<double> f;
  if (!GetFrame(f)) return;
  const std::int32_t m = GetMode();
  // The anchored corner stays and the centre moves: anchor (0,0), centre (5,3) and a new width of
  // 20 with height 6 give the centre (10,3). In the centred mode, or without an anchor, the centre
  // stays and both sides move.
  if ((m == kCorner || m == kRot) && anchor != kNoAnchor && Has(anchor)) {
    const V3 a = Pos(anchor);
    const V3 d = Pos(kH8) - a;
    V3& centre = handles[kH8].Get()->position;
    centre = a + Unit(f.xAxis) * (Towards(d, f.xAxis) * GetSize(RectToolSize::kX) / 2);
    centre = centre + Unit(f.yAxis) * (Towards(d, f.yAxis) * GetSize(RectToolSize::kY) / 2);
    SetOriginPoint(centre);
  }
  PlaceCorners(handles[kH8].Get());
  PlaceEdgeHandles(handles[kH8].Get());
}

void RectTool::ClearChangedRec() {
  if (IsChanged() && HasContent()) {
    // Handles come first, since ApplySize uses up the mark even when there is no centre handle to
    // place.
    BuildHandles();
    ApplyWidth();
    ApplyHeight();
    Tag* buff = MemberTagAt(kToolRayBuff);
    CSys<double> f;
    // When the ray buffer has changed, the frame's origin is the newer fact: the centre takes it,
    // base position included, and the rest are laid out around it.
    if (buff->IsChanged() && Has(kH8) && FrameNow() != nullptr && GetFrame(f)) {
      CsHnd* c = handles[kH8].Get();
      c->position = f.origin;
      c->basePosition = f.origin;
      buff->ClearChangedRec();
      PlaceCorners(c);
      PlaceEdgeHandles(c);
    }
  }
  // Called last, because the base clears marks that the steps above still have to read.
  CsTool::ClearChangedRec();
}

bool RectTool::Activate(const SSlave<BasePattern<double>>& pattern) {
  const BasePattern<double>* p = pattern.Get();
  if (p == nullptr || !p->IsRectPattern()) return false;
  const auto& rect = static_cast<const RectPattern<double>&>(*p);
  const Vec2<double>* q = rect.corners;
  static_cast<IntCell*>(MemberTagAt(kPhase)->EditValue())->Set(1);
  // Corners (0,0), (4,0), (4,3), (0,3) give width 4, height 3 and centre (2,1.5), which is then
  // carried into the work plane.
  SetSize(RectToolSize::kX, Length(q[0] - q[1]));
  SetSize(RectToolSize::kY, Length(q[0] - q[3]));
  *static_cast<EnumICell*>(mode->EditValue())->ValuePtr() = kCorner;
  const CSys<double> plane = WorkUcs().GetCSys();
  const Vec2<double> c = (q[0] + q[2]) / 2.0;
  SetOriginPoint(plane.origin + plane.xAxis * c.x + plane.yAxis * c.y);
  const Vec2<double> e = q[1] - q[0];
  const double l = Length(e);
  // A first side no longer than kNoExtent is not divided by its length; the direction passed on is
  // then a zero vector.
  const Vec2<double> u = l > kNoExtent ? e / l : Vec2<double>{0, 0};
  SetDirection(plane.xAxis * u.x + plane.yAxis * u.y);
  ClearChangedRec();
  return true;
}

bool RectTool::GetCorners(std::array<V3, 4>& out) const {
  CSys<double> f;
  // The negated comparisons also reject a NaN extent.
  if (!HasContent() || !(GetSize(RectToolSize::kX) >= kNoExtent) ||
      !(GetSize(RectToolSize::kY) >= kNoExtent) || !GetFrame(f))
    return false;
  const std::int32_t m = GetMode();
  if (m == kRot) {
    if (!Has(kH0) || !Has(kH1)) return false;
    const V3 up = Unit(f.yAxis) * (GetSize(RectToolSize::kSignY) * GetSize(RectToolSize::kY));
    // Listed in order round the outline, which DrawPreview relies on to join neighbours; its index
    // wraps so that corner 3 connects back to corner 0.
    out = {Pos(kH0), Pos(kH1), Pos(kH1) + up, Pos(kH0) + up};
    return true;
  }
  if (!IsBoxMode(m) || !Has(kH0) || !Has(kH1) || !Has(kH2) || !Has(kH3)) return false;
  out = {Pos(kH0), Pos(kH1), Pos(kH2), Pos(kH3)};
  return true;
}

void RectTool::DrawPreview(Viewport& vpt, int colour, bool screenDashes) const {
  std::array<V3, 4> c;
  if (!GetCorners(c)) return;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const V3& a = c[i];
    const V3& b = c[(i + 1) % c.size()];
    if (screenDashes)
      vpt.DrawDashedLine2D(kGapPix, kDashPix, colour, vpt.WorldToScreen(a), vpt.WorldToScreen(b));
    else
      vpt.DrawLine3D(a, b, colour);
  }
}

void RectTool::DrawDims(Viewport& vpt, bool labels) const {
  CSys<double> f;
  if (!HasContent() || !GetFrame(f)) return;
  const double s = vpt.GetPixelSize();
  const V3 x = f.xAxis, y = f.yAxis;
  if (anchor != kNoAnchor && Has(anchor) && Has(kH8)) {
    const V3 a = Pos(anchor);
    double sa = s;
    const int type = vpt.GetViewType();
    // These two view types ask for the pixel size at the anchor itself; when that fails, the
    // view's general size is put back.
    if ((type == 6 || type == 7) && !vpt.GetPixelSizeAt(sa, a)) sa = s;
    const V3 d = Pos(kH8) - a;
    const V3 ax = a + x * (Towards(d, x) * kAnchorPix * sa);
    const V3 ay = a + y * (Towards(d, y) * kAnchorPix * sa);
    vpt.DrawLine3D(a, ax, kAnchorColour);
    vpt.DrawLine3D(a, ay, kAnchorColour);
    vpt.DrawLine3D(ax, ay, kAnchorColour);
  }
  const std::int32_t m = GetMode();
  const V3 view = vpt.GetViewPlane().zAxis;
  const V3 normal = WorkUcs().GetCSys().zAxis;
  const double lens = Length(view) * Length(normal);
  // Rounding can push the cosine just past 1, for which acos gives NaN, so it is clamped first.
  const double between = lens > 0 ? std::acos(std::clamp(Dot(view, normal) / lens, -1.0, 1.0)) : 0;
  // Seen nearly from the side, the work plane leaves no room for readable labels, so the width and
  // height are dropped.
  const bool edgeOn = between > std::numbers::pi / 2 - kEdgeOnAngle &&
                      between < std::numbers::pi / 2 + kEdgeOnAngle;
  if (labels && !edgeOn && Has(kH0)) {
    if (IsBoxMode(m)) {
      const V3 h6 = Pos(kH6), h7 = Pos(kH7);
      if (Has(kH1)) vpt.DrawDistance(Pos(kH0), Pos(kH1), Has(kH6) ? &h6 : nullptr);
      if (Has(kH2) && Has(kH1)) vpt.DrawDistance(Pos(kH1), Pos(kH2), Has(kH7) ? &h7 : nullptr);
    } else if (m == kRot && Has(kH6) && Has(kH1)) {
      const V3 h6 = Pos(kH6), h7 = Pos(kH7);
      const V3 up = Unit(y) * (GetSize(RectToolSize::kSignY) * GetSize(RectToolSize::kY));
      vpt.DrawDistance(Pos(kH0), Pos(kH1), &h6);
      vpt.DrawDistance(Pos(kH1), Pos(kH1) + up, Has(kH7) ? &h7 : nullptr);
    }
  }
  const DepthHnd* depth = GetDepthHandle();
  if (labels && GetDepthType() == 1 && depth != nullptr && Has(kH8))
    vpt.DrawDistance(Pos(kH8), depth->position);
  const auto* orient = static_cast<const ExTag*>(GetMember(kOrientHV));
  if (orient == nullptr || orient->GetTarget() == nullptr || !orient->HasValue()) return;
  const std::int32_t hv = GetTagInt(*orient);
  if (hv == -1) return;
  std::int32_t from = kH0, to = kH1, plus = kH5, minus = kH7;
  if (hv != 0) {
    // Slot 3 has no handle in this mode, so the height direction is taken from slot 4 to slot 6
    // instead.
    if (m == kRot) {
      from = kH4, to = kH6, plus = kH6, minus = kH4;
    } else {
      to = kH3, plus = kH6, minus = kH4;
    }
  }
  if (!IsBoxMode(m) && m != kRot) return;
  if (!Has(from) || !Has(to) || !Has(plus) || !Has(minus)) return;
  const V3 e = Unit(Pos(to) - Pos(from));
  // The two arrows point away from each other, starting 80 pixels outside their edges; multiplying
  // by s turns pixels into model lengths.
  DrawArrow(vpt, BRay3<double>{Pos(plus) + e * (kArrowOffsetPix * s), e * (kArrowLengthPix * s)},
            normal, kArrowHeadPix, kArrowWidthPix, kArrowColour);
  DrawArrow(vpt, BRay3<double>{Pos(minus) - e * (kArrowOffsetPix * s), e * (-kArrowLengthPix * s)},
            normal, kArrowHeadPix, kArrowWidthPix, kArrowColour);
}
