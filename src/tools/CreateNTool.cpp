/*
 * Commits what a drawing tool has drawn into the NURBS model of a target object. Activate and
 * Apply first have ResolveTarget settle which object receives the shape, creating one if
 * necessary. Apply then gets the shape from Commit, combines it with the target's focus model
 * through ApplyBoolean and writes a copy of the result back. targetCreated and recogElems carry
 * state between these calls, for re-centring, for the boolean and for the highlight in Draw. The
 * options are shared through the link in createOptTag, so a missing link, scene or target has to
 * be expected.
 */
#include "tools/CreateNTool.h"

#include <limits>

#include "arch/PresetLib.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/FocusMessages.h"
#include "cell/IntCell.h"
#include "cell/SceneMessages.h"
#include "cell/TagInt.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "model/CacheParam.h"
#include "model/CloneWrapNurbs.h"
#include "model/EditNurbs.h"
#include "objects/Controls.h"
#include "objects/NObj.h"
#include "ops/ApplyBoolean.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/OptionEnums.h"
#include "options/RoofNurbsOpt.h"
#include "options/RoofSlopeOpt.h"
#include "options/SnapOpt.h"
#include "options/WallsToolOpt.h"
#include "options/WidthDistCell.h"
#include "scene/BScene.h"
#include "scene/ButKinds.h"
#include "tools/CreateOptGroups.h"
#include "tools/CsTool.h"
#include "tools/ExTag.h"

namespace {

// Host parameter ids of the plain NURBS object the commit writes first.
constexpr std::int32_t kOutputGeometryId = 1002;
constexpr std::int32_t kNurbsDetailId = 1003;
// Axis views have indices 0 to 5.
constexpr std::int32_t kAxisViews = 6;
// The recognised elements' highlight: dashed in 4-pixel pieces, colour 10.
constexpr unsigned kRecogDash = 4;
constexpr int kRecogStyle = 0;
constexpr int kRecogColour = 10;

std::int32_t CreateMode(const CreateNToolOpt& opt) {
  return opt.IntValue(CreateNToolOpt::kCreateMode);
}

// A member that the options do not have is passed over silently.
void SetOptInt(CreateNToolOpt& opt, std::int32_t member, std::int32_t v) {
  if (Tag* t = opt.MemberTag(member)) EditTagInt(*t, v);
}

// The identity frame of the axis views.
CSys<double> IdentityFrame() {
  return CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
}

}  // namespace

Tag* StoreTag(std::int32_t member) {
  Opt* store = OptHolder().Get();
  return store != nullptr ? store->MemberTag(member) : nullptr;
}

// Answers 0 for a missing member and for a cell of another type alike, so a caller can't tell
// these from a stored 0.
double MemberReal(const BTag* member) {
  const auto* cell = member != nullptr ? dynamic_cast<const DblCell*>(member->GetValue()) : nullptr;
  return cell != nullptr ? cell->value : 0.0;
}

// Three misses give the same null: no store, no such member, or a member without a value.
Cell* StoreMemberValue(std::int32_t member) {
  Tag* t = StoreTag(member);
  return t != nullptr ? t->GetValue() : nullptr;
}

// A parametric object is not usable itself; ResolveTarget puts a child of it in its place.
bool IsUsableTarget(const Wrap<double>* wrap) {
  return wrap != nullptr && wrap->IsAlive() &&
         (wrap->kind == Wrap<double>::kHostPolygon || wrap->kind == Wrap<double>::kHostSpline ||
          wrap->kind == Wrap<double>::kPlainNurbs);
}

WrapLink ResolveRootWrap(const WrapLink& wrap) {
  WrapLink at = wrap;
  // A parent chain is a tree: it ends, but guard against a looping host.
  for (int depth = 0; depth < 100000 && at.Get() != nullptr; ++depth) {
    // Taken afresh on each round, so that at keeps the last wrap that exists. A wrap without a
    // parent, or an empty link, comes back unchanged.
    WrapLink up;
    if (!at.Get()->GetParentWrap(up) || up.Get() == nullptr) break;
    at = up;
  }
  return at;
}

bool EditToolButtonCommand(Choice& tool, std::int32_t id) {
  constexpr std::int32_t kClearProjId = 1068;
  if (id != kClearProjId) return false;
  // Without a scene nothing is cleared, yet the command still counts as handled.
  if (auto* scene = dynamic_cast<BScene*>(tool.GetScene()))
    scene->focus.ProcessObj(&Focus_ClrProjPnts::Instance());
  return true;
}

