/*
 * Stores a model, its point, edge and element selections and its per-edge parameter lists as one
 * unit that can be read, written, copied, replaced or emptied together. Reading builds everything
 * in locals and moves it into the cache only after the whole stream has parsed. The serial and the
 * counters travel with the contents as a stamp, so each operation that swaps the contents also
 * sets, copies or advances part of it. Parameter keys name edges by element, loop and edge
 * position, which has meaning only for one model; the edge id on the segment is what links a
 * tagged edge to its counterparts in another model.
 */
#include "model/NurbsCache.h"

#include <memory>
#include <unordered_map>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "geom/Seg3.h"
#include "model/EdgeKeys.h"
#include "model/SnapshotSelection.h"

// Entries appended before a failure stay in the list, so the caller should pass a list it can
// throw away, as Read does with its local one.
bool NurbsCache::ReadCacheParams(Container<CacheParam>& list, MemReader& reader, double version) {
  std::int32_t n = 0;
  if (!reader.Read(&n, sizeof n)) return false;
  if (n < 1) return true;
  // Every entry takes at least its 8-byte class id, so a count of 1000 needs 8000 bytes left. A
  // damaged count is refused here, before anything is created for it.
  if (static_cast<std::uint64_t>(n) * sizeof(std::uint64_t) > reader.Remaining()) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    std::uint64_t id = 0;
    if (!reader.Read(&id, sizeof id)) return false;
    // Only kinds of parameter cache: a model or option id is no parameter.
    if (!ClassRegistry::IsKindOf(id, CacheParam::kClassId)) return false;
    Cell* made = ClassRegistry::Create(id);
    if (made == nullptr) return false;
    auto* param = static_cast<CacheParam*>(made);
    // Ownership passes to the list only when Append succeeds; until then the object must be
    // deleted here.
    if (!param->Read(reader, version) || !list.Append(param)) {
      delete param;
      return false;
    }
  }
  return true;
}

CacheParam* NurbsCache::GetCacheParam(Container<CacheParam>& list, std::int32_t kind) {
  // An id of 0 means the kind has no parameter class, so the list is not even searched.
  const std::uint64_t id = CacheParamKindId(kind);
  if (id == 0) return nullptr;
  for (CacheParam* p : list)
    if (p != nullptr && p->GetKind() == kind) return p;
  if (!ClassRegistry::IsKindOf(id, CacheParam::kClassId)) return nullptr;
  Cell* made = ClassRegistry::Create(id);
  if (made == nullptr) return nullptr;
  auto* param = static_cast<CacheParam*>(made);
  if (!list.Add(param, list.GetCount() > 0 ? list.GetCount() : 1)) {
    delete param;
    return nullptr;
  }
  return param;
}

// Works in two steps: the incoming values are first matched to indices in param, then the pairs
// are rewritten to those indices and handed to SetKeys in one batch.
void NurbsCache::AddParamVals(CacheParam& param, Nurbs& model, const DynamicArray<IdEtp>& pairs,
                              const Container<ParamVal>& values) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  static thread_local ThreadLocal<SMBuff<DynamicArray<IdEtp>>> keyScratch;
  SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = scratch->Take();
  SSlave<SMBuff<DynamicArray<IdEtp>>> keyHold = keyScratch->Take();
  DynamicArray<std::int32_t>& map = hold->buffer;
  DynamicArray<IdEtp>& keys = keyHold->buffer;
  // Translates an index into values to an index into param's own values. With values a, b and
  // param already holding only b, a is appended at 1 and b is found at 0, so the map is 1, 0 and a
  // pair with value 0 becomes a key with value 1. An empty slot maps to -1, and its pairs are
  // skipped below.
  if (!map.SetCount(values.GetCount())) return;
  for (std::int32_t i = 0; i < values.GetCount(); ++i)
    map[i] = values[i] != nullptr ? param.FindOrAppend(*values[i]) : -1;
  for (const IdEtp& pair : pairs) {
    if (pair.value < 0 || pair.value >= map.GetCount() || map[pair.value] < 0) continue;
    if (!keys.Add(IdEtp{pair.elemI, pair.loopI, pair.edgI, map[pair.value]})) return;
  }
  param.SetKeys(model, keys);
}

