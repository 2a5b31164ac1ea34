/*
 * Connects the walls to the scene: shows and edits the options, takes a floor plan from the parent
 * and window frames from the children, and builds the model. UpdateFromParent copies the parent's
 * part into source and rebuilds the 2D outline from it; UpdateFromChildren refreshes the window
 * caches. BuildNurbs then combines outline, options and windows into the 3D walls, or returns a
 * copy of the outline when no surfaces are wanted. Buttons create new floor plans from the lines
 * of the result or from the source.
 */
#include "arch/WallsNObj.h"

#include <limits>

#include "arch/PlanObjects.h"
#include "arch/PresetLib.h"
#include "arch/Walls2dNurbs.h"
#include "arch/WallsNurbs.h"
#include "cell/ClassRegistry.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "element/Wrap.h"
#include "objects/Choice.h"
#include "objects/Controls.h"
#include "objects/Scene.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/ParamVals.h"
#include "options/ToolEnums.h"
#include "options/WallWindowEnums.h"

namespace {

// The builders' tolerance: 1e-5 as the float it is stored as.
const double kWallsTolerance = static_cast<double>(1e-5f);
// Parametric kind bit of the wall tags (kind 4).
constexpr std::int32_t kWallsKindBit = 16;
// The 2D outline's parts with the outer and the inner lines on the plane
// through the origin.
constexpr std::uint32_t kOuterPart = 5;
constexpr std::uint32_t kInnerPart = 4;
// The parts asked of the parent: its outline at the upper level, or its
// source at the upper level; any other choice a full copy.
constexpr std::int32_t kParentOutlineTop = 7;
constexpr std::int32_t kParentSourceTop = 10;
constexpr std::int32_t kParentWhole = 2;
// The windows' frames copied from their object.
constexpr std::int32_t kFramesPart = 13;
// Create modes of the window tools.
constexpr std::int32_t kCreateLines = 8;
constexpr std::int32_t kCreateFrames = 9;
// ec_CreateChild: the object creates its children as frames-and-lines
// windows.
constexpr std::int32_t kCreateChildWindows = 2;

// The position of a text is the stored value: UpdateFromParent tests for 0 and 1 in this order.
constexpr const char* kParentTexts[] = {"Outline Top", "Source Top"};
constexpr LabelTable kParentLabels{kParentTexts, 2};
// The order is that of the stored type, 0, 1 and 2, which GetEnabling and the width selection test
// by number.
constexpr const char* kTypeTexts[] = {"Out", "In", "Out+In"};
constexpr LabelTable kTypeLabels{kTypeTexts, 3};

// EnumIn and LengthIn cover separate members, so for one member at most one of them gives a cell.
// The parameter methods pass both results on without checking the kind of the member first.
EnumICell* EnumIn(const WallsOpt* opt, std::int32_t member) {
  if (opt == nullptr) return nullptr;
  if (member == WallsOpt::kParentFloor) return opt->MemberValue<ec_WallParentType>(member);
  if (member == WallsOpt::kType) return opt->MemberValue<ec_WallsType>(member);
  return nullptr;
}

DistCell* LengthIn(const WallsOpt* opt, std::int32_t member) {
  if (opt == nullptr) return nullptr;
  if (member == WallsOpt::kOutVal || member == WallsOpt::kInVal || member == WallsOpt::kHeight)
    return opt->MemberValue<DistCell>(member);
  return nullptr;
}

bool IsNurbsWrap(const Wrap<double>& w) {
  return w.IsAlive() &&
         (w.kind == Wrap<double>::kParametric || w.kind == Wrap<double>::kPlainNurbs);
}

// The global create mode; 0 without a store.
std::int32_t GlobalCreateMode() {
  // Each missing link ends in 0, which is neither of the window modes, so NewChildWrap then
  // creates nothing.
  Opt* store = OptHolder().Get();
  const CreateNToolOpt* create =
      store != nullptr ? store->MemberValue<CreateNToolOpt>(Opt::kCreateOpt) : nullptr;
  const EnumICell* mode =
      create != nullptr ? create->MemberValue<ec_CreateMode>(CreateNToolOpt::kCreateMode) : nullptr;
  return mode != nullptr ? mode->Get() : 0;
}

}  // namespace