std::int32_t EditToolKeyCommand(Choice& tool, std::int32_t key) {
  if (key != CreateNTool::kAddProjPntKey) return 0;
  if (auto* scene = dynamic_cast<BScene*>(tool.GetScene()))
    scene->focus.ProcessObj(&Focus_AddProjPnt::Instance());
  return 1;
}

// The key counts as used only when there was drawn content to drop; otherwise it is reported as
// not handled.
bool DropDrawnOnDeleteKey(Tool<double>* sub, std::int32_t key) {
  if (key != kDeleteKeyCommand || sub == nullptr || !sub->HasContent()) return false;
  sub->Deactivate();
  return true;
}

CreateNTool::CreateNTool() {
  // Skipped when members already exist, so the option link is not added a second time.
  if (GetMemberCount() == 0) BuildMembers();
  Tag* source = StoreTag(Opt::kCreateOpt);
  if (createOptTag == nullptr || source == nullptr) return;
  // An existing link is released before the tag is tied to the store's current option.
  if (createOptTag->GetTarget() != nullptr) UnlinkCreateOpt();
  createOptTag->LinkTarget(*source);
}

CreateNTool::~CreateNTool() {
  UnlinkCreateOpt();
}

void CreateNTool::BuildMembers() {
  createOptTag = ExTag::Add(*this, "CreateOpt", nullptr);
}

void CreateNTool::UnlinkCreateOpt() {
  if (createOptTag == nullptr) return;
  createOptTag->Unlink();
}

// Null when the link is missing, has no value, or holds a value of another class.
const CreateNToolOpt* CreateNTool::GetCreateOpt() const {
  const Cell* v = createOptTag != nullptr ? createOptTag->GetValue() : nullptr;
  return KindCast<CreateNToolOpt>(v, CreateNToolOpt::kClassId);
}

// Goes through GetValue rather than EditValue, so merely fetching the options does not mark them
// changed; single settings are edited through their own tags.
CreateNToolOpt* CreateNTool::GetCreateOptForEdit() {
  Cell* v = createOptTag != nullptr ? createOptTag->GetValue() : nullptr;
  return KindCast<CreateNToolOpt>(v, CreateNToolOpt::kClassId);
}

BScene* CreateNTool::GetBScene() const {
  return dynamic_cast<BScene*>(GetScene());
}

// The class id is tested before the static_cast, so a sub-tool of another kind gives null instead
// of a wrong pointer.
const CsTool* CreateNTool::GetCsTool() const {
  if (!HasTool()) return nullptr;
  const Tool<double>* t = GetTool();
  return t != nullptr && ClassRegistry::IsKindOf(t->ClassId(), CsTool::kClassId)
             ? static_cast<const CsTool*>(t)
             : nullptr;
}

CsTool* CreateNTool::GetCsToolForEdit() {
  if (!HasTool()) return nullptr;
  Tool<double>* t = GetToolForEdit();
  return t != nullptr && ClassRegistry::IsKindOf(t->ClassId(), CsTool::kClassId)
             ? static_cast<CsTool*>(t)
             : nullptr;
}

// ResolveTarget reads this to decide whether a flat object has to leave its flat mode. Any depth
// type other than 1 answers false, whatever the depth.
bool CreateNTool::DepthFlag() const {
  const CsTool* sub = GetCsTool();
  // A NaN depth counts as non-zero.
  return sub != nullptr && sub->GetDepthType() == 1 && !(sub->GetDepth() == 0.0);
}

// The object may be null or no longer alive, hence the IsUsableTarget tests before it is written
// to.
Wrap<double>* CreateNTool::TargetWrap() const {
  const CreateNToolOpt* opt = GetCreateOpt();
  return opt != nullptr ? opt->target.Get() : nullptr;
}

