/*
 * Drives a scaling whose base, length and factor are held by the vector sub-tool, while the scale
 * type and the show-distance flag sit in the modify options. Buttons and panel both edit those
 * stored values, so neither keeps a copy. To apply a scaling, ScaleFrame first asks the sub-tool
 * for a frame; object origins then go through ScaleNurbs::ScalePoint directly, and selected
 * elements, edges or points through a ScaleNurbs built on the same frame, type and factor.
 */
#include "tools/ScaleNTool.h"

#include <cmath>
#include <limits>

#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/LabelTables.h"
#include "cell/Tag.h"
#include "cell/TagInt.h"
#include "objects/Controls.h"
#include "options/ModifyOpt.h"
#include "scene/ButKinds.h"
#include "scene/Viewport.h"
#include "tools/CreateOptGroups.h"
#include "tools/HndLeg.h"
#include "tools/ScaleNurbs.h"

namespace {

// The position is the stored scale type, matching ScaleNurbs::k1D, k2D and k3D (0, 1, 2). The
// constructor's buttons and the panel's cycle share this table, so a reordering changes what both
// of them set.
constexpr const char* kModeTexts[] = {"1D", "2D", "3D"};
constexpr LabelTable kModeItems{kModeTexts, 3};

}  // namespace

ScaleNTool::ScaleNTool() : ModifySubToolNTool("ScaleTool") {
  VectorTool* vector = Vector();
  if (vector == nullptr) return;
  ButGroup<double>& row = vector->ToolButtonRow();
  const ModifyOpt* opt = GetModifyOpt();
  Tag* type = opt != nullptr ? opt->MemberTag(ModifyOpt::kScaleType) : nullptr;
  for (std::int32_t i = 0; i < 3; ++i) {
    auto* b = new ChoiceBut<double>(kModeTexts[i], i, 0, i);
    // Linked to the same option tag that the panel's "Mode" writes, so button and panel show one
    // value.
    if (type != nullptr) b->option = BTagLink(*type->GetMaster());
    row.AddButton(b);
  }
  auto* dim = new BoolBut<double>("Dim", 3, 0);
  if (opt != nullptr)
    if (Tag* t = opt->MemberTag(ModifyOpt::kScaleShowDist)) dim->option = BTagLink(*t->GetMaster());
  row.AddButton(dim);
  UseScaleMode();
}

ScaleNTool::~ScaleNTool() = default;

void ScaleNTool::UseScaleMode() {
  VectorTool* vector = Vector();
  if (vector == nullptr) return;
  // The mode is written before the hook runs, so OptionsChanged already sees the scale mode.
  static_cast<EnumICell*>(vector->MemberTagAt(VectorTool::kMode)->EditValue())
      ->Set(VectorTool::kScaleVector);
  vector->OptionsChanged();
}

void ScaleNTool::ResetDefaults() {
  ModifySubToolNTool::ResetDefaults();
  // The sub-tool's own reset puts it in its move mode.
  UseScaleMode();
}

bool ScaleNTool::ScaleFrame(CSys<double>& frame) const {
  const VectorTool* vector = Vector();
  return vector != nullptr && vector->HasContent() && vector->GetFrame(frame);
}

void ScaleNTool::Draw(Vpt<double>& vpt, std::int32_t context) {
  ModifyNTool::Draw(vpt, context);
  VectorTool* vector = Vector();
  // The guides need a Viewport; on another kind of Vpt only the base drawing appears.
  if (auto* view = dynamic_cast<Viewport*>(&vpt); view != nullptr && vector != nullptr)
    vector->DrawDims(*view, ModifyInt(ModifyOpt::kScaleShowDist) != 0);
}

void ScaleNTool::AddDescription(Controls& c) {
  const double most = std::numeric_limits<double>::max();
  AddUcsSnapOptions(c);
  c.AddGroup(kToolGroup, 0, "Tool", 1);
  c.AddCycle(kModeId, kToolGroup, "Mode", kModeItems, false);
  c.AddReal(kFactorId, kToolGroup, "Factor", kUnitPercent, 0, 0.0, most);
  c.AddReal(kDistanceId, kToolGroup, "Distance", kUnitLength, 0, 0.0, most);
  c.AddBool(kShowDistanceId, kToolGroup, "Show Distance", false);
}

