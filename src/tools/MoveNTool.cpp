/*
 * A move tool driven by a vector with a base and a tip handle. MoveVector reads the world vector
 * from the handles, and the operation, the clones and the preview frame are all derived from it.
 * The first two need it in the target frame's coordinates, while TransformFrame adds it to a world
 * origin. The panel methods try their own ids, the shared snap options and the base class, so an
 * id is answered by the first that knows it.
 */
#include "tools/MoveNTool.h"

#include <limits>

#include "cell/DblCell.h"
#include "cell/Tag.h"
#include "objects/Controls.h"
#include "options/ModifyOpt.h"
#include "scene/ButKinds.h"
#include "scene/Viewport.h"
#include "tools/CreateOptGroups.h"
#include "tools/HndLeg.h"
#include "tools/ModifyNurbs.h"
#include "tools/ModifyToolOptions.h"
#include "tools/MoveNurbs.h"
#include "tools/VectorTool.h"

// The base constructor has already built the members, so the sub-tool and the options can be
// looked up here. Without either, the tool goes without these buttons.
MoveNTool::MoveNTool() : ModifySubToolNTool("MoveTool") {
  VectorTool* vector = SubTool();
  ModifyOpt* opt = EditModifyOpt();
  Tag* show = opt != nullptr ? opt->MemberTag(ModifyOpt::kMoveShowDist) : nullptr;
  if (vector == nullptr || show == nullptr) return;
  auto* b = new BoolBut<double>("Dim", 1, 0);
  // The button is tied to the option's own tag, the same member the Show Dimension box reads and
  // writes.
  b->option = BTagLink(*show->GetMaster());
  vector->ToolButtonRow().AddButton(b);
  AddCloneButtons(*this, vector->buttons);
}

// Tip minus base: (4, 0, 0) and (1, 0, 0) give (3, 0, 0). On false v is left as it was.
bool MoveNTool::MoveVector(Vec3<double>& v) const {
  const VectorTool* vector = SubTool();
  const HndLeg* base = vector != nullptr ? vector->Handle(VectorTool::kBase) : nullptr;
  const HndLeg* tip = vector != nullptr ? vector->Handle(VectorTool::kTip) : nullptr;
  if (base == nullptr || tip == nullptr) return false;
  v = tip->GetPos() - base->GetPos();
  return true;
}

ModifyNurbs* MoveNTool::CreateTransformOp(Nurbs& model, const Cell* selection,
                                          const CSys<double>& frame) {
  Vec3<double> v;
  if (!MoveVector(v)) return nullptr;
  return new MoveNurbs(model, selection, ModifyNurbs::LocalVector(v, frame));
}

Nurbs* MoveNTool::BuildClones(const Nurbs& model, const Cell* selection,
                              const CSys<double>& frame, std::int32_t count) {
  Vec3<double> v;
  if (!MoveVector(v)) return nullptr;
  return ModifyNurbs::BuildTranslatedClones(model, selection, frame, count, v);
}

CSys<double>* MoveNTool::TransformFrame(std::int32_t target, std::int32_t copy) {
  const VectorTool* vector = SubTool();
  Vec3<double> v;
  CSys<double> f0;
  // A vector of length 0 moves no object, clone or not.
  if (vector == nullptr || !MoveVector(v) || !(vector->GetDist() > 0) ||
      !ActivationFrame(target, f0))
    return nullptr;
  // Copy 0 is the object moved by v itself, and copy n lies at n + 1 times v: for v = (3, 0, 0)
  // copy 2 is shifted by 9.
  if (copy != 0) v = v * static_cast<double>(copy + 1);
  auto* f = new CSys<double>(f0);
  // Only the origin shifts; the axes stay those of the activation frame.
  f->origin = f0.origin + v;
  return f;
}

void MoveNTool::Draw(Vpt<double>& vpt, std::int32_t context) {
  ModifyNTool::Draw(vpt, context);
  VectorTool* vector = SubTool();
  // Dimensions need a Viewport; on another kind of vpt only the base drawing appears.
  if (auto* view = dynamic_cast<Viewport*>(&vpt); view != nullptr && vector != nullptr)
    vector->DrawDims(*view, ModifyInt(ModifyOpt::kMoveShowDist) != 0);
}

void MoveNTool::AddDescription(Controls& c) {
  AddUcsSnapOptions(c);
  c.AddGroup(kToolGroup, 0, "Tool", 1);
  const double most = std::numeric_limits<double>::max();
  c.AddReal(kDistanceId, kToolGroup, "Distance", kUnitLength, 0, -most, most);
  c.AddBool(kShowDistId, kToolGroup, "Show Dimension", false);
  AddCloneOptions(*this, c, kToolGroup);
}

bool MoveNTool::GetEnabling(std::int32_t id) const {
  bool enabled = true;
  if (GetUcsSnapEnabling(id, enabled)) return enabled;
  // The length can be edited only once the vector has content.
  if (id == kDistanceId) {
    const VectorTool* vector = SubTool();
    return vector != nullptr && vector->HasContent();
  }
  return ModifyNTool::GetEnabling(id);
}

bool MoveNTool::GetParameter(Controls& c, std::int32_t id) {
  switch (id) {
    case kDistanceId: {
      const VectorTool* vector = SubTool();
      c.SetReal(id, vector != nullptr ? vector->GetDist() : 0.0);
      return true;
    }
    case kShowDistId:
      c.SetLong(id, ModifyInt(ModifyOpt::kMoveShowDist));
      return true;
    default:
      break;
  }
  if (GetUcsSnapParameter(c, id)) return true;
  return ModifyNTool::GetParameter(c, id);
}

bool MoveNTool::SetParameter(Controls& c, std::int32_t id) {
  switch (id) {
    case kDistanceId:
      // The vector tool's own refresh places the tip at the new length.
      if (VectorTool* vector = SubTool()) {
        // The length is taken through EditValue, unlike the display option below, which is written
        // through a plain read to stay unmarked: a new length changes the result.
        BTag* dist = vector->GetMember(VectorTool::kDist);
        if (auto* d = dist != nullptr ? dynamic_cast<DblCell*>(dist->EditValue()) : nullptr)
          d->value = c.GetReal(id);
      }
      // The id counts as handled even when no length cell was found, so it does not go on to the
      // base class.
      return true;
    case kShowDistId:
      // Display only: nothing to rebuild.
      SetModifyIntQuiet(*this, ModifyOpt::kMoveShowDist, c.GetLong(id));
      return true;
    default:
      break;
  }
  if (SetUcsSnapParameter(*this, c, id)) return true;
  return ModifyNTool::SetParameter(c, id);
}
