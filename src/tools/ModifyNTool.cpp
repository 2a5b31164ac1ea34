/*
 * Applies the current transform of a sub-tool to the selected objects, starting each time from the
 * state taken at activation. Activate collects the targets and fills their focus buffers; after a
 * change ClearChangedRec runs RebuildResults, which handles the targets one by one. Object mode
 * places frames and keeps clone objects, while the other modes write moved points or a clone set
 * into the model. The applied clone mode carries over between rebuilds, so that a clone set built
 * earlier is taken out before plain moves go in. Counts and frames noted after each full pass let
 * SnapshotsStale tell outside changes from the tool's own.
 */
#include "tools/ModifyNTool.h"

#include <algorithm>
#include <utility>

#include "cell/BoolCell.h"
#include "cell/ClassRegistry.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cell/SceneMessages.h"
#include "cell/Tag.h"
#include "cell/TagInt.h"
#include "element/Element.h"
#include "element/Event.h"
#include "element/Nurbs.h"
#include "geom/Seg3.h"
#include "model/NurbsCache.h"
#include "objects/Controls.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "scene/BScene.h"
#include "scene/ButKinds.h"
#include "tools/CloneBut.h"
#include "tools/CsTool.h"
#include "tools/ModifyNTool_IsClone.h"
#include "tools/ModifyNurbs.h"
#include "tools/MoveNurbs.h"

namespace {

constexpr const char* kCloneModeTexts[] = {"Object", "Instance"};
// The order matters: an entry's index is the stored clone mode, 0 for copies and 1 for instances
// in UpdateObjectClones.
const LabelTable kCloneModeItems{kCloneModeTexts, 2};

constexpr std::int32_t kObjectMode = 0;
constexpr std::int32_t kElementMode = 1;
constexpr std::int32_t kEdgeMode = 2;
constexpr std::int32_t kPointMode = 3;

// The snapshot's selection of the edit mode; null for object mode.
const Cell* ModeSelection(const NurbsCache& cache, std::int32_t mode) {
  switch (mode) {
    case kPointMode:
      return &cache.pointSelection;
    case kEdgeMode:
      return &cache.edgeSelection;
    case kElementMode:
      return &cache.elementSelection;
    default:
      return nullptr;
  }
}

// The cast is chosen by mode alone, so the cell must be the one ModeSelection gives for that same
// mode. Any mode other than point and edge is read as an element selection.
bool SelectionEmpty(const Cell& selection, std::int32_t mode) {
  switch (mode) {
    case kPointMode:
      return static_cast<const DArPntICell&>(selection).array.GetCount() == 0;
    case kEdgeMode:
      return static_cast<const DArEtpCell&>(selection).array.GetCount() == 0;
    default:
      return static_cast<const DArElemICell&>(selection).array.GetCount() == 0;
  }
}

// A plain object that takes a model (a clone set, or its snapshot back)
// loses its selections; the snapshot's still name the same items, since a
// clone set only appends, so they go back in. A host object's conversion
// may renumber its points: it keeps what the binding writes.
void GiveSelectionsBack(Wrap<double>& target, NurbsCache& snapshot) {
  if (target.kind != Wrap<double>::kPlainNurbs) return;
  const std::pair<Cell*, std::int32_t> kept[] = {{&snapshot.pointSelection, kPointMode},
                                                 {&snapshot.edgeSelection, kEdgeMode},
                                                 {&snapshot.elementSelection, kElementMode}};
  // All three kinds go back, not just the one of the current edit mode; empty ones are skipped.
  for (const auto& [sel, mode] : kept)
    if (!SelectionEmpty(*sel, mode)) target.SetNurbs(nullptr, sel, nullptr, false);
}

// The target's snapshot model back, with the snapshot's selections.
void Restore(Wrap<double>& target, NurbsCache& snapshot) {
  target.RestoreFocusNurbs(true);
  GiveSelectionsBack(target, snapshot);
}

// The frame f when there is one, else fallback; f is freed.
void PlaceAt(Wrap<double>& wrap, CSys<double>* f, const CSys<double>& fallback) {
  // The owner frees f when the function returns, after SetCSys has read it.
  SObject<CSys<double>> owned(f);
  wrap.SetCSys(f != nullptr ? *f : fallback, false);
}

// Exact comparison without a tolerance: the noted frame is a plain copy, so even the smallest
// difference means that something else wrote the frame.
bool SameFrame(const CSys<double>& a, const CSys<double>& b) {
  return a.xAxis == b.xAxis && a.yAxis == b.yAxis && a.zAxis == b.zAxis && a.origin == b.origin;
}

}  // namespace

