/*
 * Builds the join panel and ties its controls to the store's join block through one table of ids.
 * Reads and writes look an id up in kRows first, and an id that yields no tag goes on to
 * EditNTool.
 */
#include "tools/JoinNTool.h"

#include <limits>

#include "cell/SceneMessages.h"
#include "objects/Controls.h"
#include "options/JoinOpt.h"
#include "options/Opt.h"
#include "tools/EditOptionValue.h"
#include "tools/JoinWraps.h"

namespace {

constexpr const char* kThresholdTexts[] = {"Default", "Custom"};
const LabelTable kThresholdItems{kThresholdTexts, 2};

// A new option control needs a row here, or its id falls through to EditNTool in both GetParameter
// and SetParameter.
constexpr EditOptionRow kRows[] = {
    {JoinNTool::kMergePointsId, JoinOpt::kMergePnt},
    {JoinNTool::kThresholdId, JoinOpt::kThreshType},
    {JoinNTool::kValueId, JoinOpt::kThreshVal},
    {JoinNTool::kMergeSegmentsId, JoinOpt::kMergeCurSeg},
    {JoinNTool::kMergeSurfacesId, JoinOpt::kMergeSur},
    {JoinNTool::kIntersectId, JoinOpt::kIntCur},
};

}  // namespace

void JoinNTool::BuildMembers() {
  AddExecutor("Join", new JoinWraps);
}

void JoinNTool::AddDescription(Controls& c) {
  c.AddGroup(kGroupId, 0, "Join", 1);
  c.AddSeparator(4001, kGroupId);
  c.AddBool(kMergePointsId, kGroupId, "Merge Points ", false);
  c.AddCycle(kThresholdId, kGroupId, "Threshold", kThresholdItems, false);
  c.AddReal(kValueId, kGroupId, "Value", kUnitLength, 0, 0.0, std::numeric_limits<double>::max());
  c.AddSeparator(4005, kGroupId);
  // The query decides only which switches are shown; kRows maps the switches of both branches, so
  // reading and writing need no such test.
  if (Query(Scene_IsSelEditableObjCur::kClassId)) {
    c.AddBool(kMergeSegmentsId, kGroupId, "Merge Segments ", false);
    c.AddBool(kIntersectId, kGroupId, "Intersect Curves ", false);
  } else {
    c.AddBool(kMergeSurfacesId, kGroupId, "Merge Surfaces", false);
  }
}

bool JoinNTool::GetParameter(Controls& c, std::int32_t id) {
  Tag* t = PanelMemberTag<JoinOpt>(*this, Opt::kJoin, kRows, id);
  if (t == nullptr) return EditNTool::GetParameter(c, id);
  // The tag found above stands for a present block, which is why the block is used here without
  // another null test.
  if (id == kValueId) {
    // The threshold in use, not the stored value.
    c.SetReal(id, StoreBlock<JoinOpt>(Opt::kJoin)->Tolerance());
    return true;
  }
  return GetOptionValue(t, c, id);
}

bool JoinNTool::SetParameter(Controls& c, std::int32_t id) {
  if (Tag* t = PanelMemberTag<JoinOpt>(*this, Opt::kJoin, kRows, id))
    return SetPanelOption(*this, t, c, id);
  return EditNTool::SetParameter(c, id);
}
