#pragma once
// The explode tool ("Explode Nurbs"): splits the selected elements, or the
// elements along the selected edges, into separate curves and surfaces, or
// cuts curves at the selected points, in each selected object. It works in
// the element, edge and point modes only. Its executor is member "Expl".
// "Explode To:" is shown, stored and saved; nothing reads it.
//
// Class tree: NTool <- EditNTool <- ExplodeNTool ("ExplodeNTool").
#include <cstdint>

#include "tools/EditNTool.h"

class ExplodeNTool : public EditNTool {
  CELL_CLASS_NAMED(ExplodeNTool, "ExplodeNTool", EditNTool::kClassId)
  static Cell* New() { return new ExplodeNTool; }

  static constexpr std::int32_t kGroupId = 4000;
  static constexpr std::int32_t kExplodeToId = 4001;

  ExplodeNTool() { BuildMembers(); }

  // Member "Expl" with a new executor when the tool has none.
  void BuildMembers() override;
  void AddDescription(Controls& controls) override;
  // "Explode To:" only in object mode, where the tool has no effect.
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  // "Explode To:" wrapped into its items, the executor marked changed.
  bool SetParameter(Controls& controls, std::int32_t id) override;
  const char* GetDisplayName() const override { return "Explode Nurbs"; }
};