ModifyNTool::ModifyNTool() {
  // A virtual call in a constructor stays in this class, so only "Modify" is added here. A
  // concrete tool has to add its sub-tool in its own constructor, which keeps "Modify" at position
  // 0.
  if (GetMemberCount() == 0) BuildMembers();
  Tag* source = StoreTag(Opt::kModify);
  if (modifyTag != nullptr && source != nullptr) Tag::Link(*modifyTag, *source);
}

ModifyNTool::~ModifyNTool() {
  ClearResults();
  cloneWraps.Clear();
  targets.Clear();
}

void ModifyNTool::BuildMembers() {
  if (GetMemberCount() == 0) AddModifyMember();
}

void ModifyNTool::AddModifyMember() {
  auto* block = new ModifyOpt;
  AddMember(modifyTag, "Modify", block);
  // The parent link needs the tag, which exists only once AddMember has run.
  if (modifyTag != nullptr) block->LinkParent(*modifyTag);
}

void ModifyNTool::ResetDefaults() {
  if (ModifyOpt* opt = EditModifyOpt()) opt->ResetDefaults();
}

const ModifyOpt* ModifyNTool::GetModifyOpt() const {
  const Cell* v = modifyTag != nullptr ? modifyTag->GetValue() : nullptr;
  return KindCast<ModifyOpt>(v, ModifyOpt::kClassId);
}

ModifyOpt* ModifyNTool::EditModifyOpt() {
  Cell* v = modifyTag != nullptr ? modifyTag->EditValue() : nullptr;
  return KindCast<ModifyOpt>(v, ModifyOpt::kClassId);
}

BScene* ModifyNTool::GetBScene() const {
  return dynamic_cast<BScene*>(GetScene());
}

std::int32_t ModifyNTool::ModifyInt(std::int32_t member) const {
  const ModifyOpt* opt = GetModifyOpt();
  if (opt == nullptr) return member == ModifyOpt::kCloneCount ? 1 : 0;
  // The clone switch is held in a BoolCell, so it is read apart from the members that IntValue
  // covers.
  if (member == ModifyOpt::kCloneBool) {
    const auto* b = opt->MemberValue<BoolCell>(member);
    return b != nullptr && b->value ? 1 : 0;
  }
  return opt->IntValue(member);
}

std::int32_t ModifyNTool::CloneCountSetting() const {
  // Stored values of 0 or -5 both give 1. The upper limit is the largest 32-bit integer, so only
  // the lower one ever alters a value.
  return std::clamp(ModifyInt(ModifyOpt::kCloneCount), 1, kMaxCloneCount);
}

// Ctrl can only add cloning: with the switch on, holding the key changes nothing. The answer may
// differ from one event to the next, which is why a rebuild asks once and passes the result on.
bool ModifyNTool::IsCloning() const {
  if (ModifyInt(ModifyOpt::kCloneBool) != 0) return true;
  Scene<double>* scene = GetScene();
  const Event<double>* event = scene != nullptr ? scene->GetEvent() : nullptr;
  return event != nullptr && event->IsCtrl();
}

bool ModifyNTool::Query(std::uint64_t classId) const {
  // AddCloneButtons gives this id to the count field as its visibility query, so the field appears
  // while Ctrl is held as well as when the switch is on.
  if (classId == ModifyNTool_IsClone::kClassId) return IsCloning();
  return NTool::Query(classId);
}

void ModifyNTool::ClearChangedRec() {
  // Read before the sub-tool clears its own record, so that the decision to rebuild does not
  // depend on what that call resets.
  const bool changed = IsChanged();
  // The sub-tool's refresh places its derived handles and clamps what it
  // shows: the rebuild must see the same values as the panel.
  if (HasTool())
    if (Tool<double>* sub = GetToolForEdit()) sub->ClearChangedRec();
  if (changed) RebuildResults();
  HCell::ClearChangedRec();
}