// The scene's state wins over the stored mode, and windows are asked about before 2D shapes. Each
// write happens only when the mode really has to change, so a fitting option is not edited for
// nothing.
void CreateNTool::AdjustCreateMode(CreateNToolOpt& opt, BScene& scene) {
  const std::int32_t mode = CreateMode(opt);
  if (scene.Query(Scene_IsCreatingWindows::kClassId)) {
    if (mode != CreateNToolOpt::kModeLines && mode != CreateNToolOpt::kModeFrame)
      SetOptInt(opt, CreateNToolOpt::kCreateMode, CreateNToolOpt::kModeLines);
  } else if (scene.Query(Scene_IsCreatingShape2d::kClassId)) {
    if (mode != CreateNToolOpt::kModeCur)
      SetOptInt(opt, CreateNToolOpt::kCreateMode, CreateNToolOpt::kModeCur);
  } else if (mode < 0 || mode > CreateNToolOpt::kModeStairs) {
    SetOptInt(opt, CreateNToolOpt::kCreateMode, CreateNToolOpt::kModeCur);
  }
}

void CreateNTool::ResolveTarget(CreateNToolOpt& opt, BScene& scene, Opt& store, bool depth,
                                bool& created) {
  WrapLink active = scene.GetActiveWrap();
  // Two nulls do not count as the same, so having neither an active object nor a target still
  // leads on to creating one.
  const bool same = active.Get() != nullptr && active.Get() == opt.target.Get();
  if (!same) {
    opt.target = active;
    // Both links belong to the previous target and must not survive the switch; owner is filled
    // again below where a parent is found.
    opt.paramTarget = WrapLink();
    opt.owner = WrapLink();
    Wrap<double>* t = opt.target.Get();
    if (IsUsableTarget(t)) {
      WrapLink parent;
      if (t->GetParentWrap(parent)) opt.owner = parent;
    } else if (t != nullptr && t->IsAlive() && t->kind == Wrap<double>::kParametric) {
      AdjustCreateMode(opt, scene);
      // Saved before target is overwritten two lines on: the parametric object becomes the owner
      // and its new child the target.
      opt.owner = opt.target;
      NObj* param = t->GetNObjForEdit();
      opt.target = param != nullptr ? param->NewChildWrap() : WrapLink();
      if (opt.target.Get() != nullptr) created = true;
    }
    // created keeps its value from earlier calls until Activate or Deactivate resets it, so an
    // object already made in this activation prevents another from being made here.
    if (!created && opt.target.Get() == nullptr) {
      const BUcs& ucs = scene.focus.ucs;
      const std::int32_t view = ucs.GetViewIndex();
      const bool axisView = view >= 0 && view < kAxisViews;
      CSys<double> frame = IdentityFrame();
      if (!axisView) {
        const CSys<double> plane = ucs.GetCSys();
        // The plane's z axis goes into the frame's y place and its y axis into the z place, so the
        // plane's normal becomes the object's y axis. The axis views keep the identity frame and
        // are told apart by the port axis instead.
        frame = CSys<double>(plane.xAxis, plane.zAxis, plane.yAxis, plane.origin);
      }
      opt.target = scene.CreateObject(NObj::kClassId, "Nurbs", frame, opt.owner.Get(), true);
      // An empty handle (the host could not make the object) leaves no
      // target: nothing to write the axis into.
      if (Wrap<double>* w = opt.target.Get()) {
        if (NObj* obj = w->GetNObjForEdit())
          obj->SetInt(NObj::kPortAxis, axisView ? view : kFreePortAxis);
        created = true;
      }
    }
  }
  // Fetched again because the branch above may have replaced the target. What follows adjusts
  // settings that only a plain NURBS object has.
  Wrap<double>* t = opt.target.Get();
  if (t == nullptr || !t->IsAlive() || t->kind != Wrap<double>::kPlainNurbs) return;
  NObj* obj = t->GetNObjForEdit();
  if (obj == nullptr) return;
  Tag* storeDiv = store.MemberTag(Opt::kNurbsDiv);
  Tag* objDiv = obj->MemberTag(NObj::kNurbsDiv);
  if (storeDiv != nullptr && objDiv != nullptr && storeDiv->GetValue() != nullptr &&
      objDiv->GetValue() != nullptr && !storeDiv->GetValue()->IsEqual(*objDiv->GetValue())) {
    // The changed flag decides which side wins. With 8 in the store and 12 in the object, a
    // changed store writes 8 into the object, while an unchanged store takes over 12.
    if (storeDiv->IsChanged())
      obj->SetInt(NObj::kNurbsDiv, GetTagInt(*storeDiv));
    else
      EditTagInt(*storeDiv, obj->GetInt(NObj::kNurbsDiv));
  }
  const bool flat = (obj->GetInt(NObj::kPortAxisFlat) & 1) != 0;
  // A shape with depth does not fit a flat object, so the flat mode is switched off first.
  if (flat && depth) obj->SetWorkplaneMode(0);
  const std::int32_t mode = CreateMode(opt);
  if (mode == CreateNToolOpt::kModeLines || mode == CreateNToolOpt::kModeFrame) {
    // Read again, since the step above may just have cleared the flag.
    const bool is2d = (obj->GetInt(NObj::kPortAxisFlat) & 1) != 0;
    // Lines go with a flat object and Frame with one that is not. If the object refuses to switch,
    // the mode gives way: a flat object in Frame mode that rejects 0 turns the mode to Lines.
    if (is2d != (mode == CreateNToolOpt::kModeLines) && !obj->SetWorkplaneMode(is2d ? 0 : 1))
      SetOptInt(opt, CreateNToolOpt::kCreateMode,
                is2d ? CreateNToolOpt::kModeLines : CreateNToolOpt::kModeFrame);
  }
}

