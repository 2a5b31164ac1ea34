/*
 * Converts a surface model into host polygon or spline objects and ties its materials to host
 * tags. Polygon conversion runs the model through two rebuild stages, copies points and faces out,
 * then joins groups of faces into n-gons along the edges they share. The material list it can fill
 * runs parallel to the polygons and holds indexes into the input model's names; the selection tag
 * step reads it against the same model. Scratch tables and sample lists are held per thread.
 * Functions that return an object signal failure with null and free what they allocated
 * themselves.
 */
#include "c4d/NurbsToHost.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/SMBuff.h"
#include "c4d/C4dSysIO.h"
#include "c4d/HostPolygonCorner.h"
#include "cinema/Document.h"
#include "cinema/ElemId.h"
#include "cinema/HostIds.h"
#include "cinema/HostMaterial.h"
#include "cinema/HostObject.h"
#include "cinema/HostSelection.h"
#include "cinema/HostTag.h"
#include "cinema/NgonStore.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamValue.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/SplineHostObject.h"
#include "element/Nurbs.h"
#include "geom/Seg3.h"
#include "model/FreezeNurbs.h"
#include "model/FreezeOpt.h"
#include "model/TripleNurbs.h"

namespace cinema {

namespace {

// The operation tolerance of the host conversion: 1e-5 as the
// single-precision value the stored objects have always carried.
constexpr double kConversionTol = 9.999999747378752e-06;

// Marks a free slot. An edge between two non-negative point indexes can't produce it, since each
// half of its key stays below 2^31.
constexpr std::uint64_t kNoKey = ~std::uint64_t{0};

// The inner edges of one polygon group: an open-addressing table from edge
// key (smaller point, larger point) to the first edge code seen, kept per
// thread so that repeated groups reuse its storage.
struct EdgeTable {
  // Parallel to codes: an entry of codes has meaning only where the key in the same slot is not
  // kNoKey.
  DynamicArray<std::uint64_t> keys;
  DynamicArray<std::int32_t> codes;
  // Edge codes in pairs, the later polygon's side first, then the side that first brought in the
  // edge.
  DynamicArray<std::int32_t> inner;
  // One flag per polygon of the group, indexed from the group's first polygon and not from the
  // start of the mesh.
  DynamicArray<std::uint8_t> marked;
  void Clear() {
    keys.Clear();
    codes.Clear();
    inner.Clear();
    marked.Clear();
  }
};

// Folds the high half into the low bits. The slot is taken from the low bits alone, so without
// this the smaller point of an edge would have no influence on it.
std::uint32_t Mix(std::uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return static_cast<std::uint32_t>(key);
}

// False when some polygon of the group has no inner edge (or storage runs
// out); the inner list holds each shared edge as its two codes.
bool CollectInnerEdges(EdgeTable& t, const HostPolygon* polys, std::int32_t first,
                       std::int32_t count) {
  // A power of two lets a mask wrap the probe. With at least eight slots per polygon and at most
  // four edges each, the table is never more than half full, so probing always meets a free slot.
  // Three polygons give 32 slots for at most 12 edges.
  std::int64_t slots = 8;
  while (slots < std::int64_t{8} * count) slots *= 2;
  if (slots > INT32_MAX) return false;
  const std::int32_t n = static_cast<std::int32_t>(slots);
  if (!t.keys.SetCount(n) || !t.codes.SetCount(n) || !t.marked.SetCount(count)) return false;
  // Codes need no reset, as they are read only behind a key written in this call.
  std::fill(t.keys.begin(), t.keys.end(), kNoKey);
  std::fill(t.marked.begin(), t.marked.end(), std::uint8_t{0});
  t.inner.Clear();
  const std::uint32_t mask = static_cast<std::uint32_t>(n - 1);
  std::int32_t marks = 0;
  auto mark = [&](std::int32_t p) {
    std::uint8_t& m = t.marked[p - first];
    if (m == 0) ++marks;
    m = 1;
  };
  for (std::int32_t p = first; p < first + count; ++p) {
    const HostPolygon& q = polys[p];
    for (std::int32_t s = 0; s < 4; ++s) {
      // A triangle repeats its third corner as the fourth, so side 2 has no length; its closing
      // edge is side 3.
      if (s == 2 && q.IsTriangle()) continue;
      const std::uint32_t u = static_cast<std::uint32_t>(PolygonCorner(q, s));
      const std::uint32_t v = static_cast<std::uint32_t>(PolygonCorner(q, s + 1));
      // Ordering the two points makes both directions meet in one key: 7 to 3 and 3 to 7 both give
      // 3 in the high half and 7 in the low. The unsigned casts above keep a sign from spreading
      // into the other half.
      const std::uint64_t key = (std::uint64_t{std::min(u, v)} << 32) | std::max(u, v);
      std::uint32_t at = Mix(key) & mask;
      while (t.keys[static_cast<std::int32_t>(at)] != kNoKey &&
             t.keys[static_cast<std::int32_t>(at)] != key)
        at = (at + 1) & mask;
      const std::int32_t slot = static_cast<std::int32_t>(at);
      // Polygon index in the whole mesh times four plus the side: side 2 of polygon 5 is 22, and
      // 22 / 4 gives the polygon back.
      const std::int32_t code = 4 * p + s;
      if (t.keys[slot] == kNoKey) {
        t.keys[slot] = key;
        t.codes[slot] = code;
        continue;
      }
      // The stored code stays that of the first polygon, so a third polygon on the same edge is
      // paired with the first one again.
      if (!t.inner.Add(code, 2 * count) || !t.inner.Add(t.codes[slot], 2 * count)) return false;
      mark(p);
      mark(t.codes[slot] / 4);
    }
  }
  return marks == count;
}

// Frees only an object allocated by the conversion; a target handed in by the caller stays alive.
void FreeNew(PolygonHostObject* made, PolygonHostObject* target) {
  if (made == nullptr || made == target) return;
  HostObject* object = made;
  FreeObject(object);
}

// Per material index of from: the index of the same name in to (-1 none).
void MapMaterials(const Nurbs& from, const Nurbs& to, DynamicArray<std::int32_t>& out) {
  // The first equal name wins, so duplicates in the target list all resolve to the lowest index.
  // Two null names count as equal.
  out.Clear();
  for (const DynamicString<char>* name : from.materialNames) {
    std::int32_t found = -1;
    for (std::int32_t k = 0; k < to.materialNames.GetCount() && found < 0; ++k) {
      const DynamicString<char>* other = to.materialNames[k];
      if (name == nullptr || other == nullptr) {
        if (name == other) found = k;
      } else if (std::strcmp(name->GetText(), other->GetText()) == 0) {
        found = k;
      }
    }
    out.Add(found, from.materialNames.GetCount());
  }
}

}  // namespace

// Fills target if given, else a new object. Returns null when no faces result or storage fails.
// The material list is cleared up front, so an early failure leaves it empty rather than stale.
PolygonHostObject* NurbsToPolygonObject(const Nurbs& model, std::int32_t detail,
                                        PolygonHostObject* target,
                                        DynamicArray<std::int32_t>* materials,
                                        const DynamicArray<Vec3<double>>* loose) {
  if (materials != nullptr) materials->Clear();
  FreezeOpt options;
  options.SetMode(1);
  options.SetDiv(detail);
  FreezeNurbs freeze;
  freeze.tolerance = kConversionTol;
  freeze.ProcessObj(&model);
  freeze.ProcessObj(&options);
  freeze.Rebuild();
  TripleNurbs triple;
  triple.tolerance = kConversionTol;
  // Takes the freeze's result, so the freeze has to be rebuilt first.
  triple.ProcessObj(freeze.GetResultStage());
  triple.Rebuild();

  const std::int32_t meshPoints = triple.points.GetCount();
  const std::int32_t extra = loose != nullptr ? loose->GetCount() : 0;
  const std::int32_t count = triple.elements.GetCount();
  // The sum is formed in 64 bits so that it can't wrap before the test. Leaving here has not
  // touched the target yet.
  if (count == 0 || std::int64_t{meshPoints} + extra > INT32_MAX) return nullptr;
  const std::int32_t points = meshPoints + extra;
  PolygonHostObject* object = target;
  if (object == nullptr) {
    object = AllocPolygonObject(points, count);
    if (object == nullptr) return nullptr;
  } else if (!object->Resize(points, count, 0)) {
    return nullptr;
  }
  maxon::HVec3* pts = object->GetPointsW();
  HostPolygon* polys = object->GetPolygonsW();
  if ((points > 0 && pts == nullptr) || polys == nullptr) {
    FreeNew(object, target);
    return nullptr;
  }
  for (std::int32_t i = 0; i < meshPoints; ++i) {
    const Pnt<double>& p = triple.points.points[i];
    pts[i] = {p.x, p.y, p.z};
  }
  // Loose points go behind the mesh points, so the corner indexes of the faces stay valid without
  // a shift.
  for (std::int32_t i = 0; i < extra; ++i) {
    const Vec3<double>& p = (*loose)[i];
    pts[meshPoints + i] = {p.x, p.y, p.z};
  }
  DynamicArray<std::int32_t> names;
  if (materials != nullptr) {
    // Faces carry indexes into the rebuilt model's names, while callers work with those of the
    // input model. With a map of {0, -1, 1}, face material 2 becomes 1.
    MapMaterials(triple, model, names);
    if (!materials->SetCount(count)) {
      FreeNew(object, target);
      return nullptr;
    }
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const Element* e = triple.elements[i];
    if (materials != nullptr) {
      // Written before null elements are skipped, so that the list keeps one entry per polygon.
      const std::int32_t m = e != nullptr ? e->matI : -1;
      (*materials)[i] = m >= 0 && m < names.GetCount() ? names[m] : -1;
    }
    if (e == nullptr) continue;
    PntTopo at;
    // The corner k is the first point of edge k.
    auto corner = [&](std::int32_t k) {
      at.edgI = k;
      at.pntI = 0;
      return e->GetPointIndex(at);
    };
    if (e->GetTypeId() == kTypeQuad) {
      polys[i] = {corner(0), corner(1), corner(2), corner(3)};
    } else if (e->GetTypeId() == kTypeTriangle) {
      // Repeating the third corner is how a triangle is stored in a four-corner polygon.
      polys[i] = {corner(0), corner(1), corner(2), corner(2)};
    }
  }

  NgonStore* store = object->GetNgonStore();
  if (store != nullptr) {
    static thread_local ThreadLocal<SMBuff<EdgeTable>> tables;
    SSlave<SMBuff<EdgeTable>> hold = tables->Take();
    EdgeTable& table = hold->buffer;
    for (const Interval& group : triple.polygons) {
      // Groups of one or two faces and ranges outside the mesh are left as plain polygons.
      if (group.count <= 2 || group.first < 0 || std::int64_t{group.first} + group.count > count)
        continue;
      // A group with a face that shares no edge is passed over, and the remaining groups are still
      // tried.
      if (CollectInnerEdges(table, polys, group.first, group.count))
        store->BuildNgon(table.inner.GetItems(), table.inner.GetCount(), nullptr, 0, polys, pts);
    }
    store->Finish();
    store->SetFlags(kNgonStoreRebuilt);
  }
  object->SendMessage(kMsgUpdate, nullptr);
  return object;
}

// Samples the edges of elements whose type id lies below the triangle's into one point list, with
// one segment record per element. Returns null if there are no samples.
SplineHostObject* NurbsToSplineObject(const Nurbs& model, std::int32_t detail) {
  // One caller at a time per thread; the storage stays for the next call.
  static thread_local ThreadLocal<SMBuff<DynamicArray<Vec3<double>>>> sampleScratch;
  static thread_local ThreadLocal<SMBuff<DynamicArray<HostSegment>>> recordScratch;
  SSlave<SMBuff<DynamicArray<Vec3<double>>>> sampleHold = sampleScratch->Take();
  SSlave<SMBuff<DynamicArray<HostSegment>>> recordHold = recordScratch->Take();
  DynamicArray<Vec3<double>>& samples = sampleHold->buffer;
  DynamicArray<HostSegment>& records = recordHold->buffer;
  const int perSpan = std::max(1, detail);
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const Element* e = model.elements[i];
    if (e == nullptr || e->GetTypeId() >= kTypeTriangle) continue;
    const std::int32_t had = samples.GetCount();
    const std::int32_t edges = e->LoopCount() > 0 ? e->EdgeCount(0) : 0;
    for (std::int32_t k = 0; k < edges; ++k) {
      const Seg3<double>* seg = e->GetEdgeSeg(EdgTopo{i, 0, k});
      if (seg != nullptr) seg->Tessellate(samples, perSpan, k + 1 < edges);
    }
    HostSegment record;
    // Only the samples this element added: a list grown from 10 to 25 gives 15. An element without
    // usable edges still gets a record, with count 0.
    record.count = samples.GetCount() - had;
    if (!records.Add(record)) return nullptr;
  }
  const std::int32_t n = samples.GetCount();
  if (n == 0) return nullptr;
  SplineHostObject* spline = AllocSplineObject(n, 0);
  if (spline == nullptr) return nullptr;
  auto fail = [&]() -> SplineHostObject* {
    HostObject* object = spline;
    FreeObject(object);
    return nullptr;
  };
  // A single element needs no segment table; its points form the whole spline.
  const bool segments = records.GetCount() >= 2;
  if (segments && !spline->Resize(n, records.GetCount())) return fail();
  // Fetched after the resize, so that the pointers belong to the final storage.
  maxon::HVec3* pts = spline->GetPointsW();
  HostSegment* segs = segments ? spline->GetSegmentsW() : nullptr;
  if (pts == nullptr || (segments && segs == nullptr)) return fail();
  for (std::int32_t i = 0; i < n; ++i) pts[i] = {samples[i].x, samples[i].y, samples[i].z};
  for (std::int32_t r = 0; segments && r < records.GetCount(); ++r) segs[r] = records[r];
  spline->SendMessage(kMsgUpdate, nullptr);
  return spline;
}

