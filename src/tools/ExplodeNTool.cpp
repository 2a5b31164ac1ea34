/*
 * Binds the explode panel to the option block and installs the executor that does the splitting.
 * Panel reads and writes first look for an option tag matching the control id, and an id without
 * one goes on to the base tool. The executor fetches the option block itself when it builds.
 */
#include "tools/ExplodeNTool.h"

#include "objects/Controls.h"
#include "options/ExplodeOpt.h"
#include "options/Opt.h"
#include "scene/BScene.h"
#include "tools/EditOptionValue.h"
#include "tools/ExplodeWraps.h"

namespace {

constexpr const char* kExplodeToTexts[] = {"Objects", "Elements", "Edges"};
const LabelTable kExplodeToItems{kExplodeToTexts, 3};

constexpr EditOptionRow kRows[] = {{ExplodeNTool::kExplodeToId, ExplodeOpt::kExplFrom}};

}  // namespace

void ExplodeNTool::BuildMembers() {
  AddExecutor("Expl", new ExplodeWraps);
}

void ExplodeNTool::AddDescription(Controls& c) {
  c.AddGroup(kGroupId, 0, "Explode", 1);
  c.AddCycle(kExplodeToId, kGroupId, "Explode To:", kExplodeToItems, false);
}

bool ExplodeNTool::GetEnabling(std::int32_t id) const {
  BScene* scene = GetBScene();
  if (id != kExplodeToId || scene == nullptr) return true;
  // Mode 0 is object mode, where ExplodeWraps makes no record; without a scene the control stays
  // enabled.
  return scene->GetEditMode() == 0;
}

bool ExplodeNTool::GetParameter(Controls& c, std::int32_t id) {
  if (Tag* t = PanelMemberTag<ExplodeOpt>(*this, Opt::kExplode, kRows, id))
    return GetOptionValue(t, c, id);
  return EditNTool::GetParameter(c, id);
}

bool ExplodeNTool::SetParameter(Controls& c, std::int32_t id) {
  if (Tag* t = PanelMemberTag<ExplodeOpt>(*this, Opt::kExplode, kRows, id))
    return SetPanelOption(*this, t, c, id);
  return EditNTool::SetParameter(c, id);
}