WallsNObj::WallsNObj() {
  BuildMembers();
}

// The members go in reverse order: the window caches, the outline, the
// parent cache, then the parent link.
WallsNObj::~WallsNObj() = default;

void WallsNObj::BuildMembers() {
  const std::int32_t n = GetMemberCount();
  // More members than the base count means the walls member is already there. With fewer, the base
  // members are made first, so that the walls member follows them; with exactly that count only
  // the walls member is added.
  if (n > kMemberCount) return;
  if (n < kMemberCount) NObj::BuildMembers();
  AddWallsMember();
}

void WallsNObj::AddWallsMember() {
  AddMember(walls, "Walls", new WallsOpt);
}

void WallsNObj::ResetDefaults() {
  if (WallsOpt* opt = Options()) opt->ResetDefaults();
  NObj::ResetDefaults();
}

WallsOpt* WallsNObj::Options() const {
  Cell* v = walls != nullptr ? walls->GetValue() : nullptr;
  // The class id is checked before the cast, so a member holding another kind of value reads as
  // having no options. Callers must handle null.
  return v != nullptr && v->ClassId() == WallsOpt::kClassId ? static_cast<WallsOpt*>(v) : nullptr;
}

std::int32_t WallsNObj::GetOptInt(std::int32_t member) const {
  const EnumICell* c = EnumIn(Options(), member);
  // Missing options give -1, which matches no type, so both width fields are then disabled.
  return c != nullptr ? c->Get() : -1;
}

double WallsNObj::GetOptReal(std::int32_t member) const {
  const DistCell* c = LengthIn(Options(), member);
  return c != nullptr ? c->value : 0.0;
}

// The first wall parameter in the source decides: stored entries mean that the widths come from
// the edges. BuildSourceOutline uses that same first parameter.
bool WallsNObj::IsAutoMode() const {
  for (const CacheParam* p : source.params)
    if (p != nullptr && p->GetKind() == kWallKind) return p->entries.GetCount() == 0;
  return true;
}

void WallsNObj::AddDescription(Controls& c) {
  constexpr double kMax = std::numeric_limits<double>::max();
  // Reals: bit 1 animatable.
  constexpr std::int32_t kAnimatable = 2;
  AddPlanObjectPage(*this, c, true);

  const bool autoMode = IsAutoMode();
  c.AddGroup(kIdGroup, 0, "Walls", 1);
  // With widths tagged on the plan's edges, the parent choice, type and width fields and the
  // library panel are left out.
  if (autoMode) {
    c.AddCycleList(kIdParentFloor, kIdGroup, "Parent Floor-plan: ", kParentLabels, false);
    c.AddSeparator(4010, kIdGroup);
    c.AddCycle(kIdType, kIdGroup, "Outline Type: ", kTypeLabels, false);
    c.AddReal(kIdOutWidth, kIdGroup, "Out Width", kUnitLength, kAnimatable, 0.0, kMax);
    c.AddReal(kIdInWidth, kIdGroup, "In Width", kUnitLength, kAnimatable, 0.0, kMax);
  }
  // The height matters only when surfaces are built; with kCurSur at 0, BuildNurbs returns the
  // flat outline.
  if (GetInt(kCurSur) != 0)
    c.AddReal(kIdHeight, kIdGroup, "Height", kUnitLength, kAnimatable, 0.0, kMax);
  c.AddSeparator(4060, kIdGroup);
  c.AddGroup(kIdNewPlan, kIdGroup, "New Floor-plan", 2);
  c.AddButton(kIdOutlineTop, kIdNewPlan, "Outline Top");
  c.AddButton(kIdOutlineBottom, kIdNewPlan, "Outline Bottom");
  c.AddButton(kIdInlineTop, kIdNewPlan, "Inline Top");
  c.AddButton(kIdInlineBottom, kIdNewPlan, "Inline Bottom");
  if (GetOptInt(WallsOpt::kType) == 2) {
    c.AddButton(kIdSourceTop, kIdNewPlan, "Source Top");
    c.AddButton(kIdSourceBottom, kIdNewPlan, "Source Bottom");
  }
  if (autoMode) Lib<WallsOpt>::Get().AddPanel(c, kIdPanelParent, "Lib");
}