// Handles one class itself and leaves the rest to the base. The answer is true only if the
// sub-tool is a CsTool whose orientation member is linked to something.
bool CreateNTool::Query(std::uint64_t classId) const {
  if (classId != CreateNTool_IsOrientHV::kClassId) return Choice::Query(classId);
  const CsTool* sub = GetCsTool();
  if (sub == nullptr) return false;
  const auto* orient = dynamic_cast<const ExTag*>(sub->GetMember(CsTool::kOrientHV));
  return orient != nullptr && orient->GetTarget() != nullptr;
}

void CreateNTool::ClearChangedRec() {
  Apply();
}

void CreateNTool::Apply() {
  BScene* scene = GetBScene();
  CreateNToolOpt* opt = GetCreateOptForEdit();
  Opt* store = OptHolder().Get();
  // Runs before the IsChanged test, because the scene's active object may have been switched since
  // the last call.
  if (scene != nullptr && opt != nullptr && store != nullptr)
    ResolveTarget(*opt, *scene, *store, DepthFlag(), targetCreated);
  if (!IsChanged()) return;
  ResetTool();
  // Named with its base class on purpose: the override in this class calls Apply and would
  // recurse.
  Choice::ClearChangedRec();
  // Old results go before any early return, so that Draw does not show the annotations of an
  // earlier commit.
  createdOp.Clear();
  createdNurbs.Clear();
  Wrap<double>* target = TargetWrap();
  if (!IsUsableTarget(target)) return;
  Nurbs* focusModel = target->GetFocusNurbs();
  SObject<CacheParam> param(Commit(createdNurbs, focusModel));
  const Nurbs* made = createdNurbs.Get();
  // A shape of points alone still counts; only one with neither elements nor points ends here.
  if (made == nullptr || (made->elements.GetCount() == 0 && made->points.GetCount() == 0)) return;
  CacheParam* targetParams = ApplyBoolean(createdOp, *createdNurbs.Get(), param.Get(), focusModel);
  const bool plain = target->IsAlive() && target->kind == Wrap<double>::kPlainNurbs;
  // The target receives its own copy, while createdOp keeps the result for Draw.
  Nurbs* whole = createdOp.Get() != nullptr ? CloneWrapNurbs(*createdOp.Get()) : nullptr;
  if (whole != nullptr) {
    if (plain) {
      Tag* div = store != nullptr ? store->MemberTag(Opt::kNurbsDiv) : nullptr;
      // Without a store setting the detail falls back to 8.
      target->SetIntParameter(kNurbsDetailId, div != nullptr ? GetTagInt(*div) : 8);
      target->SetIntParameter(
          kOutputGeometryId,
          opt != nullptr && CreateMode(*opt) == CreateNToolOpt::kModeSur ? 1 : 0);
    }
    // The wrap takes the model and the parameters.
    target->SetNurbs(whole, nullptr, targetParams, true);
    // The target owns them now, so the delete at the end does nothing. If there was no model to
    // hand over, that delete frees them.
    targetParams = nullptr;
  }
  // Looked up after the parameters have been written to the target. ParamObjectCommand later sends
  // its buttons to the object found here; without a parameter the search runs with kind 0.
  if (plain && opt != nullptr)
    if (NObj* obj = target->GetNObjForEdit())
      opt->paramTarget =
          NObj::FindParamWrap(*obj, param.Get() != nullptr ? param.Get()->GetKind() : 0);
  delete targetParams;
}