bool NurbsCache::Read(MemReader& reader, double version) {
  std::unique_ptr<Nurbs> fresh(new Nurbs);
  if (!fresh->Read(reader, version)) return false;
  DynamicArray<std::int32_t> points, elements;
  DynamicArray<EdgTopo> edges;
  if (!points.Read(reader) || !edges.Read(reader) || !elements.Read(reader)) return false;
  const bool withParams = version >= kParamsSinceVersion;
  Container<CacheParam> readParams;
  if (withParams && !ReadCacheParams(readParams, reader, version)) return false;

  Nurbs& m = *fresh;
  NumberAsLoaded(m);
  KeepModelSelections(m, points, edges, elements);

  // No path below returns false, which is what keeps the cache untouched on failure. Any new check
  // that can fail belongs above this line.
  model.Set(fresh.release());
  ++changeCounter;
  selectionCounter = 0;
  pointSelection.array.Assign(points);
  edgeSelection.array.Assign(edges);
  elementSelection.array.Assign(elements);
  selectionCounter = 1;
  // Older data carries no list: the cache keeps its own, and no ids are
  // drawn.
  if (!withParams) return true;
  params.Clear();
  for (std::int32_t i = 0; i < readParams.GetCount(); ++i) {
    // Take hands the entry over to this loop, so one the cache's list refuses must be deleted
    // here.
    CacheParam* p = readParams.Take(i);
    if (!params.Append(p)) delete p;
  }
  // CarryOverParams later finds tagged edges by their id, so the edges named by the keys just read
  // need ids in the installed model.
  for (CacheParam* p : params) {
    if (p == nullptr) continue;
    for (const IdEtp& key : p->entries) GiveEdgeId(*model.Get(), key.elemI, key.loopI, key.edgI);
  }
  return true;
}

// The order of the parts must match Read. The parameter list is written whatever the version, so
// the data has to be read back with a version of at least kParamsSinceVersion.
bool NurbsCache::Write(MemWriter& writer) const {
  const Nurbs* m = model.Get();
  if (m == nullptr) return false;
  if (!m->Write(writer) || !pointSelection.array.Write(writer) ||
      !edgeSelection.array.Write(writer) || !elementSelection.array.Write(writer))
    return false;
  // Empty slots are not stored, so the count must leave them out too: a list of A, empty, B writes
  // 2 and comes back as A, B.
  std::int32_t n = 0;
  for (const CacheParam* p : params)
    if (p != nullptr) ++n;
  if (!writer.Write(&n, sizeof n)) return false;
  for (const CacheParam* p : params) {
    if (p == nullptr) continue;
    const std::uint64_t id = p->ClassId();
    if (!writer.Write(&id, sizeof id) || !p->Write(writer)) return false;
  }
  return true;
}

Nurbs* NurbsCache::CopyModel() const {
  const Nurbs* from = model.Get();
  if (from == nullptr) return nullptr;
  auto* copy = new Nurbs;
  copy->CopyFrom(*from);
  return copy;
}

void NurbsCache::Assign(const NurbsCache& source, std::int32_t mode) {
  // Without this test, clearing params below would also empty the source list before it is cloned.
  if (&source == this) return;
  serial = source.serial;
  changeCounter = source.changeCounter;
  selectionCounter = source.selectionCounter;
  paramCounter = source.paramCounter;
  const Nurbs* from = source.model.Get();
  Nurbs* copy = nullptr;
  if (mode == -1) {
    copy = source.CopyModel();
  } else if (from != nullptr) {
    copy = from->NewPart(static_cast<std::uint32_t>(mode));
  }
  model.Set(copy);
  pointSelection.array.Assign(source.pointSelection.array);
  edgeSelection.array.Assign(source.edgeSelection.array);
  elementSelection.array.Assign(source.elementSelection.array);
  params.Clear();
  for (const CacheParam* p : source.params) {
    auto* clone = p != nullptr ? static_cast<CacheParam*>(CloneCell(p)) : nullptr;
    // A null clone is added as well, so that later entries keep their positions.
    if (!params.Add(clone, source.params.GetCount())) delete clone;
  }
}