// Out Width is open for types 0 and 2, In Width for 1 and 2, matching the widths the outline
// builder uses for each type.
bool WallsNObj::GetEnabling(std::int32_t id) const {
  const std::int32_t type = GetOptInt(WallsOpt::kType);
  if (id == kIdOutWidth) return type == 0 || type == 2;
  if (id == kIdInWidth) return type == 1 || type == 2;
  return TreeNObj::GetEnabling(id);
}

namespace {

// An id that is not an option of the walls gives -1, which sends the caller on to the base class.
std::int32_t WallsMemberOf(std::int32_t id) {
  return id == WallsNObj::kIdParentFloor ? WallsOpt::kParentFloor
         : id == WallsNObj::kIdType      ? WallsOpt::kType
         : id == WallsNObj::kIdOutWidth  ? WallsOpt::kOutVal
         : id == WallsNObj::kIdInWidth   ? WallsOpt::kInVal
         : id == WallsNObj::kIdHeight    ? WallsOpt::kHeight
                                         : -1;
}

}  // namespace

bool WallsNObj::GetParameter(Controls& c, std::int32_t id) {
  // kIdHeightValue reads the height too, but WallsMemberOf does not know it, so setting that id
  // goes to the base class.
  const std::int32_t member = id == kIdHeightValue ? WallsOpt::kHeight : WallsMemberOf(id);
  if (member >= 0) {
    const WallsOpt* opt = Options();
    if (GetOptionValue(c, id, EnumIn(opt, member), LengthIn(opt, member))) return true;
  }
  return TreeNObj::GetParameter(c, id);
}

bool WallsNObj::SetParameter(Controls& c, std::int32_t id) {
  const std::int32_t member = WallsMemberOf(id);
  WallsOpt* opt = Options();
  // Marked changed: the outline's own options make the next refresh take
  // the parent again, the height only rebuilds the walls. No cache is
  // emptied.
  if (member < 0 || opt == nullptr ||
      !SetOptionValue(c, id, *walls, opt->MemberTag(member), EnumIn(opt, member),
                      LengthIn(opt, member)))
    return TreeNObj::SetParameter(c, id);
  return true;
}

bool WallsNObj::ButtonCommand(std::int32_t id) {
  Wrap<double>* w = GetLiveWrap();
  WallsOpt* opt = Options();
  if (w != nullptr && opt != nullptr) {
    walls->EditValue();
    // The library has the first look at the command; the floor-plan buttons are tried only when it
    // declines.
    if (Lib<WallsOpt>::Get().Command(*this, id, *opt)) return true;
    const bool top = id == kIdOutlineTop || id == kIdInlineTop || id == kIdSourceTop;
    const bool bottom = id == kIdOutlineBottom || id == kIdInlineBottom || id == kIdSourceBottom;
    if (top || bottom) {
      const Nurbs* output = cache.model.Get();
      const double level = ModelLevel(cache);
      Nurbs* model = nullptr;
      if (id == kIdSourceTop || id == kIdSourceBottom) {
        const IntCell* axis = opt->MemberValue<IntCell>(WallsOpt::kAxis);
        // The source buttons copy the plan the outline was made from and do not need a built
        // model.
        model = FlatPlanCopy(source.model.Get(), axis != nullptr ? axis->value : 1);
      } else if (output != nullptr) {
        // Nothing built yet: the child gets no model.
        const bool outer = id == kIdOutlineTop || id == kIdOutlineBottom;
        model = output->NewPart(outer ? kOuterPart : kInnerPart);
      }
      // With the model at level 2 and a height of 3, a top button places the new plan at 5 and a
      // bottom button at 2.
      AddPlanChild(*this, *w, top ? "Walls Top" : "Walls Bottom", model,
                   top ? level + GetOptReal(WallsOpt::kHeight) : level);
      return true;
    }
  }
  // Reached by other ids, and by any id when there is no live wrap or no options. Only the listed
  // commands go to the base class; the rest are reported as not handled.
  switch (id) {
    case kIdFlatten:
    case kCmdWindowsSave:
    case kCmdVaultFolder:
    case kCmdSceneLog:
      return NObj::ButtonCommand(id);
    default:
      return false;
  }
}

