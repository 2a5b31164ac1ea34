/*
 * Completes an edit's result in two passes over its source: first the elements the edit left alone
 * are cloned and their point references renumbered, then the source points that nothing accounts
 * for are appended. Each pass marks source indices in a scratch byte array, then walks the source
 * in order. The element pass has to run first, because the point pass recognises points already
 * brought over by the origin they carry in the new model.
 */
#include "model/CloneWrapNurbs.h"

#include "cell/GridPntTopo.h"
#include "element/TopoScratch.h"
#include "geom/PRef.h"
#include "geom/Remap.h"
#include "model/EditNurbs.h"

void CopySelectionRemap(Nurbs& model, const Nurbs& source, const DynamicArray<std::int32_t>& replaced,
                        std::int32_t remapMode) {
  const std::int32_t n = source.elements.GetCount();
  if (replaced.GetCount() >= n) return;
  ScratchHold<std::uint8_t> hold = TakeScratch<std::uint8_t>();
  DynamicArray<std::uint8_t>& listed = hold->buffer;
  if (!listed.SetCount(n)) return;
  // Scratch memory is borrowed and may hold old contents, so every flag is cleared before marking.
  for (std::uint8_t& f : listed) f = 0;
  for (std::int32_t i : replaced)
    if (i >= 0 && i < n) listed[i] = 1;
  // Copies start here; the remap below begins at this index, leaving the elements the result
  // already had untouched.
  const std::int32_t first = model.elements.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const Element* e = source.elements[i];
    if (listed[i] != 0 || e == nullptr) continue;
    Element* copy = e->Clone(&model);
    if (copy == nullptr) continue;
    ForEachPointRef(*copy, [](PRef<double>& r) {
      if (r.index >= 0) r.kind = 0;
    });
    // The growth step is the number of source elements still to visit: with n = 10 and i = 4, room
    // for 6 more. A copy the list refuses is still ours to delete, and the copies added before it
    // still get remapped.
    if (!model.elements.Add(copy, n - i)) {
      delete copy;
      break;
    }
  }
  if (model.elements.GetCount() == first) return;
  model.bounds.Invalidate();
  model.DropElemTree();
  Remap remap(&model.points, &source.points, remapMode, nullptr);
  remap.Apply(model.elements, first, &source.elements, source.uvMapNames.GetCount(), 0);
}

Nurbs* CloneWrapNurbs(EditNurbs& edit) {
  auto* model = new Nurbs;
  model->CopyFrom(*edit.GetResultStage());
  if (!edit.HasSource()) return model;
  const Nurbs& source = *edit.GetSource();
  const DynamicArray<std::int32_t>& replaced = edit.GetSourceElements();
  CopySelectionRemap(*model, source, replaced, 1);

  // Loose source points: those no kept or replaced element uses, that are
  // not removed and that no point of the new model descends from.
  const std::int32_t n = source.points.points.GetCount();
  ScratchHold<std::uint8_t> hold = TakeScratch<std::uint8_t>();
  DynamicArray<std::uint8_t>& taken = hold->buffer;
  if (!taken.SetCount(n)) return model;
  for (std::uint8_t& f : taken) f = 0;
  // Negative or foreign indices mark nothing, so unset references and origins can be passed in
  // unchecked.
  auto take = [&](std::int32_t i) {
    if (i >= 0 && i < n) taken[i] = 1;
  };
  for (std::int32_t i : edit.GetSourcePoints()) take(i);
  for (std::int32_t r : replaced) {
    if (r < 0 || r >= source.elements.GetCount() || source.elements[r] == nullptr) continue;
    const Element& e = *source.elements[r];
    // The default position is itself a point, hence the test after the body.
    GridPntTopo at;
    do {
      const PRefPair<const PRef<double>> refs = e.GetPointRefs(at);
      if (refs.ref != nullptr) take(refs.ref->index);
      if (refs.twin != nullptr) take(refs.twin->index);
    } while (e.NextPoint(at));
  }
  for (const Pnt<double>& p : model->points.points) take(p.origin);
  for (std::int32_t i = 0; i < n; ++i) {
    if (taken[i] != 0) continue;
    // The record as it is, but its UV run moves into the new model's
    // entries and it has no incidence there.
    Pnt<double> p = source.points.points[i];
    p.firstTopo = -1;
    p.topoCount = 0;
    const std::int32_t u0 = model->points.uvs.GetCount();
    if (p.uvCount > 0 && UvRangeFits(p.firstUv, p.uvCount, source.points.uvs.GetCount())) {
      for (std::int32_t k = 0; k < p.uvCount; ++k)
        if (!model->points.uvs.Add(source.points.uvs[p.firstUv + k])) break;
    }
    // Counted from what was really added: with 40 entries before and a run of 3, firstUv is 40 and
    // uvCount 3; a run that does not fit the source leaves -1 and 0.
    const std::int32_t added = model->points.uvs.GetCount() - u0;
    p.firstUv = added > 0 ? u0 : -1;
    p.uvCount = added;
    if (!model->points.points.Add(p)) break;
  }
  model->bounds.Invalidate();
  return model;
}
