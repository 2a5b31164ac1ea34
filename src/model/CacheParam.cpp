#include "model/CacheParam.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "element/Nurbs.h"
#include "geom/Seg3.h"
#include "model/EdgeKeys.h"

namespace {

struct EdgeKeyHash {
  std::size_t operator()(const EdgTopo& e) const {
    std::uint64_t h = static_cast<std::uint32_t>(e.elemI);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(e.loopI);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(e.edgI);
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};

struct EdgeKeyEqual {
  bool operator()(const EdgTopo& a, const EdgTopo& b) const {
    return a.elemI == b.elemI && a.loopI == b.loopI && a.edgI == b.edgI;
  }
};

// Entry index by edge, so that a batch of edges finds its entries in
// constant time each instead of a search of the list per edge.
using EntryIndex = std::unordered_map<EdgTopo, std::int32_t, EdgeKeyHash, EdgeKeyEqual>;

EdgTopo EdgeOf(const IdEtp& e) {
  return EdgTopo{e.elemI, e.loopI, e.edgI};
}

// The index of the first entry of each edge; false when some edge has more
// than one entry.
bool IndexEntries(const DynamicArray<IdEtp>& entries, EntryIndex& index) {
  index.reserve(static_cast<std::size_t>(entries.GetCount()));
  bool unique = true;
  for (std::int32_t i = 0; i < entries.GetCount(); ++i)
    unique = index.try_emplace(EdgeOf(entries[i]), i).second && unique;
  return unique;
}

}  // namespace

ParamVal* CacheParam::NewValue(std::int32_t) const {
  return nullptr;
}

CacheParam* CacheParam::CloneValues() const {
  CacheParam* copy = NewInstance();
  if (copy == nullptr) return nullptr;
  for (const ParamVal* v : values) copy->values.Append(v != nullptr ? v->Clone() : nullptr);
  return copy;
}

void CacheParam::CopyFrom(const Cell& source) {
  if (&source == this || source.ClassId() != ClassId()) return;
  const auto& other = static_cast<const CacheParam&>(source);
  values.Clear();
  for (const ParamVal* v : other.values) values.Append(v != nullptr ? v->Clone() : nullptr);
  entries.Assign(other.entries);
}

bool CacheParam::Read(MemReader& reader, double version) {
  // Entries of the old list would name values that are gone.
  values.Clear();
  entries.Clear();
  idMap.clear();
  std::int32_t n = 0;
  if (!reader.Read(&n, sizeof n)) return false;
  if (n < 0 || static_cast<std::uint64_t>(n) > reader.Remaining()) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    std::uint8_t present = 0;
    if (!reader.Read(&present, sizeof present)) return false;
    if (present == 0) {
      values.Append(nullptr);
      continue;
    }
    ParamVal* v = NewEmptyValue();
    if (v == nullptr || !values.Append(v)) {
      delete v;
      return false;
    }
    if (!v->Read(reader, version)) return false;
  }
  // Counts, sizes and the records themselves as the array reader takes them.
  if (!entries.Read(reader)) return false;
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < entries.GetCount(); ++i) {
    const std::int32_t v = entries[i].value;
    if (v >= 0 && v < values.GetCount() && values[v] != nullptr) entries[kept++] = entries[i];
  }
  entries.SetCount(kept);
  return true;
}

bool CacheParam::Write(MemWriter& writer) const {
  const std::int32_t n = values.GetCount();
  if (!writer.Write(&n, sizeof n)) return false;
  for (const ParamVal* v : values) {
    const std::uint8_t present = v != nullptr ? 1 : 0;
    if (!writer.Write(&present, sizeof present)) return false;
    if (v != nullptr && !v->Write(writer)) return false;
  }
  return entries.Write(writer);
}

void CacheParam::SetKey(Nurbs& model, const IdEtp& key, std::int32_t step) {
  for (IdEtp& e : entries) {
    if (e.elemI == key.elemI && e.loopI == key.loopI && e.edgI == key.edgI) {
      if (e.value != key.value) idMap.clear();
      e.value = key.value;
      return;
    }
  }
  if (!entries.Add(key, step)) return;
  GiveEdgeId(model, key.elemI, key.loopI, key.edgI);
}

std::int32_t CacheParam::FindOrAppend(const ParamVal& v) {
  for (std::int32_t i = 0; i < values.GetCount(); ++i)
    if (values[i] != nullptr && values[i]->IsEqual(v)) return i;
  ParamVal* copy = v.Clone();
  if (copy == nullptr || !values.Append(copy)) {
    delete copy;
    return -1;
  }
  return values.GetCount() - 1;
}

void CacheParam::SetKeys(Nurbs& model, const DynamicArray<IdEtp>& keys) {
  EntryIndex index;
  IndexEntries(entries, index);
  for (const IdEtp& k : keys) {
    const auto [at, added] = index.try_emplace(EdgeOf(k), entries.GetCount());
    if (!added) {
      if (entries[at->second].value != k.value) idMap.clear();
      entries[at->second].value = k.value;
      continue;
    }
    if (!entries.Add(k)) return;
    GiveEdgeId(model, k.elemI, k.loopI, k.edgI);
  }
}

