/*
 * Connects host objects to the scene's wraps, and gathers the wraps of the selected objects. A
 * wrap keeps a link, not a pointer: Resolve looks the object up on each use, and LiveObject adds
 * the checks that it is still the same sort of object. The constructor settles the kind, and
 * reading and writing branch on it: own objects use the model cache in their core object, host
 * geometry is converted to a model and back. Model edits record undo first, then change the data,
 * then mark the object dirty. C4dSelWraps fills its list through the scene's GetWrap.
 */
#include "c4d/C4dWrap.h"

#include <algorithm>
#include <new>
#include <utility>

#include "c4d/C4dNurbs.h"
#include "c4d/C4dScene.h"
#include "c4d/EditNurbsData.h"
#include "c4d/HostVec.h"
#include "c4d/NurbsToHost.h"
#include "cell/ClassRegistry.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cinema/Document.h"
#include "cinema/DocumentLink.h"
#include "cinema/HostEvents.h"
#include "cinema/HostGeometry.h"
#include "cinema/HostIds.h"
#include "cinema/HostLink.h"
#include "cinema/HostObject.h"
#include "cinema/HostObjectArray.h"
#include "cinema/HostSelection.h"
#include "cinema/NgonStore.h"
#include "cinema/ParamValue.h"
#include "cinema/PolygonHostObject.h"
#include "element/PointMoves.h"
#include "geom/Box3.h"
#include "model/CacheParam.h"
#include "objects/NObj.h"

namespace cinema {

namespace {

// The host command the wraps run.
constexpr std::int32_t kWrapCommand = 1025539;
// The host's integer parameter data type.
constexpr std::int32_t kDataTypeLong = 15;

// The host name as 8-bit text; false when it has no 8-bit form.
bool NameText(const HostObject& object, std::string& out) {
  // The first call asks for the length, the second writes the text with its terminator, which the
  // last resize cuts off again: a name of 4 bytes needs 5, then shrinks to 4. An empty name is a
  // success with empty text.
  const maxon::HString name = object.GetName();
  out.clear();
  if (name.IsEmpty()) return true;
  const std::int64_t n = name.ToUtf8(nullptr, 0);
  if (n < 0) return false;
  out.resize(static_cast<std::size_t>(n) + 1);
  if (name.ToUtf8(out.data(), n + 1) != n) return false;
  out.resize(static_cast<std::size_t>(n));
  return true;
}

// The box over every point and every element's box, when not valid yet.
void EnsureBounds(Nurbs& model) {
  // Does the full scan once; later calls return at this test until the model's bounds are made
  // invalid. Element boxes are brought up to date only where needed, and an element that still has
  // no valid box adds nothing.
  if (model.bounds.IsValid()) return;
  Box3<double> box;
  for (const Pnt<double>& p : model.points.points) box.Add({p.x, p.y, p.z});
  for (Element* e : model.elements) {
    if (e == nullptr) continue;
    if (!e->box.IsValid()) e->UpdateBox();
    if (!e->box.IsValid()) continue;
    box.Add(e->box.min);
    box.Add(e->box.max);
  }
  box.valid = 1;
  model.bounds = box;
}

}  // namespace

// The host geometry as the focus buffer found it; each n-gon as the inner
// edge codes (both sides of every shared edge) that rebuild it.
struct C4dWrap::FocusLayout {
  DynamicArray<maxon::HVec3> points;
  DynamicArray<HostPolygon> polygons;
  DynamicArray<std::int32_t> innerEdges;
  // Per n-gon: where its codes start in innerEdges; one more at the end.
  DynamicArray<std::int32_t> ngonStarts;
  // The point, edge and polygon selections as (first, last) pairs.
  DynamicArray<std::int32_t> selections[3];

  // The numbers 0, 1 and 2 index the selections array in the same order, so taking and writing
  // must both go through here.
  static HostSelection* Selection(PolygonHostObject& object, int k) {
    return k == 0 ? object.GetPointSelection()
                  : k == 1 ? object.GetEdgeSelection() : object.GetPolygonSelection();
  }
  // Stores each range with its last index included: the pair (3, 7) stands for five elements. A
  // selection the object does not have leaves its list empty.
  bool TakeSelections(PolygonHostObject& object) {
    for (int k = 0; k < 3; ++k) {
      const HostSelection* sel = Selection(object, k);
      for (std::int32_t r = 0; sel != nullptr && r < sel->GetRangeCount(); ++r) {
        std::int32_t first = 0;
        std::int32_t last = -1;
        if (sel->GetRange(r, &first, &last) &&
            (!selections[k].Add(first) || !selections[k].Add(last)))
          return false;
      }
    }
    return true;
  }
  // Clears each selection before filling it, so what was selected since the snapshot does not
  // remain. The indices refer to the stored geometry, which must therefore be written to the
  // object first.
  void WriteSelections(PolygonHostObject& object) const {
    for (int k = 0; k < 3; ++k) {
      HostSelection* sel = Selection(object, k);
      if (sel == nullptr) continue;
      sel->DeselectAll();
      for (std::int32_t r = 0; r + 1 < selections[k].GetCount(); r += 2)
        for (std::int32_t i = selections[k][r]; i <= selections[k][r + 1]; ++i) sel->Select(i);
    }
    object.EdgeSelectionChanged();
  }

