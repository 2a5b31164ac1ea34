/*
 * Wraps each source object in a DivEdgNurbs operation and sets up the viewport buttons that edit
 * the options those operations take. The four Build methods differ in the part of the source they
 * pass on, and each answers None when there is no option block. The buttons are linked to the
 * option tags instead of holding copies, so the panel and the viewport work on the same values.
 * The handle tool has to exist before BuildButtons runs, since the buttons go into the tool found
 * through toolTag.
 */
#include "tools/DivideWraps.h"

#include <limits>

#include "cell/Tag.h"
#include "element/Nurbs.h"
#include "ops/DivEdgNurbs.h"
#include "options/DivEdgOpt.h"
#include "options/DivEdgOptMessages.h"
#include "options/Opt.h"
#include "scene/ButKinds.h"
#include "scene/Buttons.h"
#include "tools/CreateNTool.h"
#include "tools/EditToolButtons.h"
#include "tools/HndTool.h"

namespace {

DivEdgOpt* Options() {
  return StoreBlock<DivEdgOpt>(Opt::kDivEdg);
}

// Shown only while the options answer the query.
void ShowWhile(But<double>& b, DivEdgOpt& opt, std::uint64_t query) {
  // The link goes to the option block itself, and the class id names the message it is asked, so
  // visibility follows the current mode without the button being touched again.
  b.visibleQuery = SSlave<Cell>(*opt.GetMaster());
  b.visibleClassId = query;
}

}  // namespace

DivideWraps::DivideWraps() {
  BuildMembers();
  // The buttons are built only here; an executor constructed while there is no option block keeps
  // a handle tool without them.
  if (DivEdgOpt* opt = Options()) BuildButtons(*opt);
}

DivideWraps::~DivideWraps() = default;

void DivideWraps::BuildMembers() {
  if (GetMemberCount() == 0) AddMember(toolTag, "Tool", new HndTool<double>);
}

void DivideWraps::ResetDefaults() {
  Cell* v = toolTag != nullptr ? toolTag->GetValue() : nullptr;
  if (auto* sub = KindCast<HCell>(v, HCell::kClassId)) sub->ResetDefaults();
}

HndTool<double>* DivideWraps::GetHndTool() const {
  return MemberHndTool(toolTag);
}

void DivideWraps::BuildButtons(DivEdgOpt& opt) {
  HndTool<double>* hnd = GetHndTool();
  Tag* show = opt.MemberTag(DivEdgOpt::kShowButtons);
  Tag* conMode = opt.MemberTag(DivEdgOpt::kConMode);
  Tag* count = opt.MemberTag(DivEdgOpt::kCount);
  Tag* distance = opt.MemberTag(DivEdgOpt::kDistance);
  Tag* mode = opt.MemberTag(DivEdgOpt::kMode);
  // Everything is checked before the first button is made, so the result is the whole group or
  // none of it.
  if (hnd == nullptr || show == nullptr || conMode == nullptr || count == nullptr ||
      distance == nullptr || mode == nullptr)
    return;
  ButGroup<double>* g = hnd->buttons.AddGroup(TagLink(*show->GetMaster()));
  if (g == nullptr) return;
  constexpr std::uint64_t kCountQuery = DivEdgOpt_IsCountMode_msg::kClassId;
  constexpr std::uint64_t kDistQuery = DivEdgOpt_IsDistMode_msg::kClassId;

  auto* connect = new BoolBut<double>("Connect", 2, 2);
  connect->SetCellSize(2, 1);
  connect->option = BTagLink(*conMode->GetMaster());
  ShowWhile(*connect, opt, kCountQuery);
  g->AddButton(connect);

  // The count and distance buttons occupy the same cells: the value at column 0 and "Clr" at
  // column 3, both in row 1. Their opposite queries decide which pair is seen.
  auto* countValue = new ValueBut<double, int>("", *count, 0, 1, nullptr, nullptr, nullptr, 1,
                                               std::numeric_limits<std::int32_t>::max());
  countValue->SetCellSize(3, 1);
  ShowWhile(*countValue, opt, kCountQuery);
  g->AddButton(countValue);
  // The count button is registered with the tool separately from its group. The distance button
  // has no such line because AddEditValueButton is given both the tool and the group.
  hnd->buttons.AddValueButton(*countValue);

  ValueBut<double, double>& distValue =
      AddEditValueButton(*hnd, *g, *distance, 0, 1, 3, 0.0, std::numeric_limits<double>::max());
  ShowWhile(distValue, opt, kDistQuery);

  // The last argument is the value to restore: 1 for the count and 0.0 for the distance, each
  // equal to the lower limit of its value button.
  auto* countClear = new ResetValueBut<double, int>("Clr", 3, 1, 1);
  countClear->option = BTagLink(*count->GetMaster());
  ShowWhile(*countClear, opt, kCountQuery);
  g->AddButton(countClear);

  auto* distClear = new ResetValueBut<double, double>("Clr", 3, 1, 0.0);
  distClear->option = BTagLink(*distance->GetMaster());
  ShowWhile(*distClear, opt, kDistQuery);
  g->AddButton(distClear);

  const struct {
    const char* label;
    std::int32_t x;
    std::int32_t mode;
  } choices[] = {{"Count", 0, DivEdgOpt::kCountMode}, {"Distance", 2, DivEdgOpt::kDistMode}};
  // Both choices link to the one mode tag and differ in the value they stand for. Being two cells
  // wide, they fill columns 0 to 1 and 2 to 3 of row 0, and they get no visibility query because
  // they must stay reachable in either mode.
  for (const auto& c : choices) {
    auto* choice = new ChoiceBut<double>(c.label, c.x, 0, c.mode);
    choice->SetCellSize(2, 1);
    choice->option = BTagLink(*mode->GetMaster());
    g->AddButton(choice);
  }

  // A press changes these options: it marks the executor as the panel does.
  for (Tag* t : {conMode, mode, count, distance})
    t->Listeners().AddLink(SSlave<Cell>(*GetMaster()));
}

EditBuild DivideWraps::BuildWhole(EditSource& s) {
  DivEdgOpt* opt = Options();
  if (opt == nullptr) return EditBuild::None();
  return EditBuild::Record(new DivEdgNurbs(*s.model, s.kindMask, *opt, kTolerance));
}

EditBuild DivideWraps::BuildElements(EditSource& s) {
  DivEdgOpt* opt = Options();
  // Elements and points both arrive as index lists, so IndexKind tells the operation which of them
  // it gets. Edge records need no such mark, as their type selects another constructor.
  if (opt == nullptr) return EditBuild::None();
  return EditBuild::Record(new DivEdgNurbs(*s.model, s.kindMask, DivEdgNurbs::IndexKind::kElements,
                                           s.selection.elements.array, *opt, kTolerance));
}

EditBuild DivideWraps::BuildEdges(EditSource& s) {
  DivEdgOpt* opt = Options();
  if (opt == nullptr) return EditBuild::None();
  return EditBuild::Record(
      new DivEdgNurbs(*s.model, s.kindMask, s.selection.edges.array, *opt, kTolerance));
}

EditBuild DivideWraps::BuildPoints(EditSource& s) {
  DivEdgOpt* opt = Options();
  if (opt == nullptr) return EditBuild::None();
  return EditBuild::Record(new DivEdgNurbs(*s.model, s.kindMask, DivEdgNurbs::IndexKind::kPoints,
                                           s.selection.points.array, *opt, kTolerance));
}