bool ScaleNTool::GetEnabling(std::int32_t id) const {
  bool enabled = true;
  if (GetUcsSnapEnabling(id, enabled)) return enabled;
  const VectorTool* vector = Vector();
  if (id == kFactorId) return vector != nullptr && vector->HasContent();
  if (id == kDistanceId)
    return vector != nullptr && vector->Handle(VectorTool::kScalePoint) != nullptr;
  return ModifyNTool::GetEnabling(id);
}

bool ScaleNTool::GetParameter(Controls& c, std::int32_t id) {
  if (GetUcsSnapParameter(c, id)) return true;
  const VectorTool* vector = Vector();
  switch (id) {
    case kModeId:
      c.SetLong(id, ModifyInt(ModifyOpt::kScaleType));
      return true;
    case kFactorId:
      c.SetReal(id, vector != nullptr ? vector->GetScale() : 0.0);
      return true;
    case kDistanceId:
      // The length after scaling: a vector of length 4 with factor 1.5 shows 6. SetParameter
      // divides by the same length to get back from 6 to 1.5.
      c.SetReal(id, vector != nullptr ? vector->GetDist() * vector->GetScale() : 0.0);
      return true;
    case kShowDistanceId:
      c.SetLong(id, ModifyInt(ModifyOpt::kScaleShowDist));
      return true;
    default:
      return ModifyNTool::GetParameter(c, id);
  }
}

bool ScaleNTool::SetParameter(Controls& c, std::int32_t id) {
  if (SetUcsSnapParameter(*this, c, id)) return true;
  const ModifyOpt* opt = GetModifyOpt();
  VectorTool* vector = Vector();
  // Without a sub-tool this does nothing, yet the caller still reports the id as handled.
  auto setScale = [&](double s) {
    if (vector != nullptr)
      static_cast<DblCell*>(vector->MemberTagAt(VectorTool::kScale)->EditValue())->value = s;
  };
  switch (id) {
    case kModeId:
      if (Tag* t = opt != nullptr ? opt->MemberTag(ModifyOpt::kScaleType) : nullptr)
        static_cast<EnumICell*>(t->EditValue())->Set(c.GetLong(id));
      return true;
    case kFactorId:
      setScale(c.GetReal(id));
      return true;
    case kDistanceId: {
      // The sub-tool's own rule for a typed scale distance: no length, no
      // factor.
      const double dist = vector != nullptr ? vector->GetDist() : 0.0;
      const double s = dist != 0 ? c.GetReal(id) / dist : 0.0;
      // The finite test also catches a quotient that overflows, such as 1e300 over a length of
      // 1e-10.
      if (dist != 0 && std::isfinite(s)) setScale(s);
      return true;
    }
    case kShowDistanceId:
      if (Tag* t = opt != nullptr ? opt->MemberTag(ModifyOpt::kScaleShowDist) : nullptr)
        EditTagInt(*t, c.GetLong(id));
      return true;
    default:
      return ModifyNTool::SetParameter(c, id);
  }
}

CSys<double>* ScaleNTool::TransformFrame(std::int32_t target, std::int32_t /*copy*/) {
  CSys<double> frame;
  CSys<double> f;
  if (!ScaleFrame(frame) || !ActivationFrame(target, f)) return nullptr;
  const std::int32_t type = ModifyInt(ModifyOpt::kScaleType);
  // Only this type swaps in the base handle's position; without that handle the frame's own origin
  // stands.
  if (type == ScaleNurbs::k1D) {
    // Along the first axis about the base handle.
    if (const HndLeg* base = Vector()->Handle(VectorTool::kBase)) frame.origin = base->position;
  }
  // ScaleFrame succeeded above, which proves Vector() is not null; the unchecked uses here rely on
  // that.
  f.origin = ScaleNurbs::ScalePoint(f.origin, frame, type, Vector()->GetScale());
  return new CSys<double>(f);
}

ModifyNurbs* ScaleNTool::CreateTransformOp(Nurbs& model, const Cell* selection,
                                           const CSys<double>& frame) {
  CSys<double> scale;
  if (!ScaleFrame(scale)) return nullptr;
  // Two frames go in: the target's own frame, for converting its points to world and back, and the
  // scale frame, which sets base and axes.
  return new ScaleNurbs(model, selection, frame, scale, ModifyInt(ModifyOpt::kScaleType),
                        Vector()->GetScale());
}