const char* WallsNObj::GetDisplayName() const {
  return "Walls Object";
}

WrapLink WallsNObj::NewChildWrap() {
  const std::int32_t m = GlobalCreateMode();
  // Outside the two window modes the empty link tells the caller that no child was made. Both
  // modes set kChildParentFix, and line mode adds kChildFlat.
  if (m != kCreateLines && m != kCreateFrames) return WrapLink();
  const std::int32_t flags = m == kCreateLines ? kChildFlat | kChildParentFix : kChildParentFix;
  return AddChildNObj(ParamKindLabels[m], nullptr, flags, nullptr, true);
}

// The result is a new model for the caller to own, or null without an outline or options.
Nurbs* WallsNObj::BuildNurbs() {
  Nurbs* model = outline.model.Get();
  WallsOpt* opt = Options();
  if (model == nullptr || opt == nullptr) return nullptr;
  if (GetInt(kCurSur) == 0) {
    // A copy is returned since the outline stays with its cache and is needed again for the next
    // build.
    auto* copy = new Nurbs;
    copy->CopyFrom(*model);
    return copy;
  }
  // The object's ground axis is written into the options before they are handed to the builder, so
  // that both agree on it.
  if (IntCell* axis = opt->MemberValue<IntCell>(WallsOpt::kAxis)) axis->Set(GetInt(kPortAxis));
  auto* builder = new WallsNurbs;
  builder->tolerance = kWallsTolerance;
  builder->ProcessObj(model);
  builder->ProcessObj(opt);
  // The windows are handed over before Rebuild so that it can take them into account; caches
  // without a model are skipped.
  for (const NurbsCache* c : windows)
    if (c != nullptr && c->model.Get() != nullptr) builder->ProcessObj(c->model.Get());
  builder->Rebuild();
  return builder;
}

bool WallsNObj::Is2D() const {
  Scene<double>* s = GetScene();
  const Choice* active = s != nullptr ? s->GetActiveChoice() : nullptr;
  // While a creation tool is active the answer follows its mode, 2D for lines and not for frames;
  // otherwise the base class decides.
  if (active != nullptr && ClassRegistry::IsKindOf(active->ClassId(), kCreateNToolId))
    return GlobalCreateMode() == kCreateLines;
  return NObj::Is2D();
}

std::int32_t WallsNObj::ChildCreateMode() const {
  return kCreateChildWindows;
}

std::int32_t WallsNObj::ParamKindMask() const {
  return kWallsKindBit;
}

bool WallsNObj::UsesChildren() const {
  return true;
}

// Works from the source cache, so that must be filled first. The new builder goes to the caller,
// and is null when the plan or the options are missing.
Walls2dNurbs* WallsNObj::BuildSourceOutline() {
  Nurbs* plan = source.model.Get();
  WallsOpt* opt = Options();
  if (plan == nullptr || opt == nullptr) return nullptr;
  // Rebuild takes the plane of the outline from this option, so it must be set before the builder
  // runs.
  if (IntCell* axis = opt->MemberValue<IntCell>(WallsOpt::kAxis)) axis->Set(GetInt(kPortAxis));
  auto* builder = new Walls2dNurbs;
  builder->tolerance = kWallsTolerance;
  builder->ProcessObj(opt);
  builder->ProcessObj(plan);
  for (const CacheParam* p : source.params) {
    if (p != nullptr && p->GetKind() == kWallKind) {
      builder->ProcessObj(p);
      // Only the first wall parameter is used; without one, the builder works from the widths in
      // the options.
      break;
    }
  }
  builder->Rebuild();
  return builder;
}