void NurbsCache::SetModel(Nurbs* newModel, std::int32_t newChangeCounter,
                          const DArPntICell* points, const DArEtpCell* edges,
                          const DArElemICell* elements, std::int32_t newSelectionCounter,
                          const NurbsCache* serialSource) {
  if (serialSource != nullptr) serial = serialSource->serial;
  model.Set(newModel);
  changeCounter = newChangeCounter;
  // A selection that is given but empty still counts as given. With only edges passed and a
  // counter of 7, points and elements are cleared and the counter becomes 7.
  const bool any = points != nullptr || edges != nullptr || elements != nullptr;
  if (points != nullptr)
    pointSelection.array.Assign(points->array);
  else
    pointSelection.array.Clear();
  if (edges != nullptr)
    edgeSelection.array.Assign(edges->array);
  else
    edgeSelection.array.Clear();
  if (elements != nullptr)
    elementSelection.array.Assign(elements->array);
  else
    elementSelection.array.Clear();
  selectionCounter = any ? newSelectionCounter : 0;
  params.Clear();
}

bool NurbsCache::SelectionEquals(const Cell& selection) const {
  // The cells compare their own class and entries, in order.
  const std::uint64_t id = selection.ClassId();
  if (id == DArPntICell::kClassId) return pointSelection.IsEqual(selection);
  if (id == DArEtpCell::kClassId) return edgeSelection.IsEqual(selection);
  if (id == DArElemICell::kClassId) return elementSelection.IsEqual(selection);
  return false;
}

void NurbsCache::Destroy() {
  params.Clear();
  elementSelection.array.Clear();
  edgeSelection.array.Clear();
  pointSelection.array.Clear();
  model.Clear();
  master.Release();
}

// Clears in the same order as Destroy but keeps the master, so the cell stays usable. Zeroed
// counters alone would make two emptied caches look alike; the new serial tells them apart.
void NurbsCache::MakeEmpty() {
  params.Clear();
  elementSelection.array.Clear();
  edgeSelection.array.Clear();
  pointSelection.array.Clear();
  model.Clear();
  changeCounter = 0;
  selectionCounter = 0;
  paramCounter = 0;
  serial = NextNurbsCacheSerial();
}

void NurbsCache::NumberAsLoaded(Nurbs& m) {
  DynamicArray<Pnt<double>>& pts = m.points.points;
  for (std::int32_t i = 0; i < pts.GetCount(); ++i) {
    pts[i].state = -1;
    pts[i].origin = i;
  }
  // Numbers follow the slot, not the count of present elements: with slot 1 empty, the element in
  // slot 2 still gets id 2.
  for (std::int32_t j = 0; j < m.elements.GetCount(); ++j) {
    if (m.elements[j] == nullptr) continue;
    m.elements[j]->srcI = j;
    m.elements[j]->id = j;
  }
}

namespace {

// The edge id of a held edge.
std::int32_t EdgeIdOf(const Nurbs& m, const IdEtp& key) {
  // The key must already have passed ModelHoldsEdge or come from the model's own edge list,
  // because the element pointer is used untested. An edge without a segment yields 0.
  const EdgTopo e{key.elemI, key.loopI, key.edgI};
  const Seg3<double>* seg = m.elements[e.elemI]->GetEdgeSeg(e);
  return seg != nullptr ? seg->tag1 : 0;
}

// The new edges carrying one old id: a chain through CarryScratch::next.
struct IdChain {
  // Both are positions in the collected edge list, -1 while no new edge carries the id. Keeping
  // the last one lets an edge be appended without walking the chain, which preserves model order.
  std::int32_t first = -1;
  std::int32_t last = -1;
};

}  // namespace

