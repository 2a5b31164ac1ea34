#pragma once
// Selection sub-tool kinds for the tools tests: one zone per wrap, as the
// element and point kinds keep it, of the zone class Z, picking the kinds
// flags names. A pick joins the wrap's zone, or starts it; a zone that
// refuses the pick is not kept. While the step's index is live, items are
// added without a search.
#include <cstdint>

#include "scene/Wraps.h"
#include "tools/EditTool.h"

template <class Z>
class TestEditTool : public EditTool {
 public:
  explicit TestEditTool(std::int32_t flags) : flags(flags) {}

  // One empty list per wrap of list, behind the wraps link.
  void Bind(Wraps& list) {
    wraps = WrapsLink(*list.GetMaster());
    zones.Clear();
    for (std::int32_t i = 0; i < list.Count(); ++i) zones.Append(new Container<Zone>);
  }
  std::int32_t PickFlags() const override { return flags; }
  std::int32_t NewZone(std::int32_t wrapPos, const EventPick& pick, std::int32_t) override {
    Container<Zone>& list = *zones[wrapPos];
    // The step's index has shown the item absent: no search.
    const bool absent = StepIndexed(wrapPos);
    if (list.GetCount() > 0) return (absent ? list[0]->AddAbsent(pick) : list[0]->Add(pick)) >= 0 ? 0 : -1;
    auto* z = new Z(this, static_cast<std::uint32_t>(wrapPos), false);
    if ((absent ? z->AddAbsent(pick) : z->Add(pick)) < 0) {
      delete z;
      return -1;
    }
    list.Append(z);
    return list.GetCount() - 1;
  }
  // The items of wrap w's first zone; empty without one.
  std::vector<std::int32_t> Items(std::int32_t w = 0) const {
    std::vector<std::int32_t> out;
    if (w >= zones.GetCount() || zones[w]->GetCount() == 0) return out;
    const auto* z = static_cast<const Z*>((*zones[w])[0]);
    for (std::int32_t i : z->items.array) out.push_back(i);
    return out;
  }

  std::int32_t flags;
};
