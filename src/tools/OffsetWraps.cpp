/*
 * Builds the offset of a source model for whole objects, elements, edges or points. The first
 * three modes differ only in how they gather edges; each passes its list to BuildEdgeOffset, which
 * picks the operator by object kind and rebuilds it. Point mode has its own operator and takes
 * curve objects only. Every build reads the same options block from the store that the viewport
 * buttons edit, so a button press and a build meet there and not in this class. Edge lists and
 * point flags live in per-thread scratch buffers that are reset on each use.
 */
#include "tools/OffsetWraps.h"

#include <limits>
#include <memory>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "cell/DArPntICell.h"
#include "cell/SceneMessages.h"
#include "cell/TagInt.h"
#include "element/Nurbs.h"
#include "model/EtpParamSel.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "ops/OffsetCurNurbs.h"
#include "ops/OffsetEdgNurbs.h"
#include "ops/OffsetPntNurbs.h"
#include "options/OffsetOpt.h"
#include "options/Opt.h"
#include "scene/ButKinds.h"
#include "tools/CreateNTool.h"
#include "tools/EditToolButtons.h"

namespace {

// Each thread has its own scratch, so builds on different threads do not share flag bytes.
SMBuff<DynamicArray<std::uint8_t>>& MarkScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<EdgTopo>>& EdgeScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<EdgTopo>>> scratch;
  return *scratch;
}

bool IsEmptyModel(const Nurbs& model) {
  return model.elements.GetCount() == 0 && model.points.GetCount() == 0;
}

// A missing block or member gives an empty link, so callers need not test before assigning it to a
// button.
BTagLink OptionLink(OffsetOpt* opt, std::int32_t member) {
  Tag* t = opt != nullptr ? opt->MemberTag(member) : nullptr;
  return t != nullptr ? BTagLink(*t->GetMaster()) : BTagLink();
}

}  // namespace

OffsetOpt* StoreOffsetOpt() {
  return StoreBlock<OffsetOpt>(Opt::kOffset);
}

// The order matters: AddButtons looks up the handle tool through toolTag, which BuildMembers
// fills.
OffsetWraps::OffsetWraps() {
  BuildMembers();
  AddButtons();
}

void OffsetWraps::BuildMembers() {
  // The count test makes a repeated call harmless: a second handle tool would take over toolTag
  // while the buttons sit on the first.
  if (GetMemberCount() == 0) AddMember(toolTag, "Tool", new HndTool<double>);
}

void OffsetWraps::ResetDefaults() {
  ResetMemberDefaults(toolTag);
}

// Needs the store at construction time. Without it, or without the distance member, the handle
// tool gets no buttons and the executor no listener links.
void OffsetWraps::AddButtons() {
  HndTool<double>* hnd = MemberHndTool(toolTag);
  OffsetOpt* opt = StoreOffsetOpt();
  Tag* value = opt != nullptr ? opt->MemberTag(OffsetOpt::kOffsetVal) : nullptr;
  if (hnd == nullptr || value == nullptr) return;
  ButGroup<double>& group = AddEditButtonGroup(*hnd);
  constexpr double kMax = std::numeric_limits<double>::max();
  AddEditValueButton(*hnd, group, *value, 0, 2, 2, -kMax, kMax);
  auto* clear = new ResetValueBut<double, double>("Clr", 2, 2, 0.0);
  clear->option = OptionLink(opt, OffsetOpt::kOffsetVal);
  group.AddButton(clear);
  auto* flip = new FlipDistBut<double>("Flip", 3, 2);
  flip->option = OptionLink(opt, OffsetOpt::kOffsetVal);
  group.AddButton(flip);
  const struct {
    const char* label;
    std::int32_t x, value;
  } sides[] = {{"Single", 0, 0}, {"Double", 2, 1}};
  // Each cell is two columns wide, so x 0 and 2 put the pair side by side without overlap; the
  // toggles below use the same spacing.
  for (const auto& s : sides) {
    auto* b = new ChoiceBut<double>(s.label, s.x, 1, s.value);
    b->SetCellSize(2, 1);
    b->option = OptionLink(opt, OffsetOpt::kSide);
    group.AddButton(b);
  }
  const struct {
    const char* label;
    std::int32_t x, member;
  } toggles[] = {{"Connect", 0, OffsetOpt::kConnect}, {"Remove", 2, OffsetOpt::kDelete}};
  for (const auto& t : toggles) {
    auto* b = new BoolBut<double>(t.label, t.x, 0);
    b->SetCellSize(2, 1);
    b->option = OptionLink(opt, t.member);
    // Shown only for a plain NURBS object with curve output.
    b->visibleQuery = SSlave<Cell>(*GetMaster());
    b->visibleClassId = Scene_IsSelEditableObjCur::kClassId;
    group.AddButton(b);
  }
  // The axis option is not in this list, so the write in PrepareWrap does not come back to the
  // executor through these links.
  for (std::int32_t m :
       {OffsetOpt::kOffsetVal, OffsetOpt::kSide, OffsetOpt::kConnect, OffsetOpt::kDelete})
    if (Tag* t = opt->MemberTag(m)) t->Listeners().AddLink(SSlave<Cell>(*GetMaster()));
}

// The options block is shared, so each prepared curve object overwrites the axis of the one
// before. The member count is checked first because an object may have too few members to hold a
// port axis.
void OffsetWraps::PrepareWrap(EditSource& source) {
  if (!source.curveObject) return;
  OffsetOpt* opt = StoreOffsetOpt();
  const NObj* obj = source.wrap->GetNObj();
  if (opt == nullptr || obj == nullptr || obj->GetMemberCount() <= NObj::kPortAxis) return;
  Tag* axis = opt->MemberTag(OffsetOpt::kAxis);
  if (axis != nullptr) EditTagInt(*axis, obj->GetInt(NObj::kPortAxis));
}

