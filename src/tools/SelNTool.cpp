/*
 * Runs selection through four sub-tools, one per edit mode, and carries the selection between the
 * scene's wraps and the zones those sub-tools edit. Activate collects the wraps; SyncTool then
 * fills the zones for the current mode and attaches the matching sub-tool. When a change is
 * recorded, WriteBackSelection copies the zones back to the wraps, but only if the sub-tool's
 * serial differs from the last one seen. Panel buttons and the select-all key act on the attached
 * sub-tool, while the panel's options go straight to the option store.
 */
#include "tools/SelNTool.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "cell/ClassRegistry.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cell/EnumICell.h"
#include "cell/LabelTables.h"
#include "cell/TagInt.h"
#include "model/NurbsCache.h"
#include "objects/Controls.h"
#include "objects/NObj.h"
#include "options/Opt.h"
#include "options/ParamCmds.h"
#include "scene/BScene.h"
#include "tools/EdgTool.h"
#include "tools/EdgZone.h"
#include "tools/ElemTool.h"
#include "tools/ElemZone.h"
#include "tools/ObjTool.h"
#include "tools/ObjZone.h"
#include "tools/PntTool.h"
#include "tools/PntZone.h"

namespace {

// Names, kMemberClasses and NewKind all go by the edit mode, 0 to 3, and must keep the same order:
// Member answers null when a slot holds another class than the table gives.
constexpr const char* kMemberNames[SelNTool::kMemberCount] = {"ObjT", "ElemT", "EdgesT", "PntsT"};

// The class of the member serving each edit mode.
constexpr std::uint64_t kMemberClasses[SelNTool::kMemberCount] = {
    ObjTool::kClassId, ElemTool::kClassId, EdgTool::kClassId, PntTool::kClassId};

// A new member kind for edit mode m, 0 to 3.
EditTool* NewKind(std::int32_t m) {
  switch (m) {
    case SelNTool::kObjMember:
      return new ObjTool;
    case SelNTool::kElemMember:
      return new ElemTool;
    case SelNTool::kEdgesMember:
      return new EdgTool;
    default:
      return new PntTool;
  }
}

constexpr const char* kRightMouseTexts[] = {"Point Selection", "Rectangle Selection",
                                            "Lasso Selection"};
constexpr LabelTable kRightMouseItems{kRightMouseTexts, 3};

// The host tools the edit buttons switch to, by id from 3001.
constexpr std::uint64_t kEditTools[] = {
    ClassIdOf("JoinNTool"),     ClassIdOf("ExplodeNTool"), ClassIdOf("DivideNTool"),
    ClassIdOf("MinimizeNTool"), ClassIdOf("RefineNTool"),  ClassIdOf("OffsetNTool"),
    ClassIdOf("RoundNTool")};

// Live and of kind 7 or 3: a wrap whose elements, edges or points are
// selected.
bool HasItemZones(const Wrap<double>* w) {
  return w != nullptr && w->IsAlive() &&
         (w->kind == Wrap<double>::kPlainNurbs || w->kind == Wrap<double>::kHostPolygon);
}

// The store member of an option id of the panel; -1 for others.
std::int32_t PanelOptionMember(std::int32_t id) {
  switch (id) {
    case SelNTool::kRightMouseId:
      return Opt::kRmbSel;
    case SelNTool::kSelButtonsId:
      return Opt::kSelButtons;
    case SelNTool::kCpButtonsId:
      return Opt::kCpButtons;
    case SelNTool::kEditButtonsId:
      return Opt::kEditButtons;
    default:
      return -1;
  }
}

// Zone list i of the tool's lists when it holds exactly one zone of Z.
template <class Z>
Cell* ZoneSelection(EditTool& tool, std::int32_t i) {
  if (i >= tool.zones.GetCount() || tool.zones[i] == nullptr) return nullptr;
  const Container<Zone>& list = *tool.zones[i];
  // Several zones in one list count as no selection. The exact class test is what permits the
  // static_cast below.
  if (list.GetCount() != 1 || list[0] == nullptr || list[0]->ClassId() != Z::kClassId)
    return nullptr;
  // Points into the zone itself, so it is valid only while the zone stays in its list.
  return &static_cast<Z*>(list[0])->items;
}

// The zone's selection into the wrap, or an empty one of the kind.
template <class Z, class Empty>
void WriteZone(EditTool& tool, std::int32_t i, Wrap<double>& w) {
  if (Cell* selection = ZoneSelection<Z>(tool, i)) {
    w.SetNurbs(nullptr, selection, nullptr, true);
    return;
  }
  // An empty selection is written instead of skipping the wrap, which would leave its former
  // selection standing after the zone was cleared.
  Empty none;
  w.SetNurbs(nullptr, &none, nullptr, true);
}

// Whether the pick names a surface element of the wrap's model: an index
// inside its element list whose element is not a curve.
bool PicksSurface(Wrap<double>& w, const GeomPick& pick) {
  NurbsCache* cache = w.GetNurbsCache();
  const Nurbs* model = cache != nullptr ? cache->model.Get() : nullptr;
  if (model == nullptr) return false;
  const std::int32_t e = pick.GetElementIndex();
  if (e < 0 || e >= model->elements.GetCount()) return false;
  const Element* element = model->elements[e];
  // Type ids 0 and 1 count as curves here.
  return element != nullptr && element->GetTypeId() > 1;
}

}  // namespace