std::int32_t ModifyNTool::Activate() {
  if (BScene* scene = GetBScene()) {
    const std::int32_t mode = scene->GetEditMode();
    targets.Set(scene->NewSelWraps(mode == kObjectMode ? 1 : 0));
    if (Wraps* list = targets.Get()) {
      // The flag says whether any target has a sub-selection. With three objects of which one has
      // five points selected it becomes 1, and RebuildTarget then leaves the other two alone; with
      // nothing selected it stays 0 and all three can take part. In object mode ModeSelection
      // gives null, so it stays 0 too.
      list->flag = 0;
      for (std::int32_t i = 0; i < list->Count(); ++i) {
        Wrap<double>* w = list->Get(i);
        if (w == nullptr || !w->IsAlive()) continue;
        w->MakeFocusBuff();
        if (!w->HasNurbsFocusBuff()) continue;
        const NurbsCache* cache = w->GetNurbsCache();
        const Cell* sel = cache != nullptr ? ModeSelection(*cache, mode) : nullptr;
        if (sel != nullptr && !SelectionEmpty(*sel, mode)) list->flag = 1;
      }
    }
  }
  // Noted at once, as the baseline SnapshotsStale compares with until the first rebuild.
  NoteTargetStates();
  if (const ModifyOpt* opt = GetModifyOpt())
    for (std::int32_t i = 0; i < ModifyOpt::kMemberCount; ++i)
      if (Tag* t = opt->MemberTag(i)) Tag::AttachSources(*t);
  return 0;
}

void ModifyNTool::Deactivate() {
  if (Wraps* list = targets.Get())
    for (std::int32_t i = 0; i < list->Count(); ++i) {
      WrapLink link;
      // Done while the list still exists, since the targets are reached only through its links.
      if (list->GetLink(link, i)) link.Get()->ClearBuffers();
    }
  targets.Clear();
  // With the targets gone this empties both noted arrays.
  NoteTargetStates();
  cloneWraps.Clear();
  *appliedCloneMode.ValuePtr() = kNoClones;
  ClearResults();
  if (const ModifyOpt* opt = GetModifyOpt())
    for (std::int32_t i = 0; i < ModifyOpt::kMemberCount; ++i)
      if (Tag* t = opt->MemberTag(i)) Tag::DetachSources(*t);
  // Saved ahead of the early return, so the options are kept even when there is no sub-tool to
  // deactivate.
  SaveOptionsTree(OptHolder());
  if (!HasTool()) return;
  if (Tool<double>* sub = GetToolForEdit()) sub->Deactivate();
}

bool ModifyNTool::NeedsRebuild() const {
  const Wraps* list = targets.Get();
  return GetBScene() != nullptr && list != nullptr && !list->IsUpToDate();
}

bool ModifyNTool::SnapshotsStale() const {
  if (NeedsRebuild()) return true;
  Wraps* list = targets.Get();
  if (GetBScene() == nullptr || list == nullptr) return false;
  // The loop stops at the shorter of the two lengths, so each index is valid in the list and in
  // both noted arrays.
  const std::int32_t n = static_cast<std::int32_t>(notedCounts.size());
  for (std::int32_t i = 0; i < list->Count() && i < n; ++i) {
    WrapLink link;
    if (!list->GetLink(link, i)) continue;
    Wrap<double>& w = *link.Get();
    const auto k = static_cast<std::size_t>(i);
    // Either difference is enough: an edit of the model shows in the count, a move of the object
    // only in the frame.
    if (w.GetNurbsChangeCount() != notedCounts[k] || !SameFrame(w.GetCSys(), notedFrames[k]))
      return true;
  }
  return false;
}

// Targets without a live link keep a count of 0 and a default frame. SnapshotsStale passes over
// them by the same GetLink test, so these fillers are not compared while the link stays dead.
void ModifyNTool::NoteTargetStates() {
  Wraps* list = targets.Get();
  const std::int32_t n = list != nullptr ? list->Count() : 0;
  notedCounts.assign(static_cast<std::size_t>(n), 0);
  notedFrames.assign(static_cast<std::size_t>(n), CSys<double>());
  for (std::int32_t i = 0; i < n; ++i) {
    WrapLink link;
    if (!list->GetLink(link, i)) continue;
    notedCounts[static_cast<std::size_t>(i)] = link.Get()->GetNurbsChangeCount();
    notedFrames[static_cast<std::size_t>(i)] = link.Get()->GetCSys();
  }
}

void ModifyNTool::ClearResults() {
  results.Clear();
}

std::int32_t ModifyNTool::TargetCount() const {
  const Wraps* list = targets.Get();
  return list != nullptr ? list->Count() : 0;
}