bool CacheParam::ChangeEntry(std::int32_t i, const ParamVal& change) {
  IdEtp& e = entries[i];
  if (e.value < 0 || e.value >= values.GetCount() || values[e.value] == nullptr) return false;
  std::unique_ptr<ParamVal> changed(values[e.value]->ApplyChange(change));
  if (changed == nullptr) return false;
  const std::int32_t v = FindOrAppend(*changed);
  if (v < 0) return false;
  // A map built before would still give the old value.
  if (e.value != v) idMap.clear();
  e.value = v;
  return true;
}

bool CacheParam::SetParamVal(const EdgTopo& edge, const ParamVal& change) {
  for (std::int32_t i = 0; i < entries.GetCount(); ++i)
    if (EdgeKeyEqual()(EdgeOf(entries[i]), edge)) return ChangeEntry(i, change);
  return false;
}

void CacheParam::ChangeEntries(const DynamicArray<IdEtp>& edges, const ParamVal& change) {
  EntryIndex index;
  IndexEntries(entries, index);
  for (const IdEtp& t : edges) {
    const auto at = index.find(EdgeOf(t));
    if (at != index.end()) ChangeEntry(at->second, change);
  }
}

void CacheParam::ClearEntries() {
  entries.Clear();
  idMap.clear();
}

void CacheParam::RemoveEntries(const DynamicArray<IdEtp>& edges) {
  if (edges.GetCount() == 0) return;
  idMap.clear();
  // Each edge's entry positions: the one position of an edge entered once,
  // or a heap (smallest first) for an edge stored data enters more often, so
  // that the first entry of any edge is found in constant or log time. A
  // removal only ever moves the last entry down, and positions at or past
  // the count are never filled again: a heap keeps its stale positions and
  // drops them once they surface.
  struct Slot {
    std::int32_t first;  // the one position, -1 once removed
    std::int32_t heap;   // index into heaps, -1 for an edge entered once
  };
  std::unordered_map<EdgTopo, Slot, EdgeKeyHash, EdgeKeyEqual> at;
  std::vector<std::vector<std::int32_t>> heaps;
  const auto push = [&heaps](std::int32_t h, std::int32_t i) {
    heaps[h].push_back(i);
    std::push_heap(heaps[h].begin(), heaps[h].end(), std::greater<std::int32_t>());
  };
  at.reserve(static_cast<std::size_t>(entries.GetCount()));
  for (std::int32_t i = 0; i < entries.GetCount(); ++i) {
    const auto [it, added] = at.try_emplace(EdgeOf(entries[i]), Slot{i, -1});
    if (added) continue;
    Slot& slot = it->second;
    if (slot.heap < 0) {
      slot.heap = static_cast<std::int32_t>(heaps.size());
      heaps.emplace_back();
      push(slot.heap, slot.first);
    }
    push(slot.heap, i);
  }
  for (const IdEtp& t : edges) {
    const auto found = at.find(EdgeOf(t));
    if (found == at.end()) continue;
    Slot& own = found->second;
    std::int32_t i = -1;
    if (own.heap < 0) {
      std::swap(i, own.first);
    } else {
      std::vector<std::int32_t>& h = heaps[own.heap];
      while (!h.empty() && h.front() >= entries.GetCount()) {
        std::pop_heap(h.begin(), h.end(), std::greater<std::int32_t>());
        h.pop_back();
      }
      if (h.empty()) continue;
      i = h.front();
      std::pop_heap(h.begin(), h.end(), std::greater<std::int32_t>());
      h.pop_back();
    }
    if (i < 0) continue;
    const std::int32_t last = entries.GetCount() - 1;
    if (i != last) {
      entries[i] = entries[last];
      Slot& moved = at.find(EdgeOf(entries[i]))->second;
      if (moved.heap < 0)
        moved.first = i;  // its one position was the last
      else
        push(moved.heap, i);
    }
    entries.SetCount(last);
  }
}

const std::unordered_map<std::int32_t, std::int32_t>& CacheParam::RebuildIdMap(const Nurbs& model) {
  const auto n = static_cast<std::size_t>(entries.GetCount());
  if (idMap.size() >= n) return idMap;
  idMap.clear();
  idMap.max_load_factor(1.0f);
  idMap.rehash(n);
  for (const IdEtp& e : entries) {
    if (!ModelHoldsEdge(model, e.elemI, e.loopI, e.edgI)) continue;
    const Seg3<double>* seg =
        model.elements[e.elemI]->GetEdgeSeg(EdgTopo{e.elemI, e.loopI, e.edgI});
    if (seg != nullptr) idMap[seg->tag1] = e.value;
  }
  return idMap;
}