SelNTool::SelNTool() {
  // In a constructor this call resolves to SelNTool's own BuildMembers, even when a derived class
  // overrides it.
  if (GetMemberCount() < kMemberCount) BuildMembers();
}

SelNTool::~SelNTool() {
  attached = SSlave<EditTool, Cell>();
  selWraps.Clear();
  allWraps.Clear();
}

void SelNTool::BuildMembers() {
  // Only the members still missing, in member order.
  for (std::int32_t m = GetMemberCount(); m < kMemberCount; ++m) {
    Tag* tag = nullptr;
    AddMember(tag, kMemberNames[m], NewKind(m));
  }
}

// Null for a mode outside 0 to 3, for a member not built yet and for a value of the wrong class,
// so callers need a single test.
EditTool* SelNTool::Member(std::int32_t mode) const {
  if (mode < 0 || mode >= kMemberCount || mode >= GetMemberCount()) return nullptr;
  BTag* tag = GetMember(mode);
  Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
  return value != nullptr && value->ClassId() == kMemberClasses[mode] ? static_cast<EditTool*>(value)
                                                                      : nullptr;
}

BScene* SelNTool::GetBScene() const { return dynamic_cast<BScene*>(GetScene()); }

void SelNTool::ResetDefaults() {
  for (std::int32_t m = std::min(GetMemberCount(), kMemberCount) - 1; m >= 0; --m) {
    BTag* tag = GetMember(m);
    Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
    // Only values derived from HCell have a ResetDefaults to call; the test guards the cast.
    if (value != nullptr && ClassRegistry::IsKindOf(value->ClassId(), HCell::kClassId))
      static_cast<HCell*>(value)->ResetDefaults();
  }
}

SSlave<Cell> SelNTool::ProcessObj(const Cell* input) {
  if (input == nullptr || GetBScene() == nullptr) return Choice::ProcessObj(input);
  const std::uint64_t id = input->ClassId();
  // These three command classes are consumed here and answered with an empty link; other input
  // goes on to Choice.
  if (id != CmdSel::kClassId && id != CmdSelPlus::kClassId && id != CmdClr::kClassId)
    return Choice::ProcessObj(input);
  // The command cells are the request's own: the objects only read them.
  WriteParamCmd(const_cast<Cell&>(*input));
  return SSlave<Cell>();
}

bool SelNTool::HasTool() const { return attached.Get() != nullptr; }

const Tool<double>* SelNTool::GetTool() const { return attached.Get(); }

Tool<double>* SelNTool::GetToolForEdit() { return attached.Get(); }