CacheParam* CreateNTool::ApplyBoolean(SObject<EditNurbs>& holder, Nurbs& shape,
                                      const CacheParam* tags, Nurbs* focusModel) {
  holder.Clear();
  BoolEntryValues values;
  const CreateNToolOpt* opt = GetCreateOpt();
  BScene* scene = GetBScene();
  values.polygonTarget = scene != nullptr && scene->IsActivePolygon();
  if (opt != nullptr) {
    values.createMode = CreateMode(*opt);
    values.curBoolMode = opt->IntValue(CreateNToolOpt::kCurBoolMode);
    values.surBoolMode = opt->IntValue(CreateNToolOpt::kSurBoolMode);
  }
  if (const CsTool* sub = GetCsTool()) {
    values.depthType = sub->GetDepthType();
    values.depth = sub->GetDepth();
    CSys<double> draw;
    // The frame is handed on only if the sub-tool really has one; otherwise values.drawFrame keeps
    // its initial state.
    if (sub->GetFrame(draw)) values.drawFrame = draw;
  }
  if (Wrap<double>* target = TargetWrap()) values.targetFrame = target->GetCSys();
  // Passed by address, not copied: these are the element indices that Activate collected.
  values.recognized = &recogElems;
  // The leading :: reaches the free function; the plain name would find this method instead.
  return ::ApplyBoolean(holder, shape, tags, focusModel, values);
}

bool CreateNTool::BeginCommit(SObject<Nurbs>& holder, CommitFrames& out) {
  Wrap<double>* target = TargetWrap();
  if (!IsUsableTarget(target)) return false;
  BScene* scene = GetBScene();
  out.target = target;
  out.polygonTarget = scene != nullptr && scene->IsActivePolygon();
  // The fallback for when there is no CsTool or it can give no frame.
  out.drawFrame = IdentityFrame();
  if (const CsTool* sub = GetCsTool()) {
    CSys<double> draw;
    if (sub->GetFrame(draw)) out.drawFrame = draw;
  }
  out.targetFrame = target->GetCSys();
  const CreateNToolOpt* opt = GetCreateOpt();
  // Only a plain object created during this activation moves to the drawing frame; an older target
  // keeps its own. This has to be settled before IntoFrame derives the mapping from targetFrame.
  if (targetCreated && opt != nullptr && opt->IntValue(CreateNToolOpt::kReCenter) != 0 &&
      target->kind == Wrap<double>::kPlainNurbs) {
    out.targetFrame = out.drawFrame;
    target->SetCSys(out.targetFrame, false);
  }
  // The one frame rule: a singular target frame takes nothing.
  if (!IntoFrame(out.targetFrame, out.intoTarget)) return false;
  // Set only once every test has passed, so a false answer leaves the holder alone, although out
  // may already be partly filled.
  holder.Set(new Nurbs);
  return true;
}

std::int32_t CreateNTool::Activate() {
  // Cleared before ResolveTarget, which sets it again if it has to create an object.
  targetCreated = false;
  recogElems.Clear();
  BScene* scene = GetBScene();
  if (scene == nullptr) return 0;
  CreateNToolOpt* opt = GetCreateOptForEdit();
  Opt* store = OptHolder().Get();
  if (opt != nullptr && store != nullptr)
    ResolveTarget(*opt, *scene, *store, DepthFlag(), targetCreated);
  std::int32_t answer = 0;
  if (opt != nullptr && opt->IntValue(CreateNToolOpt::kRecognize) != 0 && HasTool()) {
    Tool<double>* sub = GetToolForEdit();
    const SSlave<BasePattern<double>>& pattern = scene->focus.activePattern;
    // The indices are recorded only if the sub-tool accepts the active pattern as its own shape; a
    // refusal leaves the list empty and the answer 0.
    if (sub != nullptr && sub->Activate(pattern)) {
      if (const BasePattern<double>* p = pattern.Get())
        for (std::int32_t i = 0; i < p->elements.GetCount(); ++i) recogElems.Add(p->elements[i]);
      answer = 1;
    }
  }
  // Read only after ResolveTarget, which may have put another object in place.
  Wrap<double>* target = TargetWrap();
  if (IsUsableTarget(target)) target->MakeFocusBuff();
  return answer;
}