  // False when the object's data could not be taken whole.
  bool Take(PolygonHostObject& object) {
    const std::int32_t np = std::max(0, object.GetPointCount());
    const std::int32_t nq = std::max(0, object.GetPolygonCount());
    const maxon::HVec3* pts = object.GetPointsR();
    const HostPolygon* polys = object.GetPolygonsR();
    // A null array is accepted only when its count is zero; otherwise the snapshot would lack data
    // that the object claims to have.
    if ((np > 0 && pts == nullptr) || (nq > 0 && polys == nullptr)) return false;
    if (!points.SetCount(np) || !polygons.SetCount(nq)) return false;
    std::copy(pts, pts + np, points.begin());
    std::copy(polys, polys + nq, polygons.begin());
    std::int32_t ngons = 0;
    // The map gives an n-gon number for each polygon; a value outside 0 to ngons - 1 marks a
    // polygon that belongs to no n-gon and is passed over below.
    std::int32_t* map = object.GetPolygonTranslationMap(&ngons);
    bool ok = ngons <= 0 || map != nullptr;
    // The polygons of each n-gon, in polygon order: one pass to count, one
    // to file, so the layout costs O(polygons + outline edges).
    DynamicArray<std::int32_t> members;
    DynamicArray<std::int32_t> memberStarts;
    if (ok && ngons > 0) {
      // A counting sort. For 2 n-gons and the map {0, 1, 5, 0}, the counts go one slot ahead as
      // {0, 2, 1} and add up to the starts {0, 2, 3}. Filing then gives members 0, 3 for the first
      // n-gon and 1 for the second; polygon 2 is left out.
      ok = memberStarts.SetCount(ngons + 1) && members.SetCount(nq);
      if (ok) std::fill(memberStarts.begin(), memberStarts.end(), 0);
      for (std::int32_t p = 0; ok && p < nq; ++p)
        if (map[p] >= 0 && map[p] < ngons) ++memberStarts[map[p] + 1];
      for (std::int32_t g = 0; ok && g < ngons; ++g) memberStarts[g + 1] += memberStarts[g];
      // A moving copy of the starts: filing advances these positions while memberStarts keeps the
      // original ones for the loop over the n-gons.
      DynamicArray<std::int32_t> next;
      ok = ok && next.SetCount(ngons);
      if (ok) std::copy(memberStarts.begin(), memberStarts.begin() + ngons, next.begin());
      for (std::int32_t p = 0; ok && p < nq; ++p)
        if (map[p] >= 0 && map[p] < ngons) members[next[map[p]]++] = p;
    }
    DynamicArray<std::int32_t> outline;
    // The host lists an n-gon's outline, while rebuilding needs the edges inside it. So each side
    // of each member polygon is looked up in the outline, and those not found are kept. Two quads
    // joined along one edge have 8 sides, 6 of them on the outline; the 2 left are the shared edge
    // seen from either quad.
    for (std::int32_t g = 0; ok && g < ngons; ++g) {
      ok = ngonStarts.Add(innerEdges.GetCount());
      std::int32_t count = 0;
      const std::int32_t* codes = object.GetNgonEdges(g, &count);
      outline.Clear();
      for (std::int32_t k = 0; ok && codes != nullptr && k < count; ++k)
        if ((codes[k] & kEdgeInvalid) == 0) ok = outline.Add(codes[k] & kEdgeCodeMask);
      // The binary search below relies on this order.
      std::sort(outline.begin(), outline.end());
      for (std::int32_t m = memberStarts[g]; ok && m < memberStarts[g + 1]; ++m) {
        const std::int32_t p = members[m];
        for (std::int32_t side = 0; ok && side < 4; ++side) {
          // A triangle has no edge of its own between its third and fourth corner, so side 2 would
          // give a false inner edge.
          if (side == 2 && polys[p].IsTriangle()) continue;
          // An edge code is four times the polygon index plus the side: side 2 of polygon 3 is 14.
          // The mask above strips other bits from the outline codes so that they compare with
          // this.
          const std::int32_t code = 4 * p + side;
          if (!std::binary_search(outline.begin(), outline.end(), code))
            ok = innerEdges.Add(code);
        }
      }
    }
    // The closing entry lets the codes of n-gon g run from ngonStarts[g] up to ngonStarts[g + 1],
    // the last one included. Without n-gons the list stays empty.
    if (ok && ngons > 0) ok = ngonStarts.Add(innerEdges.GetCount());
    // Failures after the map was fetched clear ok instead of returning, so that they also come
    // through here and release the map.
    FreeTranslationMap(map);
    return ok && TakeSelections(object);
  }
};

// Runs before the wrap's constructor body, to give the base class its core object. An object of a
// foreign type, or one without a core object, yields an empty link.
ObjLink GetObjOfHostObject(HostObject* object) {
  NurbsData* data = object != nullptr && IsOwnObjectType(object->GetType())
                        ? NurbsData::Of(object)
                        : nullptr;
  NObj* core = data != nullptr ? data->EditNObj() : nullptr;
  return core != nullptr ? ObjLink(*core->GetMaster()) : ObjLink();
}

C4dWrap::C4dWrap(C4dScene* owner, HostObject* object)
    : BWrap(owner, GetObjOfHostObject(object)), hostLink(AllocHostLink()) {
  if (object == nullptr) return;
  // The type must be recorded before the test of IsAlive below, because LiveObject rejects a wrap
  // whose hostType is 0.
  hostType = object->GetType();
  hostId = object->GetStableId();
  if (hostLink != nullptr) hostLink->Set(object);
  if ((kind == kParametric || kind == kPlainNurbs) && IsAlive()) return;
  // The specific types are tested before the base object type, which they also are; testing that
  // one first would send them all to the cache branch.
  if (object->IsInstanceOf(kTypePolygon)) {
    kind = kHostPolygon;
  } else if (object->IsInstanceOf(kTypeSpline)) {
    kind = kHostSpline;
  } else if (object->IsInstanceOf(kTypeInstance)) {
    kind = kHostType5126;
  } else if (object->IsInstanceOf(kTypeBaseObject)) {
    // An object of another type is classed by what its cache holds. Without a cache, the kind
    // stays as the base class set it.
    const HostObject* cache = object->GetCache(nullptr);
    if (cache == nullptr) return;
    if (cache->IsInstanceOf(kTypePolygon))
      kind = kPolygonCache;
    else if (cache->IsInstanceOf(kTypeLine))
      kind = kLineCache;
    else
      kind = kOtherPoints;
  }
}

C4dWrap::~C4dWrap() {
  FreeHostLink(hostLink);
}

void C4dWrap::MakeFocusBuff() {
  // The layout is taken only in the call that creates the buffer, so both describe the same
  // moment. If it cannot be taken whole it is dropped, and RestoreFocusNurbs falls back to the
  // base class.
  const bool had = HasFocusBuff();
  BWrap::MakeFocusBuff();
  if (had || kind != kHostPolygon || !HasFocusBuff()) return;
  HostObject* object = LiveObject();
  PolygonHostObject* polygons = object != nullptr ? object->ToPolygon() : nullptr;
  if (polygons == nullptr) return;
  auto layout = std::make_unique<FocusLayout>();
  if (layout->Take(*polygons)) focusLayout = std::move(layout);
}

void C4dWrap::ClearBuffers() {
  // The layout goes together with the buffer. If it stayed, a later restore would write back
  // geometry from an earlier focus.
  focusLayout.reset();
  BWrap::ClearBuffers();
}

// Puts the host geometry back exactly as stored instead of converting a model, so n-gons and
// selections return too. Returns false when there is no layout, the object is no polygon object,
// or the host refuses the size or the arrays.
bool C4dWrap::WriteFocusLayout(HostObject& object) {
  PolygonHostObject* target = object.ToPolygon();
  const FocusLayout* layout = focusLayout.get();
  if (target == nullptr || layout == nullptr) return false;
  const std::int32_t np = layout->points.GetCount();
  const std::int32_t nq = layout->polygons.GetCount();
  if (!target->Resize(np, nq, 0)) return false;
  // The arrays are fetched after the resize, since pointers taken before it might no longer belong
  // to the object.
  maxon::HVec3* pts = target->GetPointsW();
  HostPolygon* polys = target->GetPolygonsW();
  if ((np > 0 && pts == nullptr) || (nq > 0 && polys == nullptr)) return false;
  std::copy(layout->points.begin(), layout->points.end(), pts);
  std::copy(layout->polygons.begin(), layout->polygons.end(), polys);
  // One less than the number of starts, because of the closing entry. With an empty list this is
  // -1, and the n-gon store is not asked for.
  const std::int32_t ngons = layout->ngonStarts.GetCount() - 1;
  NgonStore* store = ngons > 0 ? target->GetNgonStore() : nullptr;
  if (store != nullptr) {
    // Building reads the polygons and points copied above, so it cannot move before those copies.
    // Finish follows once, after the last n-gon.
    for (std::int32_t g = 0; g < ngons; ++g) {
      const std::int32_t first = layout->ngonStarts[g];
      store->BuildNgon(layout->innerEdges.GetItems() + first, layout->ngonStarts[g + 1] - first,
                       nullptr, 0, polys, pts);
    }
    store->Finish();
    store->SetFlags(kNgonStoreRebuilt);
  }
  layout->WriteSelections(*target);
  object.SendMessage(kMsgUpdate, nullptr);
  return true;
}

void C4dWrap::RestoreFocusNurbs(bool undo) {
  HostObject* object = LiveObject();
  if (object == nullptr || kind != kHostPolygon || focusLayout == nullptr) {
    BWrap::RestoreFocusNurbs(undo);
    return;
  }
  // Undo has to be recorded while the object still holds the state to return to.
  if (undo && scene != nullptr) scene->UndoFullChange(*this);
  if (WriteFocusLayout(*object)) Touch();
}

C4dWrap* C4dWrap::Construct(void* storage, C4dScene* owner, HostObject* object) {
  return new (storage) C4dWrap(owner, object);
}

C4dScene* C4dWrap::HostScene() const {
  return static_cast<C4dScene*>(scene);
}

Document* C4dWrap::GetDocument() const {
  const C4dScene* s = HostScene();
  return s != nullptr && s->documentLink != nullptr ? s->documentLink->Get() : nullptr;
}

// Looks the object up anew on each call, because the host may delete or replace it in between.
// Gives null when the scene, the document or the link is missing.
HostObject* C4dWrap::Resolve() const {
  Document* doc = GetDocument();
  return doc != nullptr && hostLink != nullptr ? hostLink->Resolve(doc, kTypeBaseObject) : nullptr;
}

// Compares what the two wraps resolve to, not the links themselves, so wraps made separately for
// one object are equal.
bool C4dWrap::IsEqual(const Cell& other) const {
  const auto* w = dynamic_cast<const C4dWrap*>(&other);
  return w != nullptr && w->GetDocument() == GetDocument() && w->Resolve() == Resolve();
}

// Stricter than Resolve: the object must still have the type recorded by the constructor and must
// not be reached through a cache link. Methods that change geometry start here, while name and
// frame access make do with Resolve.
HostObject* C4dWrap::LiveObject() const {
  HostObject* object = Resolve();
  if (object == nullptr) return nullptr;
  // An instance lives while the object it repeats does; its own recorded
  // type is what the object must still have.
  if (hostType == kTypeInstance) {
    if (object->GetReferencedObject() == nullptr) return nullptr;
    // Asking for the repeated object may have changed the document.
    object = Resolve();
    if (object == nullptr) return nullptr;
  }
  if (hostType == 0 || object->GetType() != hostType) return nullptr;
  return hostLink->IsCacheLink() ? nullptr : object;
}

bool C4dWrap::IsAlive() const {
  return LiveObject() != nullptr;
}

void C4dWrap::Touch() {
  if (HostObject* object = LiveObject()) object->SetDirty(kDirtyData);
}

// False means that the object is gone. A name without an 8-bit form still returns true, with empty
// text.
bool C4dWrap::GetName(DynamicString<char>& out) const {
  const HostObject* object = Resolve();
  if (object == nullptr) return false;
  std::string text;
  NameText(*object, text);
  if (text.empty())
    out.Clear();
  else
    out.Set(text.c_str());
  return true;
}

bool C4dWrap::GetNameString(std::string& out) const {
  const HostObject* object = Resolve();
  if (object == nullptr) return false;
  NameText(*object, out);
  return true;
}

// Prefers the exact bounds of the world model and falls back on the host's bounding box. The first
// way overwrites box, the second adds corners to what it already holds. A host box with zero
// radius on all three axes counts as no box.
bool C4dWrap::GetWorldBox(Box3<double>& box) {
  NurbsLink world;
  GetWorldNurbs(world);
  if (Nurbs* m = world.Get()) {
    EnsureBounds(*m);
    box.min = m->bounds.min;
    box.max = m->bounds.max;
    box.valid = m->bounds.valid;
    return true;
  }
  HostObject* object = Resolve();
  if (object == nullptr) return false;
  maxon::HVec3 centre;
  maxon::HVec3 radius;
  object->GetBoundingBox(&centre, &radius);
  if (radius.x == 0.0 && radius.y == 0.0 && radius.z == 0.0) return false;
  const CSys<double> frame = GetCSys();
  const Vec3<double> c = FromHost(centre);
  const Vec3<double> r = FromHost(radius);
  // The three bits of i choose the sign on each axis: i = 5 gives +x, -y, +z. All eight corners
  // are transformed, because under a rotated frame any of them can be an extreme of the world box.
  for (int i = 0; i < 8; ++i) {
    const Vec3<double> corner{c.x + ((i & 1) != 0 ? r.x : -r.x), c.y + ((i & 2) != 0 ? r.y : -r.y),
                              c.z + ((i & 4) != 0 ? r.z : -r.z)};
    box.Add(frame.ToGlobal(corner));
  }
  return true;
}

// Doubt counts as hidden: an object that is gone, or whose enabled parameter cannot be read,
// returns true.
bool C4dWrap::IsHidden() const {
  HostObject* object = LiveObject();
  if (object == nullptr || !object->IsEditorVisible()) return true;
  ParamValue enabled;
  if (!object->GetParameter(ElemId(kParamEnabled), enabled)) return true;
  return enabled.GetInt32() != 1;
}

bool C4dWrap::HasParent() const {
  const HostObject* object = Resolve();
  return object != nullptr && object->GetUp() != nullptr;
}

// Returns a cache in every case, so callers need not test for null. Own objects give the cache
// inside their core object; live host geometry gives a converted copy held in modelCache; the rest
// gives an empty model. The cache stays owned by its holder.
NurbsCache* C4dWrap::GetNurbsCache() {
  HostObject* const live = LiveObject();
  const bool alive = live != nullptr;
  if (alive && (kind == kPlainNurbs || kind == kParametric)) {
    HostObject* object = live;
    NurbsData* data = NurbsData::Of(object);
    NObj* core = data != nullptr ? data->EditNObj() : nullptr;
    if (core != nullptr) {
      // A plain object whose model is not in memory yet has it read back from the host object
      // before the cache is handed out.
      if (kind == kPlainNurbs && core->cache.model.Get() == nullptr)
        if (auto* plain = dynamic_cast<EditNurbsData*>(data)) plain->ReadCache(object);
      return &core->cache;
    }
  } else if (alive) {
    HostObject* object = live;
    const auto d = static_cast<std::int32_t>(object->GetDirty(kDirtyData));
    const auto s = static_cast<std::int32_t>(object->GetDirty(kDirtySelection));
    const NurbsCache* old = modelCache.Get();
    // The two dirty counts stand for the state the model was converted from. As long as both match
    // the stored ones, the conversion is skipped.
    if (old == nullptr || old->changeCounter != d || old->selectionCounter != s) {
      if (C4dNurbs* model = C4dNurbs::FromObject(object, nullptr, true)) {
        model->BuildPointTopology();
        SObject<Cell> points(C4dNurbs::ReadHostSelection(model, object, 3));
        SObject<Cell> edges(C4dNurbs::ReadHostSelection(model, object, 2));
        SObject<Cell> elements(C4dNurbs::ReadHostSelection(model, object, 1));
        auto* cache = new NurbsCache;
        cache->SetModel(model, d, static_cast<const DArPntICell*>(points.Get()),
                        static_cast<const DArEtpCell*>(edges.Get()),
                        static_cast<const DArElemICell*>(elements.Get()), s, nullptr);
        modelCache.Set(cache);
      }
    }
  }
  // If a new conversion gives nothing, the previous model is still returned here as long as the
  // object lives.
  if (NurbsCache* cache = modelCache.Get())
    if (alive && cache->model.Get() != nullptr) return cache;
  auto* empty = new NurbsCache;
  empty->SetModel(new Nurbs, 0, nullptr, nullptr, nullptr, 0, nullptr);
  modelCache.Set(empty);
  return empty;
}

// Replaces the model, the selection, or both. A plain object takes them into its cache; a host
// polygon object gets the model written back as polygons, or the selection as host selections.
// Other kinds change nothing. The model belongs to this method from the start: the cache takes it,
// or it is released on return.
void C4dWrap::SetNurbs(Nurbs* model, Cell* selection, Cell* param, bool undo) {
  // The parameter list is ours on every path; the object merges a copy.
  SObject<Cell> ownedParam(param);
  HostObject* object = LiveObject();
  if (object != nullptr && kind == kPlainNurbs) {
    auto* data = dynamic_cast<EditNurbsData*>(NurbsData::Of(object));
    if (data != nullptr) {
      NurbsCache& cache = data->core.cache;
      // A selection that comes alone and equals the present one is no change, so no undo step is
      // recorded for it. Together with a model it is used in any case.
      const bool useSelection =
          selection != nullptr && (model != nullptr || !cache.SelectionEquals(*selection));
      if (model == nullptr && !useSelection) return;
      if (undo && scene != nullptr) scene->UndoFullChange(*this);
      // The object takes the model.
      NObj::SetSourceNurbs(cache, model, useSelection ? selection : nullptr, GetFocusCache(),
                           dynamic_cast<const CacheParam*>(param));
      data->WriteCache(object);
      Touch();
      object->SendMessage(kMsgUpdate, nullptr);
      return;
    }
  }
  // From here on the model is released at every return, also when the object is gone or of the
  // wrong kind. The plain path has passed its model on before this point.
  SObject<Nurbs> owned(model);
  if (object == nullptr || kind != kHostPolygon) return;
  if (model == nullptr && selection == nullptr) return;
  if (undo && scene != nullptr) scene->UndoFullChange(*this);
  if (model != nullptr) {
    NurbsCache::NumberAsLoaded(*model);
    if (PolygonHostObject* polygons = object->ToPolygon()) {
      // Points of no element (copied points) stay as points of no polygon;
      // the triangulation alone would drop them.
      model->BuildPointTopology();
      DynamicArray<Vec3<double>> loose;
      for (std::int32_t i = 0; i < model->points.GetCount(); ++i) {
        const Pnt<double>& p = model->points.points[i];
        if (p.topoCount <= 0) loose.Add({p.x, p.y, p.z});
      }
      NurbsToPolygonObject(*model, 4, polygons, nullptr, &loose);
    }
    // The host selections are rewritten after the geometry, since their indices refer to the
    // polygons and points just replaced.
    C4dNurbs::WritePointSelection(nullptr, object);
    C4dNurbs::WriteEdgeSelection(nullptr, object, GetFocusNurbs());
    C4dNurbs::WritePolygonSelection(nullptr, object);
  } else {
    // The class id decides which cast is valid; a selection of some other class leaves the host
    // selections alone.
    const std::uint64_t id = selection->ClassId();
    if (id == DArEtpCell::kClassId)
      C4dNurbs::WriteEdgeSelection(static_cast<const DArEtpCell*>(selection), object,
                                   GetFocusNurbs());
    else if (id == DArElemICell::kClassId)
      C4dNurbs::WritePolygonSelection(static_cast<const DArElemICell*>(selection), object);
    else if (id == DArPntICell::kClassId)
      C4dNurbs::WritePointSelection(static_cast<const DArPntICell*>(selection), object);
    else
      return;
  }
  Touch();
}

void C4dWrap::SetPoints(const PointMoves& moves) {
  HostObject* object = LiveObject();
  if (object == nullptr) return;
  if (kind == kPlainNurbs) {
    auto* data = dynamic_cast<EditNurbsData*>(NurbsData::Of(object));
    NurbsCache* cache = data != nullptr ? GetNurbsCache() : nullptr;
    Nurbs* model = cache != nullptr ? cache->model.Get() : nullptr;
    if (model == nullptr) return;
    // The moves are applied to the model in place, so undo must be recorded before them.
    if (scene != nullptr) scene->UndoFullChange(*this);
    if (!ApplyPointMoves(moves, *model)) return;
    // The model is still the same object after the moves; the higher count is what tells readers
    // of GetNurbsChangeCount that its content differs.
    ++cache->changeCounter;
    data->WriteCache(object);
    Touch();
    object->SendMessage(kMsgUpdate, nullptr);
  } else if (kind == kHostPolygon || kind == kHostSpline) {
    // The moves name points of the converted model, whose points know
    // their host index.
    Nurbs* model = GetNurbsCache()->model.Get();
    if (model == nullptr) return;
    if (scene != nullptr) scene->UndoFullChange(*this);
    if (!ApplyPointMoves(moves, *model)) return;
    C4dNurbs::WritePointPositions(object, model);
  }
}

// Applies a command to the parameter items of a plain object's cache, then writes the cache back
// and notifies the host, in the same order as SetPoints. Other kinds and a null command are
// ignored.
void C4dWrap::RebuildParamItems(Cell* command, std::int32_t mode) {
  HostObject* object = command != nullptr ? LiveObject() : nullptr;
  if (object == nullptr || kind != kPlainNurbs) return;
  auto* data = dynamic_cast<EditNurbsData*>(NurbsData::Of(object));
  NurbsCache* cache = data != nullptr ? GetNurbsCache() : nullptr;
  if (cache == nullptr) return;
  if (scene != nullptr) scene->UndoFullChange(*this);
  cache->ApplyParamCmd(*command, mode);
  data->WriteCache(object);
  Touch();
  object->SendMessage(kMsgUpdate, nullptr);
}

void C4dWrap::SetIntParameter(std::int32_t id, std::int32_t value) {
  HostObject* object = LiveObject();
  if (object == nullptr || kind != kPlainNurbs) return;
  object->SetParameter(ElemId(ElemLevel{id, kDataTypeLong, 0}), ParamValue::Int32(value));
}

CSys<double> C4dWrap::GetCSys() const {
  const HostObject* object = Resolve();
  if (object == nullptr) return CSys<double>();
  const maxon::HMatrix m = object->GetMg();
  return FromHost(m);
}

// The same frame with the second and third axes exchanged. The fallback for a missing object is
// the identity with that exchange, so callers get axes in the same convention either way.
CSys<double> C4dWrap::GetCSysSwapYZ() const {
  const HostObject* object = Resolve();
  if (object == nullptr) return CSys<double>({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0});
  const maxon::HMatrix m = object->GetMg();
  return CSys<double>(FromHost(m.v1), FromHost(m.v3), FromHost(m.v2), FromHost(m.off));
}

void C4dWrap::SetFrame(const CSys<double>& frame, bool undo, bool swapYZ) {
  HostObject* object = Resolve();
  if (object == nullptr) return;
  // Undo is recorded only while the scene runs a command, even if the caller asks for it.
  if (undo && scene != nullptr && scene->InCommand()) scene->UndoFullChange(*this);
  maxon::HMatrix m = ToHost(frame);
  // Exchanging the axes twice restores them, so writing back what GetCSysSwapYZ returned leaves
  // the matrix as it was.
  if (swapYZ) std::swap(m.v2, m.v3);
  object->SetMg(m);
}

void C4dWrap::SetCSys(const CSys<double>& frame, bool undo) {
  SetFrame(frame, undo, false);
}

void C4dWrap::SetCSysSwapYZ(const CSys<double>& frame, bool undo) {
  SetFrame(frame, undo, true);
}

// Tries the name itself, then adds _1, _2 and so on until the document has no object of that name:
// if Cube and Cube_1 exist, the result is Cube_2. A null or empty name changes nothing.
void C4dWrap::SetUniqueName(const char* name) {
  HostObject* object = Resolve();
  Document* doc = GetDocument();
  if (object == nullptr || name == nullptr || name[0] == '\0' || doc == nullptr) return;
  maxon::HString candidate(name);
  for (std::int64_t k = 1; doc->SearchObject(candidate) != nullptr; ++k) {
    const std::string text = std::string(name) + "_" + std::to_string(k);
    candidate = maxon::HString(text.c_str());
  }
  object->SetName(candidate);
}

void C4dWrap::SelectAs(std::int32_t mode) {
  if (Document* doc = GetDocument()) doc->SetActiveObject(Resolve(), mode);
}

void C4dWrap::Select() {
  SelectAs(kSelectOnly);
}

void C4dWrap::AddToSelection() {
  SelectAs(kSelectAdd);
}

void C4dWrap::RemoveFromSelection() {
  SelectAs(kSelectRemove);
}

// Turns a host neighbour of this object into a wrap. Succeeds only for a living one; the live flag
// from GetWrap saves the extra lookup that IsAlive would make.
bool C4dWrap::RelativeWrap(HostObject* relative, WrapLink& out) const {
  Document* doc = relative != nullptr ? relative->GetDocument() : nullptr;
  if (doc == nullptr) return false;
  // A document has one scene: a relative in this wrap's document is in its
  // scene, and the scene list need not be searched.
  C4dScene* s = HostScene();
  if (s == nullptr || s->GetDocument() != doc) s = GetScene(doc);
  if (s == nullptr) return false;
  bool live = false;
  out = s->GetWrap(relative, &live);
  return out.Get() != nullptr && (live || out.Get()->IsAlive());
}

bool C4dWrap::GetParentWrap(WrapLink& out) const {
  const HostObject* object = Resolve();
  if (object == nullptr || object->GetUp() == nullptr) return false;
  return RelativeWrap(object->GetUp(), out);
}

bool C4dWrap::GetFirstChildWrap(WrapLink& out) const {
  const HostObject* object = Resolve();
  return object != nullptr && RelativeWrap(object->GetDown(), out);
}

// Covers direct children only and appends to out without clearing it. The result therefore also
// counts links that were in it before the call.
bool C4dWrap::GetChildWraps(Container<WrapLink>& out) const {
  if (const HostObject* object = LiveObject()) {
    for (HostObject* child = object->GetDown(); child != nullptr; child = child->GetNext()) {
      WrapLink link;
      if (RelativeWrap(child, link)) out.Append(new WrapLink(link));
    }
  }
  return out.GetCount() > 0;
}

const NObj* C4dWrap::GetNObj() const {
  const NurbsData* data = NurbsData::Of(Resolve());
  return data != nullptr ? data->GetNObj() : nullptr;
}

NObj* C4dWrap::GetNObjForEdit() {
  NurbsData* data = NurbsData::Of(Resolve());
  return data != nullptr ? data->EditNObj() : nullptr;
}

// Needs an exact match of the class id; GetNObjKindOf also accepts classes derived from it.
NObj* C4dWrap::GetNObjOfClass(std::uint64_t classId) {
  // The class test's core object is the one answered: looked up once.
  HostObject* object = LiveObject();
  if (object == nullptr || (kind != kParametric && kind != kPlainNurbs)) return nullptr;
  NurbsData* data = NurbsData::Of(object);
  NObj* obj = data != nullptr ? data->EditNObj() : nullptr;
  return obj != nullptr && obj->ClassId() == classId ? obj : nullptr;
}

NObj* C4dWrap::GetNObjOfClassForEdit(std::uint64_t classId) {
  return GetNObjOfClass(classId);
}

NObj* C4dWrap::GetNObjKindOf(std::uint64_t classId) {
  HostObject* object = LiveObject();
  if (object == nullptr || (kind != kParametric && kind != kPlainNurbs)) return nullptr;
  NurbsData* data = NurbsData::Of(object);
  const NObj* obj = data != nullptr ? data->GetNObj() : nullptr;
  // The class is tested through read access first, and the object is opened for editing only when
  // it matches.
  return obj != nullptr && ClassRegistry::IsKindOf(obj->ClassId(), classId) ? data->EditNObj()
                                                                            : nullptr;
}

// Converts on each call and leaves modelCache alone, because the result depends on the frame
// passed in.
Nurbs* C4dWrap::ConvertNurbs(const CSys<double>* frame) {
  HostObject* object = Resolve();
  return object != nullptr ? C4dNurbs::FromObject(object, frame, false) : nullptr;
}

bool C4dWrap::MakeChild(Wrap& other) {
  // The base class decides first; if it refuses, the host tree is not touched.
  if (!BWrap::MakeChild(other)) return false;
  HostObject* parent = Resolve();
  auto* w = dynamic_cast<C4dWrap*>(&other);
  HostObject* child = w != nullptr ? w->Resolve() : nullptr;
  if (parent != nullptr && child != nullptr) {
    // An object has one place in the host tree, so it is taken out of the old one before it is
    // inserted under the new parent.
    child->Remove();
    child->InsertUnder(parent);
  }
  return true;
}

bool C4dWrap::MakeTopLevel() {
  if (!BWrap::MakeTopLevel()) return false;
  HostObject* object = Resolve();
  Document* doc = GetDocument();
  if (object != nullptr && doc != nullptr) {
    object->Remove();
    doc->InsertObject(object, nullptr, nullptr, false);
  }
  return true;
}

void C4dWrap::RunHostCommand() {
  CallCommand(kWrapCommand, 0);
}

// Own objects keep these counters in their cache, while host geometry uses the host's dirty
// counts, the same ones that GetNurbsCache compares. An object that is gone gives 0. The numbers
// serve to notice a change, not to measure it.
std::int32_t C4dWrap::ChangeCount(bool selections) {
  HostObject* object = LiveObject();
  if (object == nullptr) return 0;
  if (kind == kPlainNurbs || kind == kParametric) {
    const NurbsData* data = NurbsData::Of(object);
    const NObj* obj = data != nullptr ? data->GetNObj() : nullptr;
    if (obj == nullptr) return 0;
    return selections ? obj->cache.selectionCounter : obj->cache.changeCounter;
  }
  return static_cast<std::int32_t>(object->GetDirty(selections ? kDirtySelection : kDirtyData));
}

std::int32_t C4dWrap::GetNurbsChangeCount() {
  return ChangeCount(false);
}

std::int32_t C4dWrap::GetSelectionChangeCount() {
  return ChangeCount(true);
}

// --- the selected wraps ------------------------------------------------------

namespace {

// The document's selected objects, children included, of any type.
HostObjectArray* SelectedObjects(Document* doc) {
  // The caller frees the array. It is empty without a document and null when it could not be
  // allocated.
  HostObjectArray* array = AllocObjectArray();
  if (array != nullptr && doc != nullptr) doc->GetActiveObjects(array, kActiveChildren, kTypeAny);
  return array;
}

}  // namespace

// The selected objects join first, then, if asked for, their descendants. The array of selected
// objects is kept as a snapshot for IsUpToDate to compare with.
C4dSelWraps::C4dSelWraps(C4dScene* owner, bool withChildren) : scene(owner) {
  Document* doc = owner != nullptr && owner->documentLink != nullptr ? owner->documentLink->Get()
                                                                     : nullptr;
  selection = SelectedObjects(doc);
  if (selection == nullptr || doc == nullptr) return;
  for (std::int32_t i = 0; i < selection->GetCount(); ++i) {
    HostObject* object = selection->GetAt(i);
    if (object == nullptr || !object->IsInstanceOf(kTypeBaseObject)) continue;
    BWrapLink link = owner->GetWrap(object);
    if (link.Get() != nullptr && link.Get()->IsAlive()) Take(*link.Get());
  }
  if (!withChildren) return;
  HostObjectArray* selected = AllocObjectArray();
  if (selected == nullptr) return;
  doc->GetSelection(selected);
  // Links appended here are walked too: every descendant joins once.
  for (std::int32_t i = 0; i < links.GetCount(); ++i) {
    Container<WrapLink> children;
    links[i]->Get()->GetChildWraps(children);
    for (const WrapLink* child : children) {
      auto* w = dynamic_cast<C4dWrap*>(child->Get());
      // A child that is selected itself already joined in the first loop; taking it again would
      // list it twice.
      if (w == nullptr || selected->IndexOf(w->Resolve()) >= 0) continue;
      Take(*w);
    }
  }
  FreeObjectArray(selected);
}

C4dSelWraps::~C4dSelWraps() {
  links.Clear();
  FreeObjectArray(selection);
}

C4dSelWraps* C4dSelWraps::Construct(void* storage, C4dScene* owner, bool withChildren) {
  return new (storage) C4dSelWraps(owner, withChildren);
}

// Links both ways: the list holds the wrap, and the wrap points back to the list that took it
// last.
void C4dSelWraps::Take(Wrap<double>& wrap) {
  links.Append(new WrapLink(*wrap.GetMaster()));
  wrap.selectionList = WrapsLink(*GetMaster());
}

bool C4dSelWraps::IsUpToDate() const {
  Document* doc = scene != nullptr && scene->documentLink != nullptr ? scene->documentLink->Get()
                                                                     : nullptr;
  // Compares a fresh selection with the snapshot from the constructor. If either array is missing
  // the list counts as out of date, and the fresh array is freed in both cases.
  HostObjectArray* now = SelectedObjects(doc);
  const bool same = now != nullptr && selection != nullptr && now->IsEqual(selection);
  FreeObjectArray(now);
  return same;
}

Wrap<double>* C4dSelWraps::Get(std::int32_t index) {
  return index >= 0 && index < links.GetCount() ? links[index]->Get() : nullptr;
}

const Wrap<double>* C4dSelWraps::Get(std::int32_t index) const {
  return index >= 0 && index < links.GetCount() ? links[index]->Get() : nullptr;
}

// The link and the result answer different questions: a wrap whose object is gone still fills the
// link but returns false. An index out of range empties the link.
bool C4dSelWraps::GetLink(WrapLink& link, std::int32_t index) {
  Wrap<double>* w = Get(index);
  link = w != nullptr ? WrapLink(*w->GetMaster()) : WrapLink();
  return w != nullptr && w->IsAlive();
}

}  // namespace cinema