std::int32_t SelNTool::Activate() {
  BScene* scene = GetBScene();
  // A wrap set that is still there means the tool is already active; building again would replace
  // the sets that the zones were made for.
  if (scene == nullptr || allWraps.Get() != nullptr || selWraps.Get() != nullptr) return 0;
  // A sub-tool whose serial is still 0 therefore writes nothing back, while one that stands at 3
  // does so at the first chance.
  seenChangeCount = 0;
  allWraps.Set(new AllWrapsRef(*scene));
  selWraps.Set(scene->NewSelWraps(0));
  if (Wraps* sel = selWraps.Get())
    for (std::int32_t i = 0; i < sel->Count(); ++i)
      if (Wrap<double>* w = sel->Get(i)) w->MakeFocusBuff();
  RebuildButtons();
  SyncTool();
  if (IsChanged()) {
    // Calls the base version because this class's override would run SyncTool a second time.
    Choice::ClearChangedRec();
    WriteBackSelection();
  }
  return 0;
}

void SelNTool::Deactivate() {
  // The counterpart of MakeFocusBuff in Activate. It has to run while selWraps still holds the
  // wraps.
  if (Wraps* sel = selWraps.Get())
    for (std::int32_t i = 0; i < sel->Count(); ++i)
      if (Wrap<double>* w = sel->Get(i)) w->ClearBuffers();
  allWraps.Clear();
  selWraps.Clear();
  attached = SSlave<EditTool, Cell>();
  SaveOptionsTree(OptHolder());
}

void SelNTool::RebuildButtons() {
  BScene* scene = GetBScene();
  for (std::int32_t m = 0; m < kMemberCount; ++m) {
    EditTool* kind = Member(m);
    if (kind == nullptr) continue;
    // BuildButtons and AddModeButtons add to the groups, so without this a second call would show
    // the buttons twice.
    kind->buttons.groups.Clear();
    kind->BuildButtons();
    if (scene != nullptr) AddModeButtons(*kind, *scene);
  }
}

void SelNTool::SyncTool() {
  BScene* scene = GetBScene();
  // Before Activate and after Deactivate there are no wrap sets, and the call does nothing.
  if (scene == nullptr || allWraps.Get() == nullptr || selWraps.Get() == nullptr) return;
  const std::int32_t mode = scene->GetEditMode();
  EditTool* member = Member(mode);
  if (member == nullptr) return;
  if (EditTool* now = attached.Get()) {
    // The same class means the same mode, so the zones and the selection in them are kept.
    // Rebuilding here would drop edits not yet written back.
    if (now->ClassId() == kMemberClasses[mode]) return;
    attached = SSlave<EditTool, Cell>();
  }
  // The zones are filled before the sub-tool is attached, so an attached sub-tool does not show
  // those of an earlier activation.
  BuildZones(mode);
  attached = *member->GetMaster();
}

// Needs a member for mode and both wrap sets; SyncTool checks all three before calling.
void SelNTool::BuildZones(std::int32_t mode) {
  EditTool& tool = *Member(mode);
  // The index of a zone list depends on the mode: in object mode it counts all wraps, otherwise
  // the selected ones. The write-back functions read the lists by the same rule.
  Wraps& reference = mode == kObjMember ? static_cast<Wraps&>(*allWraps.Get()) : *selWraps.Get();
  for (Container<Zone>* list : tool.zones)
    if (list != nullptr) list->Clear();
  // One list per wrap: with 3 wraps, 5 old lists lose their last two and a single old list gains
  // two empty ones.
  const std::int32_t n = reference.Count();
  while (tool.zones.GetCount() > n) tool.zones.Remove(tool.zones.GetCount() - 1);
  while (tool.zones.GetCount() < n) tool.zones.Append(new Container<Zone>);
  if (tool.wraps.Get() != &reference) tool.wraps = WrapsLink(*reference.GetMaster());
  Wraps& sel = *selWraps.Get();
  for (std::int32_t i = 0; i < sel.Count(); ++i) {
    Wrap<double>* w = sel.Get(i);
    if (mode == kObjMember) {
      if (w == nullptr) continue;
      for (std::int32_t j = 0; j < n; ++j) {
        // A selected wrap found at position 2 of all wraps puts its zone in list 2. Lists of
        // unselected wraps stay empty, and WriteBackObjects reads an empty list as not selected.
        if (reference.Get(j) != w) continue;
        tool.zones[j]->Append(new ObjZone(&tool, static_cast<std::uint32_t>(j)));
        break;
      }
      continue;
    }
    // The list of a skipped wrap stays empty but keeps its place, so list i still belongs to
    // selected wrap i.
    if (!HasItemZones(w)) continue;
    const auto at = static_cast<std::uint32_t>(i);
    if (mode == kElemMember) tool.zones[i]->Append(new ElemZone(&tool, at, true));
    if (mode == kEdgesMember) tool.zones[i]->Append(new EdgZone(&tool, at, true));
    if (mode == kPntsMember) tool.zones[i]->Append(new PntZone(&tool, at, true));
  }
}