bool ModifyNTool::ActivationFrame(std::int32_t target, CSys<double>& out) const {
  Wraps* list = targets.Get();
  WrapLink link;
  if (list == nullptr || !list->GetLink(link, target)) return false;
  const Wrap<double>* w = link.Get();
  if (!w->HasFocusBuff()) return false;
  const CSys<double>* f = w->GetFocusCSys();
  if (f == nullptr) return false;
  out = *f;
  return true;
}

const Nurbs* ModifyNTool::GetResult(std::int32_t target) const {
  return target >= 0 && target < results.GetCount() ? results[target] : nullptr;
}

std::int32_t ModifyNTool::CloneCount(std::int32_t target) const {
  return target >= 0 && target < cloneWraps.GetCount() && cloneWraps[target] != nullptr
             ? cloneWraps[target]->GetCount()
             : 0;
}

Wrap<double>* ModifyNTool::GetClone(std::int32_t target, std::int32_t k) const {
  // CloneCount is 0 for a target out of range or without a list, so this one test also guards the
  // indexing below.
  if (k < 0 || k >= CloneCount(target)) return nullptr;
  const WrapLink* link = (*cloneWraps[target])[k];
  return link != nullptr ? link->Get() : nullptr;
}

// A tool that keeps this version shows its unchanged snapshot when cloning in element, edge or
// point mode, by way of the zero move in RebuildTarget.
Nurbs* ModifyNTool::BuildClones(const Nurbs&, const Cell*, const CSys<double>&, std::int32_t) {
  return nullptr;
}

bool ModifyNTool::HasTarget() const {
  return false;
}

void ModifyNTool::RebuildResults() {
  ClearResults();
  Wraps* list = targets.Get();
  const std::int32_t n = list != nullptr ? list->Count() : 0;
  // One empty entry per target keeps result indices equal to target indices, also for targets that
  // are skipped. Draw requires the two counts to match.
  for (std::int32_t i = 0; i < n; ++i)
    if (!results.Append(nullptr)) return;
  BScene* scene = GetBScene();
  if (scene == nullptr || !HasTool() || n == 0) return;
  const Tool<double>* sub = GetTool();
  if (sub == nullptr || !sub->HasContent()) return;
  const std::int32_t mode = scene->GetEditMode();
  // Asked once for the whole pass, so every target is treated alike.
  const bool clone = IsCloning();
  // Every target's restore reads the clone mode as the rebuild found it.
  const std::int32_t modeAtStart = AppliedCloneMode();
  bool applied = false;
  bool cloned = false;
  for (std::int32_t i = 0; i < n; ++i)
    RebuildTarget(i, *scene, mode, clone, modeAtStart, applied, cloned);
  // A clone set in any target outweighs plain results in the others: if one of two targets took a
  // set and the other did not, the mode is recorded and the next plain rebuild restores both. When
  // neither flag was raised the earlier value stands; object mode raises neither.
  if (cloned)
    *appliedCloneMode.ValuePtr() = ModifyInt(ModifyOpt::kCloneMode);
  else if (applied)
    *appliedCloneMode.ValuePtr() = kNoClones;
  // Taken after the writes above, so the tool's own changes do not make the snapshots look stale.
  NoteTargetStates();
}

