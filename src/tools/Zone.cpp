#include "tools/Zone.h"

#include "element/EventPick.h"
#include "element/Nurbs.h"
#include "element/Wrap.h"
#include "objects/NObj.h"
#include "scene/Wraps.h"

std::size_t EdgeIds::Hash::operator()(const EdgTopo& e) const {
  std::uint64_t h = static_cast<std::uint32_t>(e.elemI);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(e.loopI);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(e.edgI);
  return static_cast<std::size_t>(h ^ (h >> 29));
}

std::int32_t EdgeIds::Of(const EdgTopo& edge) {
  const auto found = ids.find(edge);
  if (found != ids.end()) return found->second;
  const std::int32_t id = records.GetCount();
  if (id == INT32_MAX || !records.Add(edge)) return -1;
  ids.emplace(edge, id);
  return id;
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
