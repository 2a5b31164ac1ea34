/*
 * Runs one edit operation on each selected wrap that qualifies and writes the results back to the
 * objects. A change pass clears the old records, gathers the wraps, builds an operation per wrap
 * from its snapshot through the build hooks, and then applies the records. The edit mode and
 * selection count of the last run are kept so that an unchanged pass can stop early. Derived
 * classes supply the edits by overriding the hooks; the defaults here build nothing of their own
 * but fall through to the whole-object build.
 */
#include "tools/EditWraps.h"

#include <cmath>
#include <memory>

#include "cell/BTag.h"
#include "cell/TagInt.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "model/CloneWrapNurbs.h"
#include "model/EditNurbs.h"
#include "model/FreezeNurbs.h"
#include "model/FreezeOpt.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "options/Opt.h"
#include "scene/BScene.h"
#include "tools/EditNTool.h"

namespace {

// Kind bits of the results written as polygons unless asked otherwise:
// curve-bounded, Bezier and NURBS surfaces.
constexpr std::uint32_t kFreezeKindBits = 32 | 64 | 128;

std::int32_t StoreInt(std::int32_t member, std::int32_t fallback) {
  Tag* t = StoreTag(member);
  return t != nullptr ? GetTagInt(*t) : fallback;
}

// "CurSur" of a live plain NURBS object; -1 for any other wrap.
std::int32_t OutputGeometry(Wrap<double>& wrap) {
  // The -1 matches neither the curve test (0) nor the surface test (1), so such a wrap is neither
  // unless another test claims it.
  if (!wrap.IsAlive() || wrap.kind != Wrap<double>::kPlainNurbs) return -1;
  const NObj* obj = wrap.GetNObj();
  if (obj == nullptr || obj->GetMemberCount() <= NObj::kCurSur) return -1;
  const BTag* member = obj->GetMember(NObj::kCurSur);
  return member != nullptr ? GetTagInt(*member) : -1;
}

// The operation's own model holds a surface kind that is frozen.
bool HoldsFreezeKinds(const EditNurbs& op) {
  // The kinds of all elements are merged first, so one matching element is enough: bits 1 and 64
  // give 65, and 65 & 224 is 64, which answers true.
  std::uint32_t bits = 0;
  for (const Element* e : op.elements)
    if (e != nullptr) bits |= e->GetKindBit();
  return (bits & kFreezeKindBits) != 0;
}

// The result frozen into polygons at the detail, with the source elements
// it did not replace carried over.
Nurbs* FrozenModel(EditNurbs& op, std::int32_t detail) {
  FreezeOpt options;
  options.SetMode(1);
  options.SetDiv(detail);
  FreezeNurbs freeze;
  freeze.tolerance = EditWraps::kTolerance;
  freeze.ProcessObj(op.GetResultStage());
  freeze.ProcessObj(&options);
  freeze.Rebuild();
  // The result is copied into a heap model because freeze is a local and dies on return; the
  // pointer passes to the caller.
  auto* model = new Nurbs;
  model->CopyFrom(static_cast<const Nurbs&>(freeze));
  if (op.HasSource()) CopySelectionRemap(*model, *op.GetSource(), op.GetSourceElements(), 1);
  return model;
}

}  // namespace

EditWraps::~EditWraps() {
  // The operations keep weak links to the snapshots: they go first.
  records.Clear();
}

// The tool is found through the parent tag's owner, so this is null while the cell is not a member
// of an edit tool. Callers have to test it.
EditNTool* EditWraps::GetTool() const {
  const auto* tag = dynamic_cast<const BTag*>(GetParent());
  HCell* owner = tag != nullptr ? tag->GetOwner() : nullptr;
  return owner != nullptr && ClassRegistry::IsKindOf(owner->ClassId(), EditNTool::kClassId)
             ? static_cast<EditNTool*>(owner)
             : nullptr;
}

bool EditWraps::Query(std::uint64_t classId) const {
  const EditNTool* tool = GetTool();
  return tool != nullptr && tool->Query(classId);
}

void EditWraps::ClearChangedRec() {
  // An unchanged cell still reruns when the selected count or the edit mode differs from the last
  // run, for example 3 wraps then and 4 now. Without a tool, wraps list or scene the early return
  // is not taken.
  if (!IsChanged()) {
    EditNTool* tool = GetTool();
    const Wraps* list = tool != nullptr ? tool->GetSelWraps() : nullptr;
    BScene* scene = tool != nullptr ? tool->GetBScene() : nullptr;
    if (list != nullptr && scene != nullptr && list->Count() == runSelectionCount &&
        scene->GetEditMode() == runEditMode)
      return;
  }
  // Reset has to come first: CollectWraps gathers nothing while records are still held.
  Reset();
  CollectWraps();
  if (IsChanged()) HCell::ClearChangedRec();
  Apply();
}