void CreateNTool::Deactivate() {
  targetCreated = false;
  Wrap<double>* target = TargetWrap();
  if (IsUsableTarget(target)) target->ClearBuffers();
  // Comes before the HasTool return, so the options are saved even when there is no sub-tool.
  SaveOptionsTree(OptHolder());
  if (!HasTool()) return;
  if (Tool<double>* sub = GetToolForEdit()) sub->Deactivate();
}

bool CreateNTool::NeedsRebuild() const {
  BScene* scene = GetBScene();
  if (scene == nullptr) return false;
  // Compares identities, so no active object and no target count as equal and need no rebuild.
  return scene->GetActiveWrap().Get() != TargetWrap();
}

// The target itself passes. Another object is refused only if the top of its parent chain is the
// target, which keeps out the target's own descendants.
bool CreateNTool::CheckWrap(const WrapLink& wrap) const {
  const Wrap<double>* w = wrap.Get();
  if (w == nullptr) return false;
  const Wrap<double>* target = TargetWrap();
  if (w == target) return true;
  return ResolveRootWrap(wrap).Get() != target;
}

void CreateNTool::Draw(Vpt<double>& vpt, std::int32_t context) {
  Choice::Draw(vpt, context);
  if (EditNurbs* op = createdOp.Get()) op->DrawAnnotations(vpt);
  Wrap<double>* target = TargetWrap();
  if (recogElems.GetCount() == 0 || target == nullptr) return;
  // Declared outside the call so that the link lasts as long as the model is used below.
  NurbsLink link;
  const Nurbs* model = target->GetWorldNurbs(link).Get();
  if (model == nullptr) return;
  for (std::int32_t k = 0; k < recogElems.GetCount(); ++k) {
    const std::int32_t i = recogElems[k];
    // The indices date from activation and the model may have changed since, so those that no
    // longer fit are skipped.
    if (i < 0 || i >= model->elements.GetCount()) continue;
    const Element* e = model->elements[i];
    if (e == nullptr) continue;
    for (std::int32_t loop = 0; loop < e->LoopCount(); ++loop)
      for (std::int32_t edge = 0; edge < e->EdgeCount(loop); ++edge)
        if (const Seg3<double>* s = e->GetEdgeSeg(EdgTopo{i, loop, edge}))
          s->DrawStyled(vpt, kRecogDash, kRecogStyle, kRecogColour, nullptr, nullptr);
  }
}

bool CreateNTool::GetParameter(Controls& controls, std::int32_t id) {
  if (id == kLibRowsId) return Choice::GetParameter(controls, id);
  return GetPrimitiveParameter(*this, controls, id);
}

bool CreateNTool::SetParameter(Controls& controls, std::int32_t id) {
  if (id == kLibRowsId) return Choice::SetParameter(controls, id);
  return SetPrimitiveParameter(*this, controls, id);
}

std::int32_t CreateNTool::KeyCommand(std::int32_t key) {
  return EditToolKeyCommand(*this, key);
}

bool CreateNTool::ButtonCommand(std::int32_t id) {
  if (CsTool* sub = GetCsToolForEdit(); sub != nullptr && id == kFlipId) {
    BTag* side = sub->GetMember(CsTool::kThickSide);
    const auto* ex = dynamic_cast<const ExTag*>(side);
    if (ex != nullptr && ex->GetTarget() != nullptr) {
      const std::int32_t v = GetTagInt(*side);
      // Swaps 0 and 1 and turns any other value into 2. There is no return here: the same id goes
      // on to the handlers below.
      EditTagInt(*side, v == 0 ? 1 : (v == 1 ? 0 : 2));
    }
  }
  if (Query(Scene_IsCreatingParamObj::kClassId)) {
    const CreateNToolOpt* opt = GetCreateOpt();
    // Missing options give -1, which matches no mode and so ends in the default case.
    switch (opt != nullptr ? CreateMode(*opt) : -1) {
      case CreateNToolOpt::kModeWall:
        // The command counts as handled even when the store lacks this block or its width, and the
        // roof case works the same way.
        if (auto* walls = StoreBlock<WallsToolOpt>(Opt::kToolWalls))
          if (auto* width = walls->MemberValue<WidthDistCell>(WallsToolOpt::kWidth))
            Lib<WidthDistCell>::Get().Command(*this, id, *width);
        return true;
      case CreateNToolOpt::kModeFloor:
        ParamObjectCommand(ClassIdOf("FloorNObj"), id);
        return true;
      case CreateNToolOpt::kModeRoof:
        if (auto* roof = StoreBlock<RoofNurbsOpt>(Opt::kToolRoof))
          if (auto* slope = roof->MemberValue<RoofSlopeOpt>(RoofNurbsOpt::kSlope))
            Lib<RoofSlopeOpt>::Get().Command(*this, id, *slope);
        return true;
      case CreateNToolOpt::kModeStairs:
        ParamObjectCommand(ClassIdOf("StairsNObj"), id);
        return true;
      default:
        return EditToolButtonCommand(*this, id);
    }
  }
  if (Query(Scene_IsCreatingWindows::kClassId)) {
    ParamObjectCommand(ClassIdOf("WindowsNObj"), id);
    return true;
  }
  return EditToolButtonCommand(*this, id);
}