void SelNTool::WriteBackSelection() {
  EditTool* tool = attached.Get();
  if (GetBScene() == nullptr || tool == nullptr || allWraps.Get() == nullptr ||
      selWraps.Get() == nullptr)
    return;
  const auto count = static_cast<std::uint32_t>(tool->GetSerial());
  // Nothing has changed since the last write-back, so the wraps are left alone.
  if (count == seenChangeCount) return;
  seenChangeCount = count;
  const std::uint64_t id = tool->ClassId();
  if (id == ObjTool::kClassId) {
    WriteBackObjects(*tool);
    return;
  }
  if (id != ElemTool::kClassId && id != EdgTool::kClassId && id != PntTool::kClassId) return;
  Wraps& sel = *selWraps.Get();
  for (std::int32_t i = 0; i < sel.Count(); ++i) {
    Wrap<double>* w = sel.Get(i);
    // The same test as in BuildZones: a wrap that was given no zone must not have an empty
    // selection written to it.
    if (!HasItemZones(w)) continue;
    if (id == ElemTool::kClassId) WriteZone<ElemZone, DArElemICell>(*tool, i, *w);
    if (id == EdgTool::kClassId) WriteZone<EdgZone, DArEtpCell>(*tool, i, *w);
    if (id == PntTool::kClassId) WriteZone<PntZone, DArPntICell>(*tool, i, *w);
  }
}

void SelNTool::WriteBackObjects(EditTool& tool) {
  BScene& scene = *GetBScene();
  Wraps& all = *allWraps.Get();
  bool first = true;
  // The wraps and the lists may differ in number, so only the part they share is read.
  const std::int32_t n = std::min(all.Count(), tool.zones.GetCount());
  for (std::int32_t j = 0; j < n; ++j) {
    const Container<Zone>* list = tool.zones[j];
    Wrap<double>* w = all.Get(j);
    if (list == nullptr || list->GetCount() == 0 || w == nullptr) continue;
    // The first wrap starts the selection and the later ones extend it: with zones in lists 1 and
    // 3, wrap 1 gets Select and wrap 3 AddToSelection.
    first ? w->Select() : w->AddToSelection();
    first = false;
    if (!w->IsAlive() || w->kind != Wrap<double>::kPlainNurbs) continue;
    const Zone* z = (*list)[0];
    const auto* zone =
        z != nullptr && z->ClassId() == ObjZone::kClassId ? static_cast<const ObjZone*>(z) : nullptr;
    const GeomPick* pick = zone != nullptr ? zone->GetPick() : nullptr;
    // The object is requested for editing only once there is a pick to judge by.
    NObj* obj = pick != nullptr ? w->GetNObjForEdit() : nullptr;
    if (obj == nullptr) continue;
    // The parameter is 1 when the pick hit a surface and 0 for a curve or a pick that names no
    // element.
    const std::int32_t surfaces = PicksSurface(*w, *pick) ? 1 : 0;
    // An unchanged value ends here, before an undo record is made for nothing.
    if (obj->GetInt(NObj::kCurSur) == surfaces) continue;
    // The switch is a change of the object: undo must take it back. The
    // host reads the object's own parameter before the core's member.
    scene.UndoFullChange(*w);
    obj->SetInt(NObj::kCurSur, surfaces);
    w->SetIntParameter(NObj::kIdCurSur, surfaces);
  }
  // A first that is still true means no wrap was selected above, so the loop below deselects them
  // all. With no zone lists at all there is nothing to judge by, and the selection stays.
  if (!first || tool.zones.GetCount() == 0) return;
  for (std::int32_t j = 0; j < all.Count(); ++j)
    if (Wrap<double>* w = all.Get(j)) w->RemoveFromSelection();
}

