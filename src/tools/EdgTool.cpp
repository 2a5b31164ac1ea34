/*
 * Turns the two switches under "Select" into pick flags and, at a clear, into the removal of edges
 * already listed in the zones. Without a restriction of the expected kind both families can be
 * picked and nothing is removed. The removal runs before the base's own clear step.
 */
#include "tools/EdgTool.h"

#include "cell/ClassRegistry.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "element/PickFlags.h"

void EdgTool::BuildMembers() {
  const std::int32_t n = GetMemberCount();
  // Seven or more members mean there is nothing to build. With fewer than six the base fills up
  // first, and "Select" is added only at a count of exactly six, which keeps it at position
  // kSelect.
  if (n > kSelect) return;
  if (n < kSelect) EditTool::BuildMembers();
  if (GetMemberCount() == kSelect) AddMember(select, "Select", new EdgSelect);
}

void EdgTool::ResetDefaults() {
  if (select != nullptr) {
    Cell* v = select->GetValue();
    if (v != nullptr && ClassRegistry::IsKindOf(v->ClassId(), HCell::kClassId))
      static_cast<HCell*>(v)->ResetDefaults();
  }
  BTool::ResetDefaults();
}

const EdgSelect* EdgTool::GetSelect() const {
  return select != nullptr ? KindCast<EdgSelect>(select->GetValue(), EdgSelect::kClassId) : nullptr;
}

std::int32_t EdgTool::PickFlags() const {
  const EdgSelect* s = GetSelect();
  std::int32_t flags = 0;
  if (s == nullptr || s->IsOn(EdgSelect::kCurEdg)) flags |= kPickCurEdge;
  if (s == nullptr || s->IsOn(EdgSelect::kSurEdg)) flags |= kPickSurEdge | kPickPolEdge;
  return flags;
}

std::int32_t EdgTool::AltPickFlags() const {
  const EdgSelect* s = GetSelect();
  return s == nullptr || s->IsOn(EdgSelect::kSurEdg) ? 0x60 : 0;
}

void EdgTool::ClearChangedRec() {
  const EdgSelect* s = GetSelect();
  std::int32_t cur = 1, sur = 1;
  // Needs a reported change and a real value of 0: for an unlinked switch Value returns false, so
  // that family is kept.
  const bool noCurves =
      s != nullptr && s->IsChanged() && s->Value(EdgSelect::kCurEdg, cur) && cur == 0;
  const bool noSurfaces =
      s != nullptr && s->IsChanged() && s->Value(EdgSelect::kSurEdg, sur) && sur == 0;
  if (noCurves || noSurfaces) {
    for (Container<Zone>* list : zones) {
      if (list == nullptr) continue;
      for (Zone* z : *list) {
        if (z == nullptr || z->ClassId() != EdgZone::kClassId) continue;
        auto& zone = static_cast<EdgZone&>(*z);
        // The tool's bound model takes precedence; a zone's own model serves only when there is
        // none.
        const Nurbs* model = GetBoundModel() != nullptr ? GetBoundModel() : zone.GetModel();
        if (model == nullptr) continue;
        // Entries naming no element of the model stay where they are.
        auto typeOf = [&](const EdgTopo& e) {
          const Element* el = e.elemI >= 0 && e.elemI < model->elements.GetCount()
                                  ? model->elements[e.elemI]
                                  : nullptr;
          return el != nullptr ? el->GetTypeId() : 0;
        };
        if (noCurves)
          zone.DropEdges([&](const EdgTopo& e) { return typeOf(e) == kTypeNurbsCurve; });
        // Surface edges are those of any element whose type id lies above the curve's.
        if (noSurfaces)
          zone.DropEdges([&](const EdgTopo& e) { return typeOf(e) > kTypeNurbsCurve; });
      }
    }
    InvalidateBox();
  }
  EditTool::ClearChangedRec();
}
