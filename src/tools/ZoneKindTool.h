#pragma once
// The common body of the selection sub-tool kinds that keep lists of
// items per wrap (elements, edges, points): a pick joins the first zone of
// the wrap that takes it, else a new zone of the kind; Invert starts a wrap
// without zones from its stored selection.
#include <cstdint>
#include <memory>

#include "scene/Wraps.h"
#include "tools/EditTool.h"

template <class Z>
class ZoneKindTool : public EditTool {
 public:
  // The zone taking the pick; -1, nothing kept, when no zone and no new one
  // takes it (a pick naming no item of the kind).
  std::int32_t NewZone(std::int32_t wrapPos, const EventPick& pick, std::int32_t step) override {
    if (wrapPos < 0 || wrapPos >= zones.GetCount() || zones[wrapPos] == nullptr) return -1;
    Container<Zone>& list = *zones[wrapPos];
    // The step's index has shown the item absent: no search.
    const bool absent = StepIndexed(wrapPos);
    auto take = [&](Zone& z) { return (absent ? z.AddAbsent(pick) : z.Add(pick)) >= 0; };
    for (std::int32_t z = 0; z < list.GetCount(); ++z)
      if (list[z] != nullptr && take(*list[z])) return z;
    auto made = std::make_unique<Z>(this, static_cast<std::uint32_t>(wrapPos), false);
    if (!take(*made) || !list.Add(made.get(), step > 0 ? step : 1)) return -1;
    made.release();
    return list.GetCount() - 1;
  }

  // As NewZone for each key in turn: the wrap's first zone takes them all,
  // or a new one when there is none.
  std::int32_t NewZoneKeys(std::int32_t wrapPos, const DynamicArray<std::int32_t>& keys,
                           const EdgeIds& ids, std::int32_t step) override {
    if (!StepIndexed(wrapPos) || wrapPos >= zones.GetCount() || zones[wrapPos] == nullptr)
      return -1;
    Container<Zone>& list = *zones[wrapPos];
    for (std::int32_t z = 0; z < list.GetCount(); ++z)
      if (list[z] != nullptr) return list[z]->AddKeys(keys, ids) ? z : -1;
    auto made = std::make_unique<Z>(this, static_cast<std::uint32_t>(wrapPos), false);
    if (!made->AddKeys(keys, ids) || !list.Add(made.get(), step > 0 ? step : 1)) return -1;
    made.release();
    return list.GetCount() - 1;
  }
  Zone* MakeKeyZone(std::int32_t wrapPos) override {
    return new Z(this, static_cast<std::uint32_t>(wrapPos), false);
  }
  bool OneZoneAdds() const override { return true; }

  // Only under a live wraps link; every zone of every wrap inverted, a wrap
  // without zones first given one loaded from its stored selection.
  void Invert() override {
    if (wraps.Get() == nullptr) return;
    const std::int32_t n = WrapPositions();
    for (std::int32_t w = 0; w < n; ++w) {
      Container<Zone>* list = zones[w];
      if (list == nullptr) continue;
      if (list->GetCount() == 0) list->Append(new Z(this, static_cast<std::uint32_t>(w), true));
      for (Zone* z : *list)
        if (z != nullptr) z->Invert();
    }
    InvalidateBox();
    SetChanged();
  }
};