// Reports a value even without a store, in which case the distance is 0.
bool OffsetWraps::GetEditValue(double& value) const {
  const OffsetOpt* opt = StoreOffsetOpt();
  value = opt != nullptr ? opt->GetOffsetVal() : 0.0;
  return true;
}

bool OffsetWraps::TakesEmptySelection(std::int32_t mode) const {
  return mode == 3;
}

// Callers must have checked that the store exists, since it is dereferenced here untested. An
// object that is neither curve nor surface yields bounds only and no operator.
EditBuild OffsetWraps::BuildEdgeOffset(EditSource& source, const DynamicArray<EdgTopo>& edges,
                                       bool keepSelection) {
  std::unique_ptr<EtpNurbs> op;
  if (source.curveObject)
    op = std::make_unique<OffsetCurNurbs>();
  else if (source.surfaceObject)
    op = std::make_unique<OffsetEdgNurbs>();
  else
    return EditBuild::BoundsOnly();
  EtpParamSel sel;
  // Every edge in the list gets the same signed distance.
  EtpParamSel::SetUniform(StoreOffsetOpt()->GetOffsetVal(), sel, *source.model, edges);
  op->tolerance = kTolerance;
  op->ProcessObj(&sel);
  op->ProcessObj(source.model);
  op->ProcessObj(StoreOffsetOpt());
  op->Rebuild();
  Cell* selection = nullptr;
  // Element mode (1) selects all elements of the result, other modes the edges the operator
  // reports, which exist only after Rebuild. Surface offsets and whole-object builds pass a null
  // selection.
  if (keepSelection && source.curveObject)
    selection = source.mode == 1 ? static_cast<Cell*>(NewAllElements(*op))
                                 : static_cast<Cell*>(NewEdgeSelection(op->resultEdges));
  return EditBuild::Record(op.release(), selection);
}

// The model pointer must not be null; an empty model or a missing store ends the build with no
// result.
EditBuild OffsetWraps::BuildWhole(EditSource& source) {
  if (IsEmptyModel(*source.model) || StoreOffsetOpt() == nullptr) return EditBuild::None();
  // The hold must outlive the BuildEdgeOffset call, because edges is a reference into its buffer.
  SSlave<SMBuff<DynamicArray<EdgTopo>>> hold = EdgeScratch().Take();
  DynamicArray<EdgTopo>& edges = hold.Get()->buffer;
  edges.Clear();
  Nurbs::CollectUniqueEdges(*source.model, edges, &source.kindMask);
  return BuildEdgeOffset(source, edges, false);
}

EditBuild OffsetWraps::BuildElements(EditSource& source) {
  if (IsEmptyModel(*source.model) || StoreOffsetOpt() == nullptr) return EditBuild::None();
  SSlave<SMBuff<DynamicArray<EdgTopo>>> hold = EdgeScratch().Take();
  DynamicArray<EdgTopo>& edges = hold.Get()->buffer;
  edges.Clear();
  // Only edges of the selected elements are gathered; passing true then asks for a selection on
  // the result.
  Nurbs::CollectUniqueElemEdges(*source.model, edges, &source.kindMask,
                                source.selection.elements.array);
  return BuildEdgeOffset(source, edges, true);
}

EditBuild OffsetWraps::BuildEdges(EditSource& source) {
  if (IsEmptyModel(*source.model) || StoreOffsetOpt() == nullptr) return EditBuild::None();
  SSlave<SMBuff<DynamicArray<EdgTopo>>> hold = EdgeScratch().Take();
  DynamicArray<EdgTopo>& edges = hold.Get()->buffer;
  edges.Clear();
  Nurbs::CollectUniqueSelEdges(*source.model, edges, &source.kindMask,
                               source.selection.edges.array);
  return BuildEdgeOffset(source, edges, true);
}

EditBuild OffsetWraps::BuildPoints(EditSource& source) {
  if (IsEmptyModel(*source.model) || StoreOffsetOpt() == nullptr) return EditBuild::None();
  if (!source.curveObject) return EditBuild::None();
  auto op = std::make_unique<OffsetPntNurbs>();
  op->tolerance = kTolerance;
  // With no points selected the operator is given no list at all, and the record carries no new
  // selection.
  const bool listed = !source.selection.IsEmpty(3);
  if (listed) op->ProcessObj(&source.selection.points);
  op->ProcessObj(source.model);
  op->ProcessObj(StoreOffsetOpt());
  op->Rebuild();
  DArPntICell* moved = nullptr;
  if (listed) {
    moved = new DArPntICell;
    CollectMovedPoints(*op, *moved);
  }
  return EditBuild::Record(op.release(), moved);
}

// Appends to the cell without clearing it. If newPoints resolve to 4, 7, 4, the cell gains 4 and
// 7, since the flag set by the first 4 stops the second.
void OffsetWraps::CollectMovedPoints(const OffsetPntNurbs& result, DArPntICell& cell) {
  const std::int32_t n = result.points.GetCount();
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> hold = MarkScratch().Take();
  DynamicArray<std::uint8_t>& listed = hold.Get()->buffer;
  if (!listed.SetCount(n)) return;
  for (std::uint8_t& m : listed) m = 0;
  for (const PntTopo& at : result.newPoints) {
    // A reference to a missing element becomes index -1 and is skipped by the range test below.
    const Element* e = at.elemI >= 0 && at.elemI < result.elements.GetCount()
                           ? result.elements[at.elemI]
                           : nullptr;
    const std::int32_t p = e != nullptr ? e->GetPointIndex(at) : -1;
    if (p < 0 || p >= n || listed[p] != 0) continue;
    listed[p] = 1;
    cell.array.Add(p);
  }
}
