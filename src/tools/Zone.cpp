/*
 * Numbers edge records through a hash table and supplies what the kinds of selection zone share:
 * reaching the wrap and model, setting leg values and inverting an index list. In EdgeIds the
 * records lie in number order and the slots hold only their numbers, so the table can be rebuilt
 * from the records alone. A zone stores its owner and a wrap index and looks the wrap up on each
 * call, with null for a link that leads nowhere.
 */
#include "tools/Zone.h"

#include <algorithm>

#include "element/EventPick.h"
#include "element/Nurbs.h"
#include "element/Wrap.h"
#include "objects/NObj.h"
#include "scene/Wraps.h"

namespace {

// Mixes the same three fields that Probe compares, so equal records hash alike. The upper half of
// the product is returned because more of the input bits reach it than the low bits, which Probe's
// mask keeps.
std::uint32_t HashEdge(const EdgTopo& e) {
  std::uint64_t h = static_cast<std::uint32_t>(e.elemI);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(e.loopI);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(e.edgI);
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(h >> 32);
}

}  // namespace

std::int32_t EdgeIds::Of(const EdgTopo& edge) {
  // Growing before the probe keeps at least half the slots empty. With 64 slots, 32 records fit;
  // the next gives 2 * 33 = 66 and doubles the table to 128. Expecting 100 records asks for 200
  // slots at the start and gets 256.
  if (2 * (std::int64_t{records.GetCount()} + 1) > slots.GetCount()) {
    const std::int64_t room = std::max<std::int64_t>(records.GetCount() + 1, expected);
    if (!Grow(std::max(std::int64_t{slots.GetCount()} * 2, 2 * room))) return -1;
    // Failing this only leaves the records to grow one by one.
    if (room > records.GetCapacity() && room <= INT32_MAX) {
      const std::int32_t had = records.GetCount();
      if (records.SetCount(static_cast<std::int32_t>(room))) records.SetCount(had);
    }
  }
  std::uint32_t h = 0;
  const std::int32_t id = Probe(edge, h);
  if (id >= 0) return id;
  const std::int32_t next = records.GetCount();
  // The record is stored before its slot is written, so a failed add leaves no slot naming a
  // record that does not exist.
  if (!records.Add(edge)) return -1;
  slots[static_cast<std::int32_t>(h)] = next;
  return next;
}

std::int32_t EdgeIds::Find(const EdgTopo& edge) const {
  std::uint32_t h = 0;
  return slots.GetCount() > 0 ? Probe(edge, h) : -1;
}

std::int32_t EdgeIds::Probe(const EdgTopo& edge, std::uint32_t& h) const {
  const auto mask = static_cast<std::uint32_t>(slots.GetCount() - 1);
  const std::int32_t* slot = slots.begin();
  // Linear probing that wraps round through the mask, which needs a power-of-two length. The loop
  // ends because an empty slot always exists.
  for (h = HashEdge(edge) & mask;; h = (h + 1) & mask) {
    const std::int32_t id = slot[h];
    if (id < 0) return -1;
    const EdgTopo& r = records[id];
    if (r.elemI == edge.elemI && r.loopI == edge.loopI && r.edgI == edge.edgI) return id;
  }
}

bool EdgeIds::Grow(std::int64_t want) {
  std::int64_t n = slots.GetCount() == 0 ? 64 : slots.GetCount();
  while (n < want) n *= 2;
  if (n > (std::int64_t{1} << 29)) return false;
  if (records.GetCount() == 0) {
    // Nothing to place again: the slots are laid out where they are.
    if (!slots.SetCount(static_cast<std::int32_t>(n))) return false;
    for (std::int32_t& s : slots) s = -1;
    return true;
  }
  // Every record is placed again from the records: the old slots are not
  // read.
  DynamicArray<std::int32_t> bigger(static_cast<std::int32_t>(n));
  if (bigger.GetCount() != n) return false;
  for (std::int32_t& s : bigger) s = -1;
  const auto mask = static_cast<std::uint32_t>(n - 1);
  std::int32_t* slot = bigger.begin();
  for (std::int32_t i = 0; i < records.GetCount(); ++i) {
    std::uint32_t h = HashEdge(records[i]) & mask;
    while (slot[h] >= 0) h = (h + 1) & mask;
    slot[h] = i;
  }
  slots.Clear();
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
  // Checked before the list is touched, so it stays whole when the flags cannot be had.
  if (n > 0 && flags.GetCount() != n) return;
  for (std::uint8_t& f : flags) f = 0;
  std::int32_t held = 0;
  // Counts a repeated index once, which makes n - held the exact size of the result. For n = 5 the
  // list 3, 1, 3, 9 has held 2 and becomes 0, 2, 4.
  for (std::int32_t i : list)
    if (i >= 0 && i < n && flags[i] == 0) flags[i] = 1, ++held;
  list.Clear();
  if (!Reserve(list, n - held)) return;
  for (std::int32_t i = 0; i < n; ++i)
    if (flags[i] == 0) list.Add(i);
}
