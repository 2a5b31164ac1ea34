/*
 * Runs the life cycle shared by the edit tools. Activate takes the wrap lists and a focus buffer
 * per selected wrap before the change step; Deactivate resets the executor before it releases
 * those buffers and lists. In between, parameter changes go into the option store and mark the
 * tool changed, while NeedsRebuild compares the executor's mode and the selection list with the
 * scene. The written links start empty at each activation and record which wraps received a
 * result.
 */
#include "tools/EditNTool.h"

#include "cell/Tag.h"
#include "cell/TagInt.h"
#include "objects/Controls.h"
#include "options/Opt.h"
#include "scene/BScene.h"
#include "tools/CreateOptGroups.h"
#include "tools/EditWraps.h"

EditNTool::~EditNTool() {
  // The records' operations link the snapshots: the executor goes first.
  if (EditWraps* executor = GetExecutor()) executor->Reset();
  written.Clear();
}

BScene* EditNTool::GetBScene() const {
  return dynamic_cast<BScene*>(GetScene());
}

void EditNTool::AddExecutor(const char* tagName, EditWraps* executor) {
  if (GetMemberCount() != 0) {
    delete executor;
    return;
  }
  AddMember(executorTag, tagName, executor);
}

EditWraps* EditNTool::GetExecutor() const {
  Cell* v = executorTag != nullptr ? executorTag->GetValue() : nullptr;
  return KindCast<EditWraps>(v, EditWraps::kClassId);
}

EditWraps* EditNTool::EditExecutor() {
  Cell* v = executorTag != nullptr ? executorTag->EditValue() : nullptr;
  return KindCast<EditWraps>(v, EditWraps::kClassId);
}

std::int32_t EditNTool::GetRunEditMode() const {
  const EditWraps* executor = GetExecutor();
  return executor != nullptr ? executor->runEditMode : -1;
}

void EditNTool::ResetDefaults() {
  if (EditWraps* executor = EditExecutor()) executor->ResetDefaults();
}

std::int32_t EditNTool::Activate() {
  BScene* scene = GetBScene();
  if (scene == nullptr) return 0;
  // Links from an earlier activation must go, or HasWritten would answer true for wraps this run
  // has not touched.
  written.Clear();
  allWraps.Set(new AllWrapsRef(*scene));
  selWraps.Set(scene->NewSelWraps(0));
  if (Wraps* list = selWraps.Get())
    for (std::int32_t i = 0; i < list->Count(); ++i)
      if (Wrap<double>* w = list->Get(i)) w->MakeFocusBuff();
  // Comes last because the rebuild after a change works from the snapshots made above.
  ClearChangedRec();
  return 0;
}

void EditNTool::Deactivate() {
  // The records' operations link the snapshots, so the executor lets go of them before
  // ClearBuffers releases them.
  if (EditWraps* executor = EditExecutor()) executor->Reset();
  if (Wraps* list = selWraps.Get())
    for (std::int32_t i = 0; i < list->Count(); ++i)
      if (Wrap<double>* w = list->Get(i)) w->ClearBuffers();
  written.Clear();
  allWraps.Clear();
  selWraps.Clear();
  SaveOptionsTree(OptHolder());
  if (!HasTool()) return;
  if (Tool<double>* sub = GetToolForEdit()) sub->Deactivate();
}

bool EditNTool::NeedsRebuild() const {
  BScene* scene = GetBScene();
  if (scene == nullptr) return false;
  const Wraps* list = selWraps.Get();
  // Without an executor the mode is -1, which differs from any other scene mode. A missing list
  // does not by itself ask for a rebuild.
  return GetRunEditMode() != scene->GetEditMode() || (list != nullptr && !list->IsUpToDate());
}

void EditNTool::Draw(Vpt<double>& vpt, std::int32_t context) {
  if (EditWraps* executor = GetExecutor()) {
    executor->Draw(vpt);
    for (const ModifyNurbsWrap* r : executor->records) {
      const char* note = r != nullptr ? r->NoteText() : nullptr;
      // Only the first record with a note is drawn, so several refusals still show one line.
      if (note == nullptr) continue;
      const Box2<double> box = vpt.GetScreenBox();
      // The position is measured from the lower left: a box with left edge 0 and bottom edge 800
      // puts the note at (5, 692).
      vpt.DrawText2D({box.min.x + kNoteX, box.max.y - kNoteY}, 0, note, kNoteFont, kNoteColour);
      break;
    }
  }
  Choice::Draw(vpt, context);
}

void EditNTool::AddDescription(Controls& c) {
  c.AddGroup(kEditGroup, 0, "Edit", 1);
  c.AddCycle(kSurfaceModeId, kEditGroup, "Surface Mode", kPolysNurbsItems, false);
  c.AddLong(kNurbsDetailId, kEditGroup, "Nurbs Detail", 1, 32, 1, true);
}

bool EditNTool::GetParameter(Controls& c, std::int32_t id) {
  if (id == kLibRowsId) return Choice::GetParameter(c, id);
  // Maps the control to its option in the store; -1 stands for an id this tool does not answer.
  const std::int32_t member = id == kSurfaceModeId   ? Opt::kCreatePolysNurbs
                              : id == kNurbsDetailId ? Opt::kNurbsDiv
                                                     : -1;
  if (member < 0) return false;
  Tag* t = StoreTag(member);
  if (t == nullptr) return false;
  c.SetLong(id, GetTagInt(*t));
  return true;
}

bool EditNTool::SetParameter(Controls& c, std::int32_t id) {
  if (id == kLibRowsId) return Choice::SetParameter(c, id);
  if (id != kSurfaceModeId && id != kNurbsDetailId) return false;
  Tag* t = StoreTag(id == kSurfaceModeId ? Opt::kCreatePolysNurbs : Opt::kNurbsDiv);
  if (t == nullptr) return false;
  // "Polygons" whatever was chosen.
  EditTagInt(*t, id == kSurfaceModeId ? 0 : c.GetLong(id));
  // The new value lives in the option store, so the tool itself has to be marked changed. This is
  // not reached when the store has no such tag.
  SetChangedRec();
  return true;
}

bool EditNTool::ButtonCommand(std::int32_t id) {
  return EditToolButtonCommand(*this, id);
}

std::int32_t EditNTool::KeyCommand(std::int32_t key) {
  return EditToolKeyCommand(*this, key);
}

bool EditNTool::HasWritten(const Wrap<double>& wrap) const {
  // Compares by identity, so another wrap with equal content does not match.
  for (const WrapLink* link : written)
    if (link != nullptr && link->Get() == &wrap) return true;
  return false;
}

void EditNTool::NoteWritten(Wrap<double>& wrap) {
  if (HasWritten(wrap)) return;
  auto* link = new WrapLink(*wrap.GetMaster());
  // The container owns the link only once Append succeeds; on failure it is freed here and the
  // wrap stays unnoted.
  if (!written.Append(link)) delete link;
}