// First gathers the ids of all tagged old edges, then chains the new edges under those ids in one
// pass, and last rewrites each list's keys by following the chains. The new model is thus scanned
// once, however many lists there are.
void NurbsCache::CarryOverParams(Nurbs& newModel, const Nurbs& oldModel,
                                 Container<CacheParam>& newLists,
                                 const Container<CacheParam>& oldLists) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<EdgTopo>>> edgeScratch;
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> nextScratch;
  static thread_local ThreadLocal<SMBuff<DynamicArray<IdEtp>>> keyScratch;
  SSlave<SMBuff<DynamicArray<EdgTopo>>> edgeHold = edgeScratch->Take();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> nextHold = nextScratch->Take();
  SSlave<SMBuff<DynamicArray<IdEtp>>> keyHold = keyScratch->Take();
  DynamicArray<EdgTopo>& edges = edgeHold->buffer;
  DynamicArray<std::int32_t>& next = nextHold->buffer;
  DynamicArray<IdEtp>& keys = keyHold->buffer;
  edges.SetCount(0);
  next.SetCount(0);

  // Stored keys need not name an edge of the model they ride on.
  std::size_t total = 0;
  // Only an upper bound for the reserve, since keys may be stale or share an edge.
  for (const CacheParam* p : oldLists)
    if (p != nullptr) total += static_cast<std::size_t>(p->entries.GetCount());
  std::unordered_map<std::int32_t, IdChain> byId;
  byId.reserve(total);
  for (const CacheParam* p : oldLists) {
    if (p == nullptr) continue;
    for (const IdEtp& key : p->entries)
      if (ModelHoldsEdge(oldModel, key.elemI, key.loopI, key.edgI))
        byId.emplace(EdgeIdOf(oldModel, key), IdChain{});
  }
  if (!byId.empty()) {
    newModel.CollectEdgTopo(edges, nullptr);
    if (!next.SetCount(edges.GetCount())) return;
    // With new edge ids 5, 9, 5, 5 and only 5 tagged, the chain starts at 0, next becomes 2, -1,
    // 3, -1 and the last is 3. Edge 1 is passed over because its id is not in the map.
    for (std::int32_t i = 0; i < edges.GetCount(); ++i) {
      next[i] = -1;
      const EdgTopo& e = edges[i];
      auto it = byId.find(EdgeIdOf(newModel, IdEtp{e.elemI, e.loopI, e.edgI, 0}));
      if (it == byId.end()) continue;
      IdChain& chain = it->second;
      if (chain.last >= 0)
        next[chain.last] = i;
      else
        chain.first = i;
      chain.last = i;
    }
  }

  for (const CacheParam* old : oldLists) {
    // An empty slot gets no counterpart, so positions in the new lists can differ from the old
    // ones, unlike in Assign.
    if (old == nullptr) continue;
    CacheParam* fresh = old->CloneValues();
    if (fresh == nullptr || !newLists.Append(fresh)) {
      delete fresh;
      continue;
    }
    // The buffer is shared by all lists, so the previous list's keys must go first.
    keys.SetCount(0);
    for (const IdEtp& key : old->entries) {
      if (!ModelHoldsEdge(oldModel, key.elemI, key.loopI, key.edgI)) continue;
      auto it = byId.find(EdgeIdOf(oldModel, key));
      if (it == byId.end()) continue;
      // One old key can become several: in the example above, a key with value 2 on the edge with
      // id 5 yields keys for edges 0, 2 and 3, each with value 2. An id no new edge carries has
      // first at -1 and yields none.
      for (std::int32_t i = it->second.first; i >= 0; i = next[i])
        if (!keys.Add(IdEtp{edges[i].elemI, edges[i].loopI, edges[i].edgI, key.value})) return;
    }
    fresh->SetKeys(newModel, keys);
  }
}