// For each material name, finds or makes a texture tag on source, makes a polygon selection tag on
// generated and links the two by the selection's name. Without a material list the tags are still
// made, but no polygon is selected.
void AddSelectionTags(PolygonHostObject* generated, HostObject* source, const Nurbs& model,
                      const DynamicArray<std::int32_t>* materials) {
  const std::int32_t k = model.materialNames.GetCount();
  if (generated == nullptr || source == nullptr || k == 0) return;
  Document* document = source->GetDocument();
  DynamicArray<HostTag*> textures;
  DynamicArray<HostSelection*> selections;
  if (!textures.SetCount(k) || !selections.SetCount(k)) return;
  std::fill(textures.begin(), textures.end(), nullptr);
  std::fill(selections.begin(), selections.end(), nullptr);
  // Null and empty names both count as unnamed.
  auto named = [&](std::int32_t i) {
    const DynamicString<char>* s = model.materialNames[i];
    return s != nullptr && !s->IsEmpty();
  };

  for (HostTag* tag = source->GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
    if (tag->GetType() != kTagTexture) continue;
    const maxon::HString name = tag->GetName();
    DynamicArray<char> text;
    std::int64_t length = -1;
    // UTF-8 needs at most four bytes per character, plus one for the terminator: 10 characters
    // reserve 41 bytes. The length limit keeps that size within 32 bits.
    if (name.GetLength() <= INT32_MAX / 4 - 1 &&
        text.SetCount(static_cast<std::int32_t>(4 * name.GetLength() + 1)))
      length = name.ToUtf8(text.GetItems(), text.GetCount());
    for (std::int32_t i = 0; i < k; ++i) {
      const bool match = length < 0 ? !named(i)
                                    : named(i) && std::strcmp(model.materialNames[i]->GetText(),
                                                              text.GetItems()) == 0;
      if (match) {
        // A tag serves only the first entry that matches it, while a later tag of the same name
        // replaces an earlier one.
        textures[i] = tag;
        break;
      }
    }
  }

  for (std::int32_t i = 0; i < k; ++i) {
    maxon::HString name;
    if (named(i)) name.SetUtf8(model.materialNames[i]->GetText());
    HostTag* texture = textures[i];
    // Only a new tag is given a material, looked up by name in the document before one is created.
    // A texture tag that was found keeps the material it has.
    if (texture == nullptr) {
      texture = source->MakeTag(kTagTexture);
      if (texture != nullptr) {
        texture->SetName(name);
        HostMaterial* material = document != nullptr ? document->SearchMaterial(name) : nullptr;
        if (material == nullptr && document != nullptr) {
          material = AllocMaterial(kTypeMaterial);
          if (material != nullptr) {
            material->SetName(name);
            if (!document->InsertMaterial(material, nullptr, false)) FreeMaterial(material);
          }
        }
        if (material != nullptr) texture->SetMaterial(material);
      }
    }
    // The same string names the selection tag and fills the texture's restriction, so both must
    // change together.
    const maxon::HString selectionName = C4dSysIO::MakeHostString(name, " Selection");
    HostTag* selection = generated->MakeTag(kTagPolygonSelection);
    if (selection != nullptr) {
      selection->SetName(selectionName);
      selections[i] = selection->GetSelection();
    }
    if (texture != nullptr)
      texture->SetParameter(ElemId(kParamTextureRestriction), ParamValue::Text(selectionName));
  }

  if (materials == nullptr) return;
  // The shorter of the two bounds the loop, in case the object and the list differ in size.
  const std::int32_t polygons = std::min(generated->GetPolygonCount(), materials->GetCount());
  for (std::int32_t p = 0; p < polygons; ++p) {
    const std::int32_t m = (*materials)[p];
    // Polygons without a material (-1) and materials whose selection tag could not be made are
    // passed over.
    if (m >= 0 && m < k && selections[m] != nullptr) selections[m]->Select(p);
  }
}

}  // namespace cinema
