/*
 * Adds a single point handle to the base construction tool. A snap event creates the handle and
 * makes it hot; later drags run through the base first, and the frame origin then follows the
 * point. The handle is dropped on deactivation.
 */
#include "tools/PointCsTool.h"

#include "cell/IntCell.h"
#include "cell/RayDCell.h"
#include "scene/BEvent.h"
#include "scene/BScene.h"

PointCsTool::~PointCsTool() {
  pointHandle.Clear();
}

void PointCsTool::Deactivate() {
  pointHandle.Clear();
  CsTool::Deactivate();
}

bool PointCsTool::NextPick(HndLegLink& leg, PickState& state, std::int32_t base) {
  return NextSlotPick(&pointHandle, 1, leg, state, base);
}

void PointCsTool::OnSnapEvent(BEvent& event, BScene& scene) {
  CsTool::OnSnapEvent(event, scene);
  // These writes follow the base's handler, so its own changes to phase or frame cannot override
  // them.
  static_cast<IntCell*>(MemberTagAt(kPhase)->GetValue())->Set(1);
  // The owner commits the point relative to the plane itself.
  static_cast<RayDCell*>(MemberTagAt(kToolRayCs)->EditValue())->value = {{0, 0, 0}, {1, 0, 0}};
  pointHandle.Set(new CsHnd(*this, event.GetSnapPos(), 0, kPointRank));
  hot = HndLegLink(pointHandle.Get()->GetPickLink());
}

void PointCsTool::PickHandle(BEvent& event, BScene& scene) {
  CsTool::PickHandle(event, scene);
  // A picked leg stays hot; only a press on nothing drags the point.
  if (hot.Get() == nullptr && pointHandle.Get() != nullptr)
    hot = HndLegLink(pointHandle.Get()->GetPickLink());
}

std::int32_t PointCsTool::OnDrag(Event<double>& event, Scene<double>& scene) {
  constexpr std::int32_t kTaken = 8;
  CsHnd* point = pointHandle.Get();
  // The origin moves only if the base's drag returned 0 and the point itself is hot.
  if (CsTool::OnDrag(event, scene) == 0 && point != nullptr && hot.Get() == point)
    SetOriginPoint(point->position);
  return kTaken;
}