void CreateNTool::ParamObjectCommand(std::uint64_t classId, std::int32_t id) {
  CreateNToolOpt* opt = GetCreateOptForEdit();
  Wrap<double>* w = opt != nullptr ? opt->paramTarget.Get() : nullptr;
  // paramTarget is set by Apply and may since have died or be empty; only a living parametric
  // object takes the command.
  if (w == nullptr || !w->IsAlive() || w->kind != Wrap<double>::kParametric) return;
  if (NObj* obj = w->GetNObjOfClassForEdit(classId)) obj->ButtonCommand(id);
}

void CreateNTool::AddObjectOptions(Controls& c, bool pointTool) const {
  c.AddGroup(kObjectGroup, 0, "Object", 1);
  c.AddBool(kReCenterId, kObjectGroup, "Re-center newly created object", false);
  c.AddBool(kRecognizeId, kObjectGroup, "Recognize Primitive", false);
  // A point tool gets just the two switches above; the boolean and tree options do not apply to
  // it.
  if (pointTool) return;
  c.AddSeparator(kObjectSep1, kObjectGroup);
  // Both lists carry the same label but have separate ids and options, one for curves and one for
  // surfaces.
  c.AddCycleList(kCurBoolId, kObjectGroup, "Nurbs Boolean", ec_CurBoolMode::ItemTexts(), false);
  c.AddCycleList(kSurBoolId, kObjectGroup, "Nurbs Boolean", ec_SurBoolMode::ItemTexts(), false);
  AddCreateButtonsOption(c);
  c.AddSeparator(kObjectSep3, kObjectGroup);
  c.AddBool(kShowBBTreeId, kObjectGroup, "Show BB Tree", false);
  const CreateNToolOpt* opt = GetCreateOpt();
  // The level is offered only while the tree itself is switched on.
  if (opt != nullptr && opt->IntValue(CreateNToolOpt::kShowBBTree) != 0)
    c.AddLong(kBBTreeLevelId, kObjectGroup, "BB Tree Level", 0, 1000, 1, false);
}

void CreateNTool::AddCreateButtonsOption(Controls& c) {
  c.AddSeparator(kObjectSep2, kObjectGroup);
  c.AddBool(kCreateButtonsId, kObjectGroup, "Show Create Buttons", false);
}

Tag* CreateNTool::ObjectTag(std::int32_t id) {
  CreateNToolOpt* opt = GetCreateOptForEdit();
  // This switch lives in the store rather than in the create options, so it is answered before the
  // null test and works without them.
  if (id == kCreateButtonsId) return StoreTag(Opt::kCreateButtons);
  if (opt == nullptr) return nullptr;
  switch (id) {
    case kReCenterId:
      return opt->MemberTag(CreateNToolOpt::kReCenter);
    case kRecognizeId:
      return opt->MemberTag(CreateNToolOpt::kRecognize);
    case kCurBoolId:
      return opt->MemberTag(CreateNToolOpt::kCurBoolMode);
    case kSurBoolId:
      return opt->MemberTag(CreateNToolOpt::kSurBoolMode);
    case kShowBBTreeId:
      return opt->MemberTag(CreateNToolOpt::kShowBBTree);
    case kBBTreeLevelId:
      return opt->MemberTag(CreateNToolOpt::kBBTreeLevel);
    default:
      return nullptr;
  }
}

