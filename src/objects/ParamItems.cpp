// Installing a model into an object's cache, finding the parametric child
// that serves a kind of edge tag, and the window-line rectangles.
#include <memory>

#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "element/CurSurface.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/LSeg3.h"
#include "objects/NObj.h"

// Works in three steps, each optional: the model, the selection, then the tags of cacheParam. A
// null model with a selection leaves the cached model and its tags in place, and only a call with
// neither empties the cache. The order matters, as installing a model clears the selections and
// the tags that the later steps fill.
void NObj::SetSourceNurbs(NurbsCache& cache, Nurbs* model, const Cell* selection,
                          NurbsCache* previous, const CacheParam* cacheParam) {
  if (model != nullptr) {
    // Numbering comes before the carry-over because tags are matched by edge id.
    NurbsCache::NumberAsLoaded(*model);
    const Nurbs* before = previous != nullptr ? previous->model.Get() : nullptr;
    // previous has to be a cache other than this one, since this clear would otherwise empty the
    // very tags that are carried over below.
    cache.params.Clear();
    if (before != nullptr)
      NurbsCache::CarryOverParams(*model, *before, cache.params, previous->params);
    else
      cache.paramCounter = 0;
    cache.model.Set(model);
    ++cache.changeCounter;
    cache.pointSelection.array.Clear();
    cache.edgeSelection.array.Clear();
    cache.elementSelection.array.Clear();
    // The count starts again with each new model, so a model installed together with a selection
    // ends at 1.
    cache.selectionCounter = 0;
  } else if (selection == nullptr) {
    cache.MakeEmpty();
  }
  if (selection != nullptr) {
    // The class is compared exactly. A selection of another class ends the call here, so
    // cacheParam is not merged either.
    const std::uint64_t id = selection->ClassId();
    if (id == DArPntICell::kClassId)
      cache.pointSelection.array.Assign(static_cast<const DArPntICell*>(selection)->array);
    else if (id == DArEtpCell::kClassId)
      cache.edgeSelection.array.Assign(static_cast<const DArEtpCell*>(selection)->array);
    else if (id == DArElemICell::kClassId)
      cache.elementSelection.array.Assign(static_cast<const DArElemICell*>(selection)->array);
    else
      return;
    ++cache.selectionCounter;
  }
  if (cacheParam != nullptr) {
    if (Nurbs* m = cache.model.Get()) {
      if (CacheParam* into = NurbsCache::GetCacheParam(cache.params, cacheParam->GetKind()))
        NurbsCache::AddParamVals(*into, *m, cacheParam->entries, cacheParam->values);
    }
    // Moves even when there was no model to merge into. For a new model without a previous one the
    // counter was just set to 0 and ends at 1.
    ++cache.paramCounter;
  }
}

namespace {

// The class of the parametric object serving a tag kind; 0 for none.
std::uint64_t ParamObjectClass(std::int32_t kind) {
  switch (kind) {
    case 1:
      return ClassIdOf("ProfileNObj");
    case 3:
      return ClassIdOf("FlatPatchNObj");
    case 4:
      return ClassIdOf("WallsNObj");
    case 5:
      return ClassIdOf("FloorNObj");
    case 6:
      return ClassIdOf("RoofNObj");
    case 7:
      return ClassIdOf("StairsNObj");
    // Both kinds lead to the same class, so a request for either creates the same type of child.
    case 8:
    case 9:
      return ClassIdOf("WindowsNObj");
    default:
      return 0;
  }
}

// Whether the cache holds a tagged edge of a kind among the bits.
bool CarriesKinds(const NurbsCache& cache, std::int32_t bits) {
  for (const CacheParam* p : cache.params) {
    if (p == nullptr || p->entries.GetCount() == 0) continue;
    const std::int32_t k = p->GetKind();
    // Kind k stands for bit 1 << k, so bits of 2 match tags of kind 1. The range check keeps the
    // shift away from negative counts and from the sign bit.
    if (k >= 0 && k < 31 && (bits & (1 << k)) != 0) return true;
  }
  return false;
}

}  // namespace

