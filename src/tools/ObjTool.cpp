/*
 * Selects whole objects by keeping at most one zone in each wrap's list, so an empty list means an
 * unselected object. The bulk commands skip null lists, then invalidate the box and mark the tool
 * changed; NewZone leaves both steps out.
 */
#include "tools/ObjTool.h"

#include "element/EventPick.h"
#include "scene/Wraps.h"
#include "tools/ObjZone.h"

void ObjTool::SelectAll() {
  if (wraps.Get() == nullptr) return;
  const std::int32_t n = WrapPositions();
  std::int32_t held = 0;
  for (std::int32_t w = 0; w < n; ++w)
    if (zones[w] != nullptr) held += zones[w]->GetCount();
  // With 3 lists holding 2 zones, 2 differs from 3 and the empty list is filled; the next call
  // counts 3 and clears them.
  const bool all = held == n;
  for (std::int32_t w = 0; w < n; ++w) {
    Container<Zone>* list = zones[w];
    if (list == nullptr) continue;
    if (all) {
      list->Clear();
    } else if (list->GetCount() == 0) {
      list->Append(new ObjZone(this, static_cast<std::uint32_t>(w)));
    }
  }
  InvalidateBox();
  SetChanged();
}

void ObjTool::Invert() {
  if (wraps.Get() == nullptr) return;
  const std::int32_t n = WrapPositions();
  for (std::int32_t w = 0; w < n; ++w) {
    Container<Zone>* list = zones[w];
    if (list == nullptr) continue;
    if (list->GetCount() > 0) {
      list->Clear();
    } else {
      list->Append(new ObjZone(this, static_cast<std::uint32_t>(w)));
    }
  }
  InvalidateBox();
  SetChanged();
}

std::int32_t ObjTool::NewZone(std::int32_t wrapPos, const EventPick& pick, std::int32_t step) {
  if (wrapPos < 0 || wrapPos >= zones.GetCount() || zones[wrapPos] == nullptr) return -1;
  Container<Zone>& list = *zones[wrapPos];
  if (list.GetCount() > 0) return -1;
  auto* z = new ObjZone(this, static_cast<std::uint32_t>(wrapPos), pick.GetGeomPick());
  // A list that refuses the zone has not taken ownership, so it is deleted here.
  if (!list.Add(z, step > 0 ? step : 1)) {
    delete z;
    return -1;
  }
  return list.GetCount() - 1;
}
