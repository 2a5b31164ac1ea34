#pragma once
// The selection sub-tool kind of edges: edge zones of curve segments and
// surface edges, restricted by the switches of its "Select" member.
// Switching one off drops the edges of that family from every zone at the
// next clear.
#include <cstdint>

#include "tools/EdgSelect.h"
#include "tools/EdgZone.h"
#include "tools/ZoneKindTool.h"

class EdgTool : public ZoneKindTool<EdgZone> {
  CELL_CLASS_NAMED(EdgTool, "EdgTool", EditTool::kClassId)
  static Cell* New() { return new EdgTool; }

  static constexpr std::int32_t kSelect = 6;

  EdgTool() { BuildMembers(); }

  // "Fix" and the five when empty, the five when 1 to 5 are held; then
  // "Select", owning a new restriction.
  void BuildMembers() override;
  void ResetDefaults() override;
  // Curve segments while "CurEdg" is on, surface edges while "SurEdg" is.
  std::int32_t PickFlags() const override;
  std::int32_t AltPickFlags() const override;
  void ClearChangedRec() override;

  // The restriction "Select" owns; null when its value is of another kind.
  const EdgSelect* GetSelect() const;

 private:
  Tag* select = nullptr;
};