void EditWraps::Reset() {
  runEditMode = -1;
  runSelectionCount = 0;
  records.Clear();
  bounds.Invalidate();
}

void EditWraps::Draw(Vpt<double>& vpt) {
  for (ModifyNurbsWrap* r : records) {
    // A record may hold no operation, as when the edit value is 0, and then it has nothing to
    // draw.
    if (r == nullptr || r->GetResult() == nullptr) continue;
    Wrap<double>* w = r->wrap.Get();
    if (w == nullptr || !w->IsAlive()) continue;
    r->GetResult()->DrawAnnotations(vpt);
  }
}

bool EditWraps::CollectWraps() {
  EditNTool* tool = GetTool();
  BScene* scene = tool != nullptr ? tool->GetBScene() : nullptr;
  // The mode and count are stored before the records test, as ClearChangedRec compares against
  // them and Apply reads the mode.
  runEditMode = scene != nullptr ? scene->GetEditMode() : -1;
  AllWrapsRef* all = tool != nullptr ? tool->GetAllWraps() : nullptr;
  Wraps* selected = tool != nullptr ? tool->GetSelWraps() : nullptr;
  if (all == nullptr || selected == nullptr) return false;
  const std::int32_t n = selected->Count();
  runSelectionCount = n;
  if (records.GetCount() != 0) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    WrapLink link;
    selected->GetLink(link, i);
    Wrap<double>* w = link.Get();
    if (w == nullptr || !w->IsAlive()) continue;
    if (w->kind != Wrap<double>::kPlainNurbs && w->kind != Wrap<double>::kHostPolygon) continue;
    std::int32_t index = i;
    // In mode 0 the index is the wrap's position among all wraps, or -1 if it is not found; in
    // other modes it is the position in the selection. A wrap that is third overall and selected
    // first gets 2 in mode 0 and 0 otherwise.
    if (runEditMode == 0) {
      index = -1;
      for (std::int32_t k = 0; k < all->Count(); ++k)
        if (all->Get(k) == w) {
          index = k;
          break;
        }
    }
    AddWrap(*w, index, n);
  }
  return true;
}

bool EditWraps::IsCurveObject(Wrap<double>& wrap) {
  return OutputGeometry(wrap) == 0;
}

bool EditWraps::IsSurfaceObject(Wrap<double>& wrap) {
  if (wrap.IsAlive() && wrap.kind == Wrap<double>::kHostPolygon) return true;
  return OutputGeometry(wrap) == 1;
}

void EditWraps::AddWrap(Wrap<double>& wrap, std::int32_t index, std::int32_t selectedCount) {
  EditSource source;
  source.wrap = &wrap;
  source.index = index;
  source.selectedCount = selectedCount;
  source.mode = runEditMode;
  source.curveObject = IsCurveObject(wrap);
  source.surfaceObject = IsSurfaceObject(wrap);
  // Whatever is not a curve object gets the surface mask, including wraps that are neither.
  source.kindMask = source.curveObject ? kCurveMask : kSurfaceMask;
  // This hook runs before the snapshot is fetched, so an override sees the source without its
  // snapshot, model or selection.
  PrepareWrap(source);
  NurbsCache* snapshot = wrap.GetFocusCache();
  if (snapshot == nullptr || snapshot->model.Get() == nullptr) return;
  source.snapshot = snapshot;
  source.model = snapshot->model.Get();
  source.selection.Take(*snapshot);

  double value = 0;
  // A NaN or an infinity builds nothing, as 0 does.
  const bool noValue = GetEditValue(value) && (value == 0.0 || !std::isfinite(value));
  // A zero value still makes a record, without an operation, so that Apply can put the snapshot
  // model back on a wrap written earlier.
  EditBuild build = noValue ? EditBuild::Record(nullptr) : Dispatch(source);
  // Both results are owned here until a record takes them by release, so the other outcomes delete
  // them on return.
  std::unique_ptr<EditNurbs> op(build.op);
  std::unique_ptr<Cell> selection(build.selection);
  switch (build.outcome) {
    case EditBuild::Outcome::kRecord:
      AddRecord(new ModifyNurbsWrap(WrapLink(*wrap.GetMaster()), op.release(), selection.release()),
                selectedCount);
      AddWrapBounds(wrap);
      return;
    case EditBuild::Outcome::kBoundsOnly:
      AddWrapBounds(wrap);
      return;
    default:
      return;
  }
}