void ModifyNTool::RebuildTarget(std::int32_t i, BScene& scene, std::int32_t mode, bool clone,
                                std::int32_t modeAtStart, bool& applied, bool& cloned) {
  Wraps& list = *targets.Get();
  WrapLink link;
  if (!list.GetLink(link, i)) return;
  Wrap<double>& target = *link.Get();
  WrapLink parent;
  target.GetParentWrap(parent);
  CSys<double> frame;
  if (const CSys<double>* f = target.HasFocusBuff() ? target.GetFocusCSys() : nullptr) frame = *f;
  // Recorded ahead of every branch, because undo needs the target's state from before any write
  // below.
  scene.UndoFullChange(target);
  // A target without a model snapshot has no points to move, so it is placed by its frame whatever
  // the edit mode is.
  if (mode == kObjectMode || !target.HasNurbsFocusBuff()) {
    // An object below one of the plug-in's own objects moves with it.
    const Wrap<double>* up = parent.Get();
    if (up != nullptr && up->IsAlive() && up->GetNObj() != nullptr) return;
    UpdateObjectClones(i, scene, clone);
    return;
  }
  if (mode != kElementMode && mode != kEdgeMode && mode != kPointMode) return;
  NurbsCache* cache = target.GetFocusCache();
  Nurbs* model = target.GetFocusNurbs();
  if (cache == nullptr || model == nullptr) return;
  Nurbs::Update(*model, 1);
  const Cell* cell = nullptr;
  // Owns a selection picked by the sub-tool until the function returns, which covers the Rebuild
  // calls that use it.
  SObject<Cell> picked;
  // Three sources in order of precedence. With a sub-selection somewhere, only targets having one
  // of their own are changed. Otherwise a sub-tool that picks its own targets decides, and null
  // leaves this target as it is. Failing both, the empty selection is passed on, which stands for
  // every item of its kind.
  if (list.flag != 0) {
    cell = ModeSelection(*cache, mode);
    if (cell == nullptr || SelectionEmpty(*cell, mode)) return;
  } else if (HasTarget()) {
    picked.Set(GetToolForEdit()->GetPickedSelection(target));
    cell = picked.Get();
    if (cell == nullptr) return;
  } else {
    cell = ModeSelection(*cache, mode);
  }
  if (clone) {
    if (Nurbs* m = BuildClones(*model, cell, frame, CloneCountSetting())) {
      target.SetNurbs(m, nullptr, nullptr, false);
      GiveSelectionsBack(target, *cache);
      cloned = true;
      return;
    }
    // No clone set (a zero transform): the model shows its snapshot, with
    // the clones of an earlier rebuild gone, as a zero transform does.
    if (modeAtStart != kNoClones) Restore(target, *cache);
    // A move by zero yields the snapshot's own point positions, so SetPoints undoes an earlier
    // drag. The operation is local and not stored in results, so Draw highlights nothing for this
    // target.
    SObject<ModifyNurbs> still(new MoveNurbs(*model, cell, Vec3<double>{0, 0, 0}));
    still.Get()->Rebuild();
    target.SetPoints(still.Get()->Moves());
    applied = true;
    return;
  }
  ModifyNurbs* op = CreateTransformOp(*model, cell, frame);
  if (op == nullptr) return;
  // The container keeps the operation after this call, for Draw and GetResult.
  results[i] = op;
  // Has to run here, while a picked selection is still alive; later readers use only what was
  // built.
  op->Rebuild();
  // The moves refer to the snapshot's points, so an earlier clone set must go first. A model of 8
  // points cloned whole 3 times holds 32; restoring brings back the 8 that the operation was built
  // on.
  if (modeAtStart != kNoClones) Restore(target, *cache);
  target.SetPoints(op->Moves());
  applied = true;
}

// A changed number of targets throws away all lists and starts with empty ones, since the old
// positions no longer match. This drops links only and deletes no object from the scene.
Container<WrapLink>& ModifyNTool::CloneList(std::int32_t target) {
  const std::int32_t n = TargetCount();
  if (cloneWraps.GetCount() != n) {
    cloneWraps.Clear();
    for (std::int32_t i = 0; i < n; ++i) cloneWraps.Append(new Container<WrapLink>);
  }
  return *cloneWraps[target];
}

// Works from the end so that the remaining positions stay put: 5 clones with from at 2 lose
// numbers 4, 3 and 2 and keep 0 and 1. A clone already deleted in the document just loses its
// link.
void ModifyNTool::DeleteClones(Container<WrapLink>& list, std::int32_t from, BScene& scene) {
  while (list.GetCount() > from) {
    const std::int32_t last = list.GetCount() - 1;
    if (WrapLink* link = list[last])
      if (Wrap<double>* w = link->Get(); w != nullptr && w->IsAlive()) scene.DeleteObject(*w);
    list.Remove(last);
  }
}

