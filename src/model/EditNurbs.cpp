/*
 * Carries an edit from its source model to a finished result and an undo record. The source
 * arrives through the constructor or ProcessObj and is held by a link, so it can be absent, and
 * the methods here test for that. After a rebuild has filled the elements, RemapFromSource moves
 * their references over and may trim the UV map names. ClearResult readies the same object for
 * another rebuild, while Destroy also lets the source go.
 */
#include "model/EditNurbs.h"

#include "cell/ClassRegistry.h"
#include "element/TopoScratch.h"
#include "geom/Remap.h"
#include "model/VaultObj.h"

EditNurbs::EditNurbs(Nurbs& model) {
  TakeSource(model);
}

void EditNurbs::TakeSource(Nurbs& model) {
  if (model.points.topo.GetCount() == 0) model.BuildPointTopology();
  SMaster<Cell>* m = model.GetMaster();
  // Equal counters mean the link already names this model. A model without a master leaves the
  // link as it was.
  if (m != nullptr && m->GetCounter() != source.GetCounter()) source.Assign(*m);
}

SSlave<Cell> EditNurbs::ProcessObj(const Cell* input) {
  if (input == nullptr || !ClassRegistry::IsKindOf(input->ClassId(), Nurbs::kClassId))
    return SSlave<Cell>();
  if (HasSource()) return SSlave<Cell>();
  // The source's incidence is a cache the edit may build.
  TakeSource(*const_cast<Nurbs*>(static_cast<const Nurbs*>(input)));
  return SSlave<Cell>();
}

void EditNurbs::RemapFromSource(int flags) {
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  Remap remap(&points, src != nullptr ? &src->points : nullptr, 0, nullptr);
  remap.Apply(elements, 0, src != nullptr ? &src->elements : nullptr,
              src != nullptr ? src->uvMapNames.GetCount() : 0, flags);
  // Has to come after the remap, because it renumbers the UV entries that this model's own points
  // hold by then.
  if ((flags & kCompactNames) != 0) CompactNames();
}

void EditNurbs::CompactNames() {
  // Names already present mean the entries are numbered against them; this also keeps a second
  // call from renumbering them again.
  if (uvMapNames.GetCount() != 0 || !HasSource()) return;
  const StringList& names = GetSource()->uvMapNames;
  if (names.GetCount() == 0) return;
  ScratchHold<std::int32_t> hold = TakeScratch<std::int32_t>();
  DynamicArray<std::int32_t>& used = hold->buffer;
  // Source map index -> new index; sized by what the entries name, bounded
  // by the source names so that no unchecked index sizes anything.
  const std::int32_t n = names.GetCount();
  if (!used.SetCount(n)) return;
  for (std::int32_t& u : used) u = -1;
  // Each new index goes with one appended name, so the index is that name's position. With four
  // source names and entries on maps 2, 0, 2 and 9, the entries become 0, 1, 0 and 2, and the
  // names are those of 2 and 0, then an empty one.
  std::int32_t next = 0;
  std::int32_t outside = -1;
  for (PntUv<double>& e : points.uvs) {
    if (e.map >= 0 && e.map < n) {
      if (used[e.map] < 0) {
        used[e.map] = next++;
        const DynamicString<char>* name = names[e.map];
        uvMapNames.Append(name != nullptr ? new DynamicString<char>(*name)
                                          : new DynamicString<char>);
      }
      e.map = used[e.map];
    } else {
      // A map the source does not name: one shared empty name.
      if (outside < 0) {
        outside = next++;
        uvMapNames.Append(new DynamicString<char>);
      }
      e.map = outside;
    }
  }
}

void EditNurbs::ClearResult() {
  DropElemTree();
  elements.Clear();
  points.points.Clear();
  points.uvs.Clear();
  points.topo.Clear();
  uvMapNames.Clear();
  sourceElements.Clear();
  sourcePoints.Clear();
  status = EditStatus::kBuilt;
}

void EditNurbs::Destroy() {
  sourcePoints.Clear();
  sourceElements.Clear();
  ownedResult.Clear();
  source.Release();
  Nurbs::Destroy();
}

// The value is listed even when e is null or could not be stored, so positions in the two lists
// need not match.
void EditNurbs::AddResultElement(Element* e, std::int32_t value, std::int32_t step) {
  if (e != nullptr && !elements.Add(e, step)) delete e;
  std::int32_t listStep = step;
  if (listStep < 1) listStep = HasSource() ? GetSource()->elements.GetCount() : 0;
  sourceElements.Add(value, listStep);
}

VaultObj* EditNurbs::NewEditVaultObj(const Cell* options, Cell* selection) const {
  VaultObj* v = NewEditVaultObj();
  if (options != nullptr) {
    Cell* clone = CloneCell(options);
    v->holders[0].Set(clone);
    v->optionsClass = clone != nullptr ? clone->ClassId() : 0;
  }
  if (selection != nullptr) {
    v->holders[1].Set(selection);
    v->selectionClass = selection->ClassId();
  }
  return v;
}

VaultObj* EditNurbs::NewEditVaultObj() const {
  auto* v = new VaultObj;
  v->tolerance = tolerance;
  v->operationClass = ClassId();
  if (const Nurbs* src = source.Get()) {
    auto* copy = new Nurbs;
    copy->CopyFrom(*src);
    v->holders[3].Set(copy);
  }
  auto* result = new Nurbs;
  // Copied as a plain Nurbs, so the record keeps the model without the edit's source link and
  // lists.
  result->CopyFrom(static_cast<const Nurbs&>(*this));
  v->holders[4].Set(result);
  return v;
}