void SelNTool::ClearChangedRec() {
  // Runs before the changed test, so a switch of edit mode is followed even when no change is
  // recorded.
  SyncTool();
  if (!IsChanged()) return;
  Choice::ClearChangedRec();
  // Comes after the clear because the serial may be counted up during it, as ScreenTool does; the
  // comparison then sees the new number.
  WriteBackSelection();
}

// True when bit 0 of the scene's refresh flags is set or the selected wraps are out of date. An
// inactive tool has no such wraps and depends on the flag alone.
bool SelNTool::NeedsRebuild() const {
  BScene* scene = GetBScene();
  if (scene == nullptr) return false;
  if ((scene->refreshFlags & 1) != 0) return true;
  const Wraps* sel = selWraps.Get();
  return sel != nullptr && !sel->IsUpToDate();
}

void SelNTool::AddDescription(Controls& c) {
  c.AddGroup(kSelectionGroup, 0, "Selection", 1);
  c.AddSeparator(1001, kSelectionGroup);
  c.AddGroup(1002, kSelectionGroup, "", 3);
  c.AddButton(kSelectAllId, 1002, "Select All <ctrl-A>");
  c.AddButton(kInvertId, 1002, "Invert ");
  c.AddButton(kConnectedId, 1002, "Connected ");
  c.AddButton(kExpandId, 1002, "Expand ");
  c.AddButton(kContractId, 1002, "Contract ");
  c.AddSeparator(1008, kSelectionGroup);
  c.AddCycle(kRightMouseId, kSelectionGroup, "Right Mouse", kRightMouseItems, false);
  c.AddSeparator(1010, kSelectionGroup);
  c.AddBool(kSelButtonsId, kSelectionGroup, "Show Selection Buttons", false);
  c.AddGroup(kClipboardGroup, 0, "Clipboard", 2);
  c.AddButton(kDeleteId, kClipboardGroup, "Delete <DEL>");
  c.AddButton(kCopyId, kClipboardGroup, "Copy  <ctrl-C>");
  c.AddButton(kCutId, kClipboardGroup, "Cut   <ctrl-X>");
  c.AddButton(kPasteId, kClipboardGroup, "Paste <ctrl-V>");
  c.AddGroup(2005, kClipboardGroup, "", 1);
  c.AddSeparator(2006, 2005);
  c.AddBool(kCpButtonsId, 2005, "Show Clipboard Buttons", false);
  c.AddGroup(kEditGroup, 0, "Edit", 1);
  c.AddButton(kConnectId, kEditGroup, "Connect [Alt-C]");
  c.AddButton(3002, kEditGroup, "Separate [Alt-S]");
  c.AddButton(3003, kEditGroup, "Divide [Alt-D]");
  c.AddButton(3004, kEditGroup, "Minimize [Alt-M]");
  // The buttons are not listed in id order. ButtonCommand goes by the id: 3006 picks entry 5 of
  // kEditTools, the offset tool, and 3005 entry 4, the refine tool.
  c.AddButton(3006, kEditGroup, "Offset [Alt-O]");
  c.AddButton(kRoundId, kEditGroup, "Round [Alt-F]");
  c.AddButton(3005, kEditGroup, "Refine");
  c.AddGroup(3008, kEditGroup, "", 1);
  c.AddSeparator(3009, 3008);
  c.AddBool(kEditButtonsId, 3008, "Show Edit Buttons", false);
  if (GetBScene() != nullptr) AddParamDescription(c);
}