void ModifyNTool::UpdateObjectClones(std::int32_t i, BScene& scene, bool clone) {
  WrapLink link;
  if (!targets.Get()->GetLink(link, i)) return;
  Wrap<double>& target = *link.Get();
  CSys<double> frame0;
  // Without a snapshot frame the target's present frame serves as the starting point.
  if (!ActivationFrame(i, frame0)) frame0 = target.GetCSys();
  const std::int32_t n = CloneCountSetting();
  const std::int32_t cloneMode = ModifyInt(ModifyOpt::kCloneMode);
  WrapLink parent;
  target.GetParentWrap(parent);
  Container<WrapLink>& list = CloneList(i);
  // A copy cannot be turned into an instance, so a differing mode means starting over. The
  // comparison is with the applied mode: while that is kNoClones, the list is emptied and filled
  // anew.
  if (!clone || AppliedCloneMode() != cloneMode) DeleteClones(list, 0, scene);
  if (!clone) {
    PlaceAt(target, TransformFrame(i, 0), frame0);
    return;
  }
  DeleteClones(list, n, scene);
  // Fills the list up to the wanted number, each clone under the target's own parent. An unknown
  // mode or a failed insertion ends the loop early, and the placement below then works with the
  // clones that exist.
  while (list.GetCount() < n) {
    WrapLink made;
    if (cloneMode == 0)
      made = scene.InsertCopy(&target, parent.Get(), false);
    else if (cloneMode == 1)
      made = scene.InsertInstance(&target, parent.Get(), false);
    else
      break;
    if (made.Get() == nullptr) break;
    auto* kept = new WrapLink(made);
    if (!list.Append(kept)) {
      delete kept;
      break;
    }
  }
  // Placement runs over the actual list length, and GetClone passes over entries without an
  // object.
  for (std::int32_t k = 0; k < list.GetCount(); ++k)
    if (Wrap<double>* c = GetClone(i, k)) PlaceAt(*c, TransformFrame(i, k), frame0);
  // The original stays at its starting frame while the clones carry the transform. With 3 clones
  // and a shift of 10 they stand at 10, 20 and 30 and the target at 0.
  target.SetCSys(frame0, false);
}

void ModifyNTool::Draw(Vpt<double>& vpt, std::int32_t context) {
  Wraps* list = targets.Get();
  // Results pair with targets by index, so nothing is highlighted unless both counts agree.
  if (list != nullptr && list->Count() == results.GetCount()) {
    for (std::int32_t i = 0; i < results.GetCount(); ++i) {
      Nurbs* result = results[i];
      WrapLink link;
      if (result == nullptr || !list->GetLink(link, i)) continue;
      // The container holds plain Nurbs pointers; the class test is what permits the cast to
      // ModifyNurbs below.
      if (!ClassRegistry::IsKindOf(result->ClassId(), ModifyNurbs::kClassId)) continue;
      Wrap<double>& w = *link.Get();
      if (!w.HasFocusNurbs()) continue;
      NurbsLink modelLink;
      const Nurbs* model = w.GetWorldNurbs(modelLink).Get();
      if (model == nullptr) continue;
      const PointMoves& moves = static_cast<const ModifyNurbs*>(result)->Moves();
      const std::int32_t count = model->elements.GetCount();
      // touched has one entry per element of the model the operation was built on. If the element
      // count has changed since, the indices no longer fit and the target is skipped.
      if (moves.touched.GetCount() != count) continue;
      for (std::int32_t e = 0; e < count; ++e) {
        const Element* el = model->elements[e];
        if (moves.touched[e] == 0 || el == nullptr) continue;
        for (std::int32_t loop = 0; loop < el->LoopCount(); ++loop)
          for (std::int32_t edge = 0; edge < el->EdgeCount(loop); ++edge)
            if (const Seg3<double>* s = el->GetEdgeSeg(EdgTopo{e, loop, edge}))
              s->DrawStyled(vpt, kTouchedPieces, kTouchedStyle, 0, nullptr, nullptr);
      }
    }
  }
  Choice::Draw(vpt, context);
}