// False means that the id is not one of the object options or that its tag is missing; the control
// is then left untouched.
bool CreateNTool::GetObjectParameter(Controls& c, std::int32_t id) {
  Tag* t = ObjectTag(id);
  if (t == nullptr) return false;
  c.SetLong(id, GetTagInt(*t));
  return true;
}

bool CreateNTool::SetObjectParameter(Controls& c, std::int32_t id) {
  Tag* t = ObjectTag(id);
  if (t == nullptr) return false;
  const std::int32_t v = c.GetLong(id);
  if (id == kCurBoolId || id == kSurBoolId) {
    // Checked on the read value: the edit access marks the option changed.
    if (KindCast<EnumICell>(t->GetValue(), EnumICell::kClassId) != nullptr)
      static_cast<EnumICell*>(t->EditValue())->Set(v);
    // Handled even if the tag holds no enum cell, in which case nothing is written.
    return true;
  }
  EditTagInt(*t, v);
  // These two affect how the target is set up, so the tool itself is marked as changed and the
  // next Apply gets past its IsChanged test.
  if (id == kReCenterId || id == kRecognizeId) SetChanged();
  return true;
}

bool CreateNTool::GetObjectEnabling(std::int32_t id, bool& enabled) const {
  // Relies on the option ids forming one unbroken run from kObjectGroup to kBBTreeLevelId; an id
  // outside it leaves enabled unwritten.
  if (id < kObjectGroup || id > kBBTreeLevelId) return false;
  enabled = true;
  if (id != kReCenterId) return true;
  // Re-centring is offered only for an object that the tool has just created, matching the test in
  // BeginCommit.
  if (!targetCreated) {
    enabled = false;
    return true;
  }
  Wrap<double>* target = TargetWrap();
  if (!IsUsableTarget(target)) return true;
  const NObj* obj = target->GetNObj();
  // A created object that is fixed to its parent can't be re-centred; one whose NObj can't be had
  // leaves the option enabled.
  enabled = obj == nullptr || obj->GetInt(NObj::kParentFix) == 0;
  return true;
}

void CreateNTool::AddDepthButtons(CreateNTool& tool) {
  CsTool* sub = tool.GetCsToolForEdit();
  Tag* depth = sub != nullptr ? sub->MemberTagAt(CsTool::kDepth) : nullptr;
  if (depth == nullptr) return;
  SnapOpt* snap = StoreBlock<SnapOpt>(Opt::kSnap);
  // Without the snap options these three stay null and are passed to the value button as such.
  Tag* mode = snap != nullptr ? snap->MemberTag(SnapOpt::kGridMode) : nullptr;
  Tag* pixels = snap != nullptr ? snap->MemberTag(SnapOpt::kGridAutoPix) : nullptr;
  Tag* fixed = snap != nullptr ? snap->MemberTag(SnapOpt::kGridFixDist) : nullptr;
  constexpr double kMaxDepth = std::numeric_limits<double>::max();
  ButGroup<double>& row = sub->ToolButtonRow();
  auto* value =
      new ValueBut<double, double>("", *depth, 0, 1, mode, pixels, fixed, -kMaxDepth, kMaxDepth);
  // The value starts at column 0 and takes two cells, which is why Flip sits at column 2 and Clr
  // at column 3.
  value->SetCellSize(2, 1);
  auto* flip = new FlipDistBut<double>("Flip", 2, 1);
  // Linked to the same depth value as the field, as is Clr, so all three buttons act on one
  // number.
  flip->option = BTagLink(*depth->GetMaster());
  auto* clear = new ResetValueBut<double, double>("Clr", 3, 1, 0.0);
  clear->option = BTagLink(*depth->GetMaster());
  // The casts give the list a single element type; three different pointer types would not
  // compile.
  for (But<double>* b : {static_cast<But<double>*>(value), static_cast<But<double>*>(flip),
                         static_cast<But<double>*>(clear)}) {
    // Shown only while the scene creates objects with depth.
    b->visibleQuery = SSlave<Cell>(*tool.GetMaster());
    b->visibleClassId = Scene_IsCreatingDepthObj::kClassId;
    row.AddButton(b);
  }
}
