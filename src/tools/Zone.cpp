#include "tools/Zone.h"

#include "element/EventPick.h"
#include "element/Nurbs.h"
#include "element/Wrap.h"
#include "objects/NObj.h"
#include "scene/Wraps.h"

namespace {

std::uint32_t HashEdge(const EdgTopo& e) {
  std::uint64_t h = static_cast<std::uint32_t>(e.elemI);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(e.loopI);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(e.edgI);
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(h >> 32);
}

}  // namespace

std::int32_t EdgeIds::Of(const EdgTopo& edge) {
  if (2 * (std::int64_t{records.GetCount()} + 1) > slots.GetCount() && !Grow()) return -1;
  const auto mask = static_cast<std::uint32_t>(slots.GetCount() - 1);
  for (std::uint32_t h = HashEdge(edge) & mask;; h = (h + 1) & mask) {
    const std::int32_t id = slots[static_cast<std::int32_t>(h)];
    if (id < 0) {
      const std::int32_t next = records.GetCount();
      if (!records.Add(edge)) return -1;
      slots[static_cast<std::int32_t>(h)] = next;
      return next;
    }
    const EdgTopo& r = records[id];
    if (r.elemI == edge.elemI && r.loopI == edge.loopI && r.edgI == edge.edgI) return id;
  }
}

bool EdgeIds::Grow() {
  const std::int32_t n = slots.GetCount() == 0 ? 64 : slots.GetCount() * 2;
  if (slots.GetCount() >= (1 << 29)) return false;
  DynamicArray<std::int32_t> bigger;
  if (!bigger.SetCount(n)) return false;
  for (std::int32_t& s : bigger) s = -1;
  const auto mask = static_cast<std::uint32_t>(n - 1);
  for (std::int32_t i = 0; i < records.GetCount(); ++i) {
    std::uint32_t h = HashEdge(records[i]) & mask;
    while (bigger[static_cast<std::int32_t>(h)] >= 0) h = (h + 1) & mask;
    bigger[static_cast<std::int32_t>(h)] = i;
  }
  slots.Assign(bigger);
  return slots.GetCount() == n;
}

std::int32_t Zone::Add(const EventPick&) {
  return -1;
}

void Zone::SetLegValues(double value) {
  for (HndLegLink* link : legs) {
    HndLeg* leg = link != nullptr ? link->Get() : nullptr;
    if (leg == nullptr || leg->valueLink.Get() == nullptr) continue;
    leg->SetValue(HndLeg::ClampToRange(*leg, value));
  }
}

Wrap<double>* Zone::GetWrap() const {
  Wraps* list = owner != nullptr ? owner->GetZoneWraps() : nullptr;
  if (list == nullptr || wrapIndex >= static_cast<std::uint32_t>(list->Count())) return nullptr;
  return list->Get(static_cast<std::int32_t>(wrapIndex));
}

Nurbs* Zone::GetModel() const {
  Wrap<double>* w = GetWrap();
  return w != nullptr && w->IsAlive() ? w->GetFocusNurbs() : nullptr;
}

NurbsCache* Zone::StoredSelection() const {
  Wrap<double>* w = GetWrap();
  if (w == nullptr) return nullptr;
  if (w->kind == Wrap<double>::kPlainNurbs && w->IsAlive()) {
    NObj* own = w->GetNObjForEdit();
    if (own != nullptr) return &own->cache;
  }
  return w->GetNurbsCache();
}

void Zone::InvertIndices(DynamicArray<std::int32_t>& list, std::int32_t n) {
  DynamicArray<std::uint8_t> flags(n);
  if (n > 0 && flags.GetCount() != n) return;
  for (std::uint8_t& f : flags) f = 0;
  std::int32_t held = 0;
  for (std::int32_t i : list)
    if (i >= 0 && i < n && flags[i] == 0) flags[i] = 1, ++held;
  list.Clear();
  if (!Reserve(list, n - held)) return;
  for (std::int32_t i = 0; i < n; ++i)
    if (flags[i] == 0) list.Add(i);
}