// Returns true only when source and outline were renewed. A missing or unsuitable parent returns
// false and leaves the last outline in place.
bool WallsNObj::UpdateFromParent(const WrapLink& parent) {
  if (!(parent == parentLink)) parentLink = parent;
  Wrap<double>* p = parentLink.Get();
  if (p == nullptr || !TakesFloorPlan(*p)) return false;
  const NurbsCache* from = p->GetNurbsCache();
  if (from == nullptr) return false;
  const WallsOpt* opt = Options();
  bool optionsChanged = false;
  // These are the options that shape the outline or choose the parent's part. The height is not
  // among them, so changing it alone does not fetch the parent again.
  for (std::int32_t m : {WallsOpt::kParentFloor, WallsOpt::kAxis, WallsOpt::kType,
                         WallsOpt::kOutVal, WallsOpt::kInVal}) {
    const Tag* tag = opt != nullptr ? opt->MemberTag(m) : nullptr;
    optionsChanged = optionsChanged || (tag != nullptr && tag->IsChanged());
  }
  // The ground axis is the outline's plane too.
  const Tag* groundAxis = MemberTag(kPortAxis);
  optionsChanged = optionsChanged || (groundAxis != nullptr && groundAxis->IsChanged());
  // An equal stamp means the parent's model is the one already held; with unchanged options the
  // outline can stay.
  if (!optionsChanged && SameStamp(*from, source)) return false;
  const std::int32_t choice = GetOptInt(WallsOpt::kParentFloor);
  // Choice 0 asks for part 7, choice 1 for part 10, and anything else, including the -1 of missing
  // options, for the full copy. The outline is built from source, so this must come first.
  source.Assign(*from, choice == 0   ? kParentOutlineTop
                       : choice == 1 ? kParentSourceTop
                                     : kParentWhole);
  SetSourceNurbs(outline, BuildSourceOutline(), nullptr, nullptr, nullptr);
  return true;
}

// Moves or makes one window cache for the fresh list and returns true when it had to be made anew.
// A child without an object or a built model adds nothing.
bool WallsNObj::TakeWindowsChild(Container<NurbsCache>& fresh, const NObj* win) {
  if (win == nullptr || win->cache.model.Get() == nullptr) return false;
  const NurbsCache& theirs = win->cache;
  for (std::int32_t i = 0; i < windows.GetCount(); ++i) {
    const NurbsCache* mine = windows[i];
    if (mine == nullptr || mine->serial != theirs.serial) continue;
    if (SameStamp(*mine, theirs)) {
      // An unchanged window keeps its cache, moved over without copying. The code counts on Take
      // leaving an empty slot behind: the null test above skips it, and the caller still compares
      // the old count.
      fresh.Append(windows.Take(i));
      return false;
    }
    // The serial matches but the stamp does not, so the held copy is out of date and a new one is
    // made below.
    break;
  }
  auto* made = new NurbsCache;
  made->Assign(theirs, kFramesPart);
  if (!fresh.Append(made)) delete made;
  return true;
}

// Collects the window caches of the current children and reports whether the set differs from the
// last one, in content or in number.
bool WallsNObj::UpdateFromChildren(const Container<WrapLink>& children) {
  Container<NurbsCache>& fresh = gathered;
  bool changed = false;
  for (const WrapLink* link : children) {
    Wrap<double>* child = link != nullptr ? link->Get() : nullptr;
    if (child == nullptr || !IsNurbsWrap(*child)) continue;
    if (const NObj* win = child->GetNObjOfClass(kWindowsNObjId)) {
      // The call stands before the "or" so that it runs for each window; the other way round, the
      // first change would keep later windows from being collected.
      changed = TakeWindowsChild(fresh, win) || changed;
      continue;
    }
    // Only plain children are searched further, and just one level down.
    if (child->kind != Wrap<double>::kPlainNurbs) continue;
    // A windows object under a plain child (the curves its frames are
    // tagged on) still belongs to these walls.
    Container<WrapLink> below;
    child->GetChildWraps(below);
    for (const WrapLink* l : below) {
      Wrap<double>* c = l != nullptr ? l->Get() : nullptr;
      if (c != nullptr && IsNurbsWrap(*c))
        changed = TakeWindowsChild(fresh, c->GetNObjOfClass(kWindowsNObjId)) || changed;
    }
  }
  // Compared before windows is cleared. It catches a removed window: with three held and two found
  // again unchanged, no call reported a change but the counts differ.
  const bool countChanged = fresh.GetCount() != windows.GetCount();
  // Drops the caches that no child claimed, along with the outdated ones that were replaced.
  windows.Clear();
  // The rising index again needs Take to leave its slot in place, or entries would be skipped.
  for (std::int32_t i = 0; i < fresh.GetCount(); ++i) windows.Append(fresh.Take(i));
  fresh.Clear();
  return countChanged || changed;
}