// Picks the hook by edit mode. An empty selection in modes 1 to 3 means the whole object, unless
// TakesEmptySelection says otherwise: mode 2 with no edges picked goes to BuildWhole by default.
// Modes outside 0 to 3 build nothing.
EditBuild EditWraps::Dispatch(EditSource& source) {
  const std::int32_t mode = source.mode;
  if (mode < 0 || mode > 3) return EditBuild::None();
  if (mode == 0 || (source.selection.IsEmpty(mode) && !TakesEmptySelection(mode)))
    return BuildWhole(source);
  switch (mode) {
    case 1:
      return BuildElements(source);
    case 2:
      return BuildEdges(source);
    default:
      return BuildPoints(source);
  }
}

void EditWraps::PrepareWrap(EditSource&) {}

// False means the edit has no single value, so AddWrap skips its zero test and always dispatches.
bool EditWraps::GetEditValue(double&) const {
  return false;
}

EditBuild EditWraps::BuildElements(EditSource& source) {
  return BuildWhole(source);
}
EditBuild EditWraps::BuildEdges(EditSource& source) {
  return BuildWhole(source);
}
EditBuild EditWraps::BuildPoints(EditSource& source) {
  return BuildWhole(source);
}

bool EditWraps::TakesEmptySelection(std::int32_t) const {
  return false;
}

// Takes ownership of the record: the list holds it, or it is deleted here when the list refuses
// it.
void EditWraps::AddRecord(ModifyNurbsWrap* record, std::int32_t selectedCount) {
  if (record == nullptr) return;
  record->LinkParent(*this);
  if (!records.Add(record, selectedCount)) delete record;
}

void EditWraps::AddWrapBounds(Wrap<double>& wrap) {
  Box3<double> box;
  if (!wrap.GetWorldBox(box)) return;
  // The first box is taken whole, since there is no valid extent to grow yet. Later ones widen it
  // per axis: x ranges 2 to 4 and 3 to 9 give 2 to 9.
  if (!bounds.IsValid()) {
    bounds = box;
    return;
  }
  if (!box.IsValid()) return;
  for (int i = 0; i < 3; ++i) {
    if (box.min[i] < bounds.min[i]) bounds.min[i] = box.min[i];
    if (box.max[i] > bounds.max[i]) bounds.max[i] = box.max[i];
  }
}

// Writes each record to its wrap. A record with an operation sets the result; one without restores
// the snapshot, but only on a wrap the tool has already written.
bool EditWraps::Apply() {
  EditNTool* tool = GetTool();
  BScene* scene = tool != nullptr ? tool->GetBScene() : nullptr;
  const bool polygonActive = scene != nullptr && scene->IsActivePolygon();
  const bool nurbsOut = StoreInt(Opt::kCreatePolysNurbs, 0) != 0;
  const std::int32_t detail = StoreInt(Opt::kNurbsDiv, 8);
  // Mode 0 has no sub-object selection, so null is passed with the model then.
  const bool withSelection = runEditMode >= 1 && runEditMode <= 3;
  for (ModifyNurbsWrap* r : records) {
    Wrap<double>* w = r != nullptr ? r->wrap.Get() : nullptr;
    if (w == nullptr) continue;
    EditNurbs* op = r->GetResult();
    if (op == nullptr) {
      // The object holds its snapshot unless this activation wrote it.
      if (tool == nullptr || !tool->HasWritten(*w)) continue;
      NurbsCache* snapshot = w->GetFocusCache();
      if (snapshot == nullptr || snapshot->model.Get() == nullptr) continue;
      SnapshotSelection kept;
      kept.Take(*snapshot);
      w->SetNurbs(snapshot->CopyModel(), withSelection ? kept.ForMode(runEditMode) : nullptr,
                  nullptr, true);
      continue;
    }
    // Polygons are written only when no polygon is active, the store does not ask for NURBS and
    // the result holds a frozen surface kind. That write passes no selection, unlike the NURBS
    // one.
    const bool keepNurbs = polygonActive || nurbsOut || op->elements.GetCount() == 0 ||
                           !HoldsFreezeKinds(*op);
    if (keepNurbs)
      w->SetNurbs(CloneWrapNurbs(*op), withSelection ? r->GetSelection() : nullptr, nullptr, true);
    else
      w->SetNurbs(FrozenModel(*op, detail), nullptr, nullptr, true);
    if (tool != nullptr) tool->NoteWritten(*w);
  }
  return true;
}

// Selects every element by index: a model of 3 elements gives 0, 1, 2. When the array cannot be
// sized the cell is returned without being filled.
DArElemICell* EditWraps::NewAllElements(const Nurbs& model) {
  auto* cell = new DArElemICell;
  const std::int32_t n = model.elements.GetCount();
  if (cell->array.SetCount(n))
    for (std::int32_t i = 0; i < n; ++i) cell->array[i] = i;
  return cell;
}

DArEtpCell* EditWraps::NewEdgeSelection(const DynamicArray<EdgTopo>& edges) {
  auto* cell = new DArEtpCell;
  cell->Set(edges);
  return cell;
}
