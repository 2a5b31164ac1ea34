#include "tools/EdgTool.h"

#include "cell/ClassRegistry.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "element/PickFlags.h"

void EdgTool::BuildMembers() {
  const std::int32_t n = GetMemberCount();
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
  return select != nullptr ? KindCast<EdgSelect>(select->GetValue(), EdgSelect::kClassId)
                           : nullptr;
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
  if (s != nullptr && s->IsChanged()) {
    std::int32_t v = 1;
    const bool noCurves = s->Value(EdgSelect::kCurEdg, v) && v == 0;
    v = 1;
    const bool noSurfaces = s->Value(EdgSelect::kSurEdg, v) && v == 0;
    for (Container<Zone>* list : zones) {
      if (list == nullptr || (!noCurves && !noSurfaces)) continue;
      for (Zone* z : *list) {
        auto* zone = z != nullptr && z->ClassId() == EdgZone::kClassId ? static_cast<EdgZone*>(z)
                                                                         : nullptr;
        const Nurbs* model = zone == nullptr ? nullptr
                             : GetBoundModel() != nullptr ? GetBoundModel()
                                                          : zone->GetModel();
        if (model == nullptr) continue;
        // Entries naming no element of the model stay where they are.
        auto family = [&](const EdgTopo& e, bool curves) {
          if (e.elemI < 0 || e.elemI >= model->elements.GetCount()) return false;
          const Element* el = model->elements[e.elemI];
          if (el == nullptr) return false;
          return curves ? el->GetTypeId() == kTypeNurbsCurve : el->GetTypeId() > kTypeNurbsCurve;
        };
        if (noCurves) zone->DropEdges([&](const EdgTopo& e) { return family(e, true); });
        if (noSurfaces) zone->DropEdges([&](const EdgTopo& e) { return family(e, false); });
      }
    }
    InvalidateBox();
  }
  EditTool::ClearChangedRec();
}