bool SelNTool::GetEnabling(std::int32_t id) const {
  BScene* scene = GetBScene();
  // Without a BScene the panel's own rules do not apply and everything is enabled.
  if (scene == nullptr) return true;
  const bool objectMode = scene->GetEditMode() == 0;
  switch (id) {
    case kConnectedId:
    case kExpandId:
    case kContractId:
      return !objectMode;
    case kDeleteId:
    case kCopyId:
    case kCutId:
      return !objectMode && HasTool();
    case kPasteId:
      return !objectMode && HasTool() && scene->clipboard.items.GetCount() > 0;
    // Select All and Invert end up here, so they stay enabled in object mode too.
    default:
      return true;
  }
}

bool SelNTool::GetParameter(Controls& controls, std::int32_t id) {
  if (GetBScene() == nullptr) return GetParamParameter(controls, id);
  if (const std::int32_t member = PanelOptionMember(id); member >= 0) {
    const Tag* tag = StoreTag(member);
    // An option of this panel without a store tag fails here and is not offered to the general
    // parameters.
    if (tag == nullptr) return false;
    controls.SetLong(id, GetTagInt(*tag));
    return true;
  }
  return GetParamParameter(controls, id);
}

bool SelNTool::SetParameter(Controls& controls, std::int32_t id) {
  if (GetBScene() == nullptr) return SetParamParameter(controls, id);
  // Must precede the general branch: PanelOptionMember knows this id too, but its value is an
  // EnumICell and is written through Set after a check of its class.
  if (id == kRightMouseId) {
    Tag* tag = StoreTag(Opt::kRmbSel);
    if (tag == nullptr || KindCast<EnumICell>(tag->GetValue(), EnumICell::kClassId) == nullptr)
      return false;
    static_cast<EnumICell*>(tag->EditValue())->Set(controls.GetLong(id));
    return true;
  }
  if (const std::int32_t member = PanelOptionMember(id); member >= 0) {
    Tag* tag = StoreTag(member);
    return tag != nullptr && EditTagInt(*tag, controls.GetLong(id));
  }
  return SetParamParameter(controls, id);
}

bool SelNTool::ButtonCommand(std::int32_t id) {
  EditTool* tool = attached.Get();
  BScene* scene = GetBScene();
  // With no sub-tool attached, even the ids of this panel go to ParamButtonCommand.
  if (tool != nullptr) {
    switch (id) {
      case kSelectAllId:
        tool->SelectAll();
        return true;
      case kInvertId:
        tool->Invert();
        return true;
      case kConnectedId:
        tool->SelConnect();
        return true;
      case kExpandId:
        tool->SelGrow();
        return true;
      case kContractId:
        tool->SelShrink();
        return true;
      default:
        break;
    }
    // Relies on the clipboard ids being consecutive; WriteClipboard receives the offset from
    // kDeleteId, 0 for Delete.
    if (id >= kDeleteId && id <= kPasteId) {
      if (scene != nullptr) scene->WriteClipboard(id - kDeleteId);
      return true;
    }
    if (id >= kConnectId && id <= kRoundId) {
      // Id 3004 gives index 3, the minimize tool. The range test keeps the index within the
      // table's seven entries, so a new id needs a new entry.
      if (scene != nullptr) scene->SetActiveTool(kEditTools[id - kConnectId]);
      return true;
    }
  }
  return ParamButtonCommand(id);
}

std::int32_t SelNTool::KeyCommand(std::int32_t key) {
  EditTool* tool = attached.Get();
  // Other keys, and select-all with no sub-tool attached, take the shared handling.
  if (key != kSelectAllKey || tool == nullptr) return EditToolKeyCommand(*this, key);
  tool->SelectAll();
  tool->ResetChangeCount();
  SyncTool();
  // Finishes as ClearChangedRec does, but at once, so the wraps can receive the new selection
  // before the key call returns.
  if (IsChanged()) {
    Choice::ClearChangedRec();
    WriteBackSelection();
  }
  return 1;
}