void ModifyNTool::AddCloneButtons(ModifyNTool& tool, BarButtons& buttons) {
  ModifyOpt* opt = tool.EditModifyOpt();
  if (opt == nullptr) return;
  Tag* cloneBool = opt->MemberTag(ModifyOpt::kCloneBool);
  Tag* cloneMode = opt->MemberTag(ModifyOpt::kCloneMode);
  Tag* count = opt->MemberTag(ModifyOpt::kCloneCount);
  // All three tags are needed, so either the full set of buttons is added or none.
  if (cloneBool == nullptr || cloneMode == nullptr || count == nullptr) return;
  ButGroup<double>& row = RowGroupOf(buttons);
  auto* toggle = new CloneBut<double>(tool, BTagLink(*cloneMode->GetMaster()), 0, 1);
  toggle->SetCellSize(2, 1);
  toggle->option = BTagLink(*cloneBool->GetMaster());
  // "Obj" and "Inst" show in object mode whether cloning is on or off.
  toggle->openRule = 0;
  row.AddButton(toggle);
  for (std::int32_t v = 0; v < 2; ++v) {
    // v serves as the value the button sets as well as its column, so "Obj" stores 0 and "Inst"
    // stores 1.
    auto* b = new ChoiceBut<double>(v == 0 ? "Obj" : "Inst", v, 2, v);
    b->option = BTagLink(*cloneMode->GetMaster());
    b->visibleQuery = SSlave<Cell>(*tool.GetMaster());
    b->visibleClassId = Scene_IsObjSelMode::kClassId;
    b->parent = ButLink(*toggle->GetMaster());
    row.AddButton(b);
  }
  auto* value =
      new ValueBut<double, int>("", *count, -1, 1, nullptr, nullptr, nullptr, 1, kMaxCloneCount);
  // The query goes to the tool itself, whose Query answers it with IsCloning.
  value->visibleQuery = SSlave<Cell>(*tool.GetMaster());
  value->visibleClassId = ModifyNTool_IsClone::kClassId;
  row.AddButton(value);
}

void ModifyNTool::AddCloneOptions(const ModifyNTool&, Controls& c, std::int32_t parent) {
  c.AddSeparator(kCloneSepId, parent);
  c.AddBool(kCloneBoolId, parent, "Clone <Ctrl>", false);
  // The lower limit of 1 is the same one CloneCountSetting enforces when the value is read.
  c.AddLong(kCloneCountId, parent, "Clone Count", 1, kMaxCloneCount, 1, false);
  c.AddCycle(kCloneModeId, parent, "Clone Spacing", kCloneModeItems, false);
}

bool ModifyNTool::GetEnabling(std::int32_t id) const {
  if (id == kCloneCountId) return GetScene() != nullptr && IsCloning();
  if (id == kCloneModeId) {
    BScene* scene = GetBScene();
    // The choice between copy and instance applies to whole objects only; in the other modes the
    // clones become part of the model.
    return scene != nullptr && scene->GetEditMode() == kObjectMode && IsCloning();
  }
  return true;
}

bool ModifyNTool::GetParameter(Controls& c, std::int32_t id) {
  if (id == kLibRowsId) return Choice::GetParameter(c, id);
  // Shows the stored switch, not IsCloning, so holding Ctrl does not tick the box.
  if (id == kCloneBoolId)
    c.SetLong(id, ModifyInt(ModifyOpt::kCloneBool));
  else if (id == kCloneCountId)
    c.SetLong(id, CloneCountSetting());
  else if (id == kCloneModeId)
    c.SetLong(id, ModifyInt(ModifyOpt::kCloneMode));
  else
    return false;
  return true;
}

bool ModifyNTool::SetParameter(Controls& c, std::int32_t id) {
  if (id == kLibRowsId) return Choice::SetParameter(c, id);
  // Other ids are turned away before EditModifyOpt, which would mark the member as changed.
  if (id != kCloneBoolId && id != kCloneCountId && id != kCloneModeId) return false;
  ModifyOpt* opt = EditModifyOpt();
  if (opt == nullptr) return false;
  const std::int32_t v = c.GetLong(id);
  if (id == kCloneBoolId) {
    Tag* t = opt->MemberTag(ModifyOpt::kCloneBool);
    auto* b = t != nullptr ? dynamic_cast<BoolCell*>(t->EditValue()) : nullptr;
    if (b == nullptr) return false;
    b->value = v != 0;
  } else if (id == kCloneCountId) {
    Tag* t = opt->MemberTag(ModifyOpt::kCloneCount);
    // The value is stored as entered: a 0 stays 0 in the block and counts as 1 when
    // CloneCountSetting reads it.
    if (t == nullptr || !EditTagInt(*t, v)) return false;
  } else {
    Tag* t = opt->MemberTag(ModifyOpt::kCloneMode);
    auto* e = t != nullptr ? dynamic_cast<EnumICell*>(t->EditValue()) : nullptr;
    if (e == nullptr) return false;
    e->Set(v);
  }
  // Marks the tool itself, which is what makes the next ClearChangedRec rebuild the results.
  SetChangedRec();
  return true;
}

bool ModifyNTool::ButtonCommand(std::int32_t id) {
  return EditToolButtonCommand(*this, id);
}

std::int32_t ModifyNTool::KeyCommand(std::int32_t key) {
  return EditToolKeyCommand(*this, key);
}