// Goes through the parametric children once, noting the one that accepts the kind and deleting
// those without a use, and creates a child only when none was noted. Without a live wrap or a
// scene it returns an empty link and changes nothing.
WrapLink NObj::FindParamWrap(NObj& object, std::int32_t kind) {
  Wrap<double>* w = object.GetLiveWrap();
  Scene<double>* s = object.GetScene();
  if (w == nullptr || s == nullptr) return WrapLink();
  // A kind out of range gets no bit and so matches no child. The clean-up below still runs, and
  // the class lookup then ends the call with an empty link.
  const std::int32_t bit = kind >= 0 && kind < 31 ? 1 << kind : 0;
  WrapLink found;
  // The list is this call's own: deleting a child changes the scene's lists.
  Container<ChildNObj> children;
  object.CollectChildNObjs(children, kTreeNObjId, true);
  for (const ChildNObj* child : children) {
    const NObj* c = child != nullptr ? child->obj.Get() : nullptr;
    if (c == nullptr) continue;
    const std::int32_t accepted = c->AcceptedParamKinds();
    // A child stays if it accepts kind 0, accepts the requested kind, or has tagged edges in the
    // cache. For kind 5 the bit is 32: a child accepting 32 is found, while one accepting only 2
    // survives just when the cache holds tags of kind 1. With several matches the last one is
    // returned.
    if ((accepted & 1) != 0 || (accepted & bit) != 0 || CarriesKinds(object.cache, accepted)) {
      if ((accepted & bit) != 0) found = child->wrap;
      continue;
    }
    s->DeleteWrap(child->wrap, true);
    s->UndoFullChange(*w);
  }
  if (found.Get() != nullptr) return found;
  const std::uint64_t classId = ParamObjectClass(kind);
  if (classId == 0) return WrapLink();
  // The new child is placed under the object's wrap and starts with that wrap's coordinate system.
  WrapLink made = s->CreateObject(classId, nullptr, w->GetCSys(), w, false);
  s->UndoFullChange(*w);
  return made;
}

void NObj::BuildFrameOutlines(const FrameLinesD& lines, Nurbs& model, std::int32_t axis,
                              double level) {
  if (axis < 0 || axis > 5) return;
  static constexpr double kNormals[6][3] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},
                                            {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  const Vec3<double> n{kNormals[axis][0], kNormals[axis][1], kNormals[axis][2]};
  // Axes 3 to 5 are the negative directions of 0 to 2, so the remainder gives the coordinate to
  // flatten: axis 5 gives 2, which is z.
  const int c = axis % 3;
  auto move = [](Seg3<double>& seg, const Vec3<double>& by) {
    for (int i = 0; i < seg.GetPointCount(); ++i) {
      PRef<double>* p = seg.GetPointRef(i);
      if (p != nullptr) p->SetPos(p->Pos() + by);
    }
    seg.Refresh();
  };
  auto endPoint = [](const Seg3<double>& seg, bool last) {
    const PRef<double>* p = seg.GetPoint(last ? seg.GetPointCount() - 1 : 0);
    return p != nullptr ? p->Pos() : Vec3<double>{0, 0, 0};
  };
  for (std::int32_t i = 0; i < lines.lines.GetCount(); ++i) {
    const Seg3<double>* line = lines.lines[i];
    // A line without an entry in valueOf gets -1 and is skipped below, as is one whose index lies
    // outside values.
    const std::int32_t v = i < lines.valueOf.GetCount() ? lines.valueOf[i] : -1;
    const WinLineParamVal* value =
        v >= 0 && v < lines.values.GetCount() ? lines.values[v] : nullptr;
    if (line == nullptr || value == nullptr || line->GetPointCount() < 2) continue;
    std::unique_ptr<Seg3<double>> r(line->CloneFree());
    if (r == nullptr) continue;
    for (int k = 0; k < r->GetPointCount(); ++k) {
      PRef<double>* p = r->GetPointRef(k);
      if (p == nullptr) continue;
      Vec3<double> pos = p->Pos();
      (c == 0 ? pos.x : c == 1 ? pos.y : pos.z) = level;
      p->SetPos(pos);
    }
    r->Refresh();
    std::unique_ptr<Seg3<double>> s(r->CloneFree());
    if (s == nullptr) continue;
    // The second side runs backwards so that the four segments join head to tail: along r, up to
    // s, back along s, and down to the start of r.
    s->Reverse();
    // The offsets follow the signed normal. With axis 5, level 0, low 10 and height 20, the sides
    // lie at z -10 and z -30.
    move(*r, n * value->low);
    move(*s, n * (value->low + value->height));
    Container<Seg3<double>> segs;
    // The connecting lines read the end points of both sides, so they are made after the moves and
    // before the sides are released into the list.
    auto* up = new LSeg3<double>(endPoint(*r, true), endPoint(*s, false));
    auto* down = new LSeg3<double>(endPoint(*s, true), endPoint(*r, false));
    segs.Append(r.release());
    segs.Append(up);
    segs.Append(s.release());
    segs.Append(down);
    CollectChainPoints(model.points, segs, true);
    auto* curve = new NurbsCurve(&model, segs, true);
    // A curve the model did not take still belongs to this function.
    if (!model.elements.Append(curve)) delete curve;
  }
  // The box and the element tree were made for the elements before this call, so both are dropped
  // once after the loop.
  model.bounds.Invalidate();
  model.DropElemTree();
}
