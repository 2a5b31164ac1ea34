/*
 * Gathers what a windows builder needs: the walls' 2D model, the frames of the current window kind
 * and the custom profiles, each kept here so that an unmoved stamp saves the work. The parent step
 * fills the source, and without a source both the children step and BuildNurbs give up, so it has
 * to run first. The kind mask, read from the parent, selects which of three frames models is
 * renewed and later built from. Parameters reach the option blocks through one table of ids, and
 * the change marks raised there tell the parent step when automatic frames are out of date.
 */
#include "arch/WindowsNObj.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "arch/AutoFrameLines.h"
#include "arch/PlanObjects.h"
#include "arch/PresetLib.h"
#include "arch/Walls2dNurbs.h"
#include "arch/WallsNObj.h"
#include "arch/WindowProfiles.h"
#include "arch/WindowsNurbs.h"
#include "base/DynamicString.h"
#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "element/Wrap.h"
#include "geom/GeomConst.h"
#include "objects/Controls.h"
#include "objects/FrameLines.h"
#include "objects/ShapeChild.h"
#include "options/AutoFrameLinesOpt.h"
#include "options/ParamVals.h"
#include "options/ParamWinOpt.h"
#include "options/WallsOpt.h"

namespace {

using P = ParamWinOpt;
using A = AutoFrameLinesOpt;

constexpr const char* kProfileKindTexts[] = {"Rectangle Profile", "Custom Profile"};
constexpr LabelTable kProfileKindItems{kProfileKindTexts, 2};
constexpr const char* kAlignTexts[] = {"Front", "Back", "Center"};
constexpr LabelTable kAlignItems{kAlignTexts, 3};
constexpr const char* kSideTexts[] = {"Double Side", "Single Side"};
constexpr LabelTable kSideItems{kSideTexts, 2};
constexpr const char* kPaneSideTexts[] = {"Single-Side", "Double-Side"};
constexpr LabelTable kPaneSideItems{kPaneSideTexts, 2};
constexpr const char* kOffsetRefTexts[] = {"Frame", "Wall"};
constexpr LabelTable kOffsetRefItems{kOffsetRefTexts, 2};

// The walls' 2D model and a plain copy, as asked of a cache.
constexpr std::int32_t kWalls2dPart = 12;
constexpr std::int32_t kPlainCopy = -1;

// Each custom-profile part: its on flag and mode member, its mode's id.
struct ProfilePart {
  std::int32_t flag, mode, modeId;
};
// The order is that of kProfileNames and of the profile caches, so one index addresses all three.
constexpr ProfilePart kParts[4] = {
    {P::kOutFrame, P::kOutFrameMode, WindowsNObj::kIdOutFrameMode},
    {P::kInFrame, P::kInFrameMode, WindowsNObj::kIdInFrameMode},
    {P::kGlassFrame, P::kGlassFrameMode, WindowsNObj::kIdGlassFrameMode},
    {P::kSill, P::kSillMode, WindowsNObj::kIdSillMode},
};

// The parameter table: an id and the member it reads and sets, of the
// automatic frames' block (autoBlock) or of the window block.
struct ParamRow {
  std::int32_t id;
  bool autoBlock;
  std::int32_t member;
};
// An id without a row here goes to TreeNObj for reading and for writing, so a new control of the
// option blocks needs its row.
constexpr ParamRow kParams[] = {
    {4020, true, A::kBottom},          {4030, true, A::kHeight},
    {4050, true, A::kWidth},           {4060, true, A::kWidthMin},
    {4070, true, A::kWallGap},         {4080, true, A::kWinGap},
    {4520, false, P::kMaterials},      {4611, false, P::kOutFrame},
    {4581, false, P::kInFrame},        {4706, false, P::kGlassFrame},
    {4751, false, P::kGlass},          {4811, false, P::kSill},
    {4612, false, P::kOutFrameMode},   {4582, false, P::kInFrameMode},
    {4707, false, P::kGlassFrameMode}, {4812, false, P::kSillMode},
    {4685, false, P::kInFrameOffsetMode}, {4590, false, P::kInFrameSizeMode},
    {4710, false, P::kGlassFrameOffMode}, {4752, false, P::kGlassMode},
    {4756, false, P::kGlassOffsetMode},   {4835, false, P::kSillExtrudeType},
    {4660, false, P::kOutFrameSizeOut},   {4661, false, P::kOutFrameSizeIn},
    {4670, false, P::kOutFrameExtrude},   {4686, false, P::kInFrameOffset},
    {4591, false, P::kInFrameSize},       {4595, false, P::kInFrameDepth},
    {4715, false, P::kGlassFrameOffset},  {4720, false, P::kGlassFrameSize},
    {4725, false, P::kGlassFrameDepth},   {4760, false, P::kGlassOffset},
    {4765, false, P::kGlassThick},        {4820, false, P::kSillHeightUp},
    {4825, false, P::kSillHeightDown},    {4840, false, P::kSillExtrude},
    {4845, false, P::kSillSideExtend},
};

// Both limits are computed from the table, now 4020 and 4845, so a new row moves them without
// further edits.
constexpr std::int32_t kFirstParamId = std::ranges::min(kParams, {}, &ParamRow::id).id;
constexpr std::int32_t kLastParamId = std::ranges::max(kParams, {}, &ParamRow::id).id;

const ParamRow* FindParam(std::int32_t id) {
  // The common members' ids, read at every request, lie outside the table.
  if (id < kFirstParamId || id > kLastParamId) return nullptr;
  // An id inside the range can still miss, as the group id 4600 does, and then ends in null like
  // one outside it.
  for (const ParamRow& r : kParams)
    if (r.id == id) return &r;
  return nullptr;
}

// An enumeration member of the window block holding its table's class;
// null for any other member or a damaged one.
EnumICell* EnumMember(const ParamWinOpt& w, std::int32_t member) {
  // The member indexes the table unchecked, so it must be one of the block's own; the class id
  // match below is what makes the cast valid.
  const OptionMember& row = ParamWinOpt::Members()[static_cast<std::size_t>(member)];
  Tag* tag = w.MemberTag(member);
  Cell* v = tag != nullptr ? tag->GetValue() : nullptr;
  return row.kind == MemberKind::kEnum && v != nullptr && v->ClassId() == row.valueClass
             ? static_cast<EnumICell*>(v)
             : nullptr;
}

bool IsWallsObject(Wrap<double>& w) {
  return w.IsAlive() &&
         (w.kind == Wrap<double>::kParametric || w.kind == Wrap<double>::kPlainNurbs) &&
         w.GetNObjOfClass(WallsNObj::kClassId) != nullptr;
}

// The first present cache parameter of kind in list; null without one.
const CacheParam* FirstParam(const Container<CacheParam>& list, std::int32_t kind) {
  for (const CacheParam* p : list)
    if (p != nullptr && p->GetKind() == kind) return p;
  return nullptr;
}

}  // namespace

WindowsNObj::WindowsNObj() {
  // During construction this virtual call resolves to this class's version, whatever class is
  // finally being made.
  BuildMembers();
}

// The members go in reverse order: the profile caches, the three frames,
// the parent copies, then the source.
WindowsNObj::~WindowsNObj() = default;

void WindowsNObj::BuildMembers() {
  BuildMembersWith(windows, "Windows", &WindowsNurbsOpt::New);
}

void WindowsNObj::ResetDefaults() {
  ResetDefaultsWith(windows);
}

// The value is looked up at each call, so a replaced block is picked up at once; a value of
// another class reads as null, which callers treat as having no options.
WindowsNurbsOpt* WindowsNObj::Options() const {
  Cell* v = windows != nullptr ? windows->GetValue() : nullptr;
  return v != nullptr && v->ClassId() == WindowsNurbsOpt::kClassId
             ? static_cast<WindowsNurbsOpt*>(v)
             : nullptr;
}

AutoFrameLinesOpt* WindowsNObj::AutoOptions() const {
  const WindowsNurbsOpt* opt = Options();
  return opt != nullptr ? opt->MemberValue<AutoFrameLinesOpt>(WindowsNurbsOpt::kAutoGenFrames)
                        : nullptr;
}

ParamWinOpt* WindowsNObj::WinOptions() const {
  const WindowsNurbsOpt* opt = Options();
  return opt != nullptr ? opt->MemberValue<ParamWinOpt>(WindowsNurbsOpt::kParamWin) : nullptr;
}

std::int32_t WindowsNObj::WorkplaneAxis() const {
  return AxisPlaneIndex(GetInt(kPortAxis));
}

void WindowsNObj::AddDescription(Controls& c) {
  constexpr double kMax = std::numeric_limits<double>::max();
  // Reals: bit 1 animatable, no slider.
  constexpr std::int32_t kAnimatable = 2;
  AddPlanObjectPage(*this, c, false, false);

  const ParamWinOpt* w = WinOptions();
  // A missing window block answers false to both tests, so the part groups disappear while the on
  // switches are still listed.
  auto on = [w](std::int32_t m) { return w != nullptr && w->IntValue(m) != 0; };
  auto is = [w](std::int32_t m, std::int32_t v) { return w != nullptr && w->IntValue(m) == v; };
  // Offsets may be negative; all other lengths start at 0.
  auto length = [&c](std::int32_t id, std::int32_t parent, const char* name, bool offset) {
    c.AddReal(id, parent, name, kUnitLength, kAnimatable, offset ? -kMax : 0.0, kMax);
  };

  // These settings only steer windows spread along a walls parent, so they are hidden for tagged
  // parents.
  if ((ParamKindMask() & kKindAuto) != 0) {
    c.AddGroup(kIdAutoGroup, 0, "Auto Frames", 1);
    c.AddSeparator(4015, kIdAutoGroup);
    length(kIdBottom, kIdAutoGroup, "Bottom", false);
    length(kIdHeight, kIdAutoGroup, "Height", false);
    c.AddSeparator(4040, kIdAutoGroup);
    length(kIdWidth, kIdAutoGroup, "Width", false);
    length(kIdWidthMin, kIdAutoGroup, "Min Width", false);
    length(kIdWallGap, kIdAutoGroup, "Wall gap", false);
    length(kIdWinGap, kIdAutoGroup, "Windows gap", false);
  }

  c.AddGroup(kIdProfiles, 0, "Profiles", 1);
  if (on(P::kOutFrame) || on(P::kInFrame) || on(P::kGlassFrame) || on(P::kGlass) || on(P::kSill)) {
    c.AddBool(kIdMaterials, kIdProfiles, "Enable Materials", false);
    c.AddSeparator(4525, kIdProfiles);
  }
  c.AddBool(kIdOutFrame, kIdProfiles, "Outer Profile", false);
  c.AddBool(kIdInFrame, kIdProfiles, "Inner Profile", false);
  c.AddBool(kIdGlassFrame, kIdProfiles, "Glass Profile", false);
  c.AddBool(kIdGlass, kIdProfiles, "Glass Pane", false);
  c.AddBool(kIdSill, kIdProfiles, "Sill Profile", false);
  Lib<WindowsNurbsOpt>::Get().AddPanel(c, kIdProfiles, "Lib");

  if (on(P::kOutFrame)) {
    c.AddGroup(4600, 0, "Outer Profile", 1);
    c.AddCycle(kIdOutFrameMode, 4600, "", kProfileKindItems, false);
    if (is(P::kOutFrameMode, 0)) length(4660, 4600, "Size Out", false);
    length(4661, 4600, "Size In", false);
    if (is(P::kOutFrameMode, 0)) length(4670, 4600, "Extrude", false);
  }
  if (on(P::kInFrame)) {
    c.AddGroup(4575, 0, "Inner Profile", 1);
    c.AddCycle(kIdInFrameMode, 4575, "", kProfileKindItems, false);
    c.AddGroup(4684, 4575, "", 2);
    // Value 2 is Center in kAlignItems, where no offset is offered; the glass profile and the pane
    // follow the same rule.
    if (!is(P::kInFrameOffsetMode, 2)) length(4686, 4684, "Offset", true);
    c.AddCycleList(4685, 4684, "", kAlignItems, false);
    c.AddGroup(4589, 4575, "", 2);
    length(4591, 4589, "Size ", false);
    if (is(P::kInFrameMode, 0)) c.AddCycleList(4590, 4589, "", kSideItems, false);
    length(4595, 4575, "Depth", false);
  }
  if (on(P::kGlassFrame)) {
    c.AddGroup(4700, 0, "Glass Profile", 1);
    c.AddCycle(kIdGlassFrameMode, 4700, "", kProfileKindItems, false);
    c.AddGroup(4709, 4700, "", 2);
    if (!is(P::kGlassFrameOffMode, 2)) length(4715, 4709, "Offset", true);
    c.AddCycleList(4710, 4709, "", kAlignItems, false);
    length(4720, 4700, "Size", false);
    length(4725, 4700, "Depth", false);
  }
  if (on(P::kGlass)) {
    c.AddGroup(4750, 0, "Glass Pane", 1);
    c.AddCycle(4752, 4750, "", kPaneSideItems, false);
    c.AddGroup(4755, 4750, "", 2);
    if (!is(P::kGlassOffsetMode, 2)) length(4760, 4755, "Offset", true);
    c.AddCycleList(4756, 4755, "", kAlignItems, false);
    // Value 1 is Double-Side in kPaneSideItems; a single-sided pane shows no thickness.
    if (is(P::kGlassMode, 1)) length(4765, 4750, "Thickness", false);
  }
  if (on(P::kSill)) {
    c.AddGroup(4800, 0, "Sill Profile", 1);
    c.AddCycle(kIdSillMode, 4800, "", kProfileKindItems, false);
    length(4820, 4800, "Height Up", false);
    if (is(P::kSillMode, 0)) length(4825, 4800, "Height Down", false);
    c.AddCycle(4835, 4800, "Extrude From :", kOffsetRefItems, false);
    if (is(P::kSillMode, 0)) length(4840, 4800, "Extrude", false);
    length(4845, 4800, "Side Extension", false);
  }
}

bool WindowsNObj::GetParameter(Controls& c, std::int32_t id) {
  const ParamRow* row = FindParam(id);
  if (row == nullptr) return TreeNObj::GetParameter(c, id);
  AutoFrameLinesOpt* a = AutoOptions();
  ParamWinOpt* w = WinOptions();
  // A row whose block is missing is treated like an unknown id, and only the block that owns the
  // row matters.
  if (row->autoBlock ? a == nullptr : w == nullptr) return TreeNObj::GetParameter(c, id);
  if (row->autoBlock) {
    // Automatic rows are read as reals without a kind test, so a row of another kind would need
    // its own branch here and in SetParameter.
    c.SetReal(id, a->RealValue(row->member));
    return true;
  }
  // Plain integers and enumerations both leave as a long; only reals need the other call.
  if (ParamWinOpt::Members()[static_cast<std::size_t>(row->member)].kind == MemberKind::kDouble)
    c.SetReal(id, w->RealValue(row->member));
  else
    c.SetLong(id, w->IntValue(row->member));
  return true;
}

bool WindowsNObj::SetParameter(Controls& c, std::int32_t id) {
  const ParamRow* row = FindParam(id);
  AutoFrameLinesOpt* a = AutoOptions();
  ParamWinOpt* w = WinOptions();
  if (row == nullptr || (row->autoBlock ? a == nullptr : w == nullptr))
    return TreeNObj::SetParameter(c, id);
  // Every member's tag raises its block's and the object's.
  if (row->autoBlock) {
    // The two widths go through setters of the block; the remaining automatic rows write their
    // cell and raise the tag themselves.
    if (id == kIdWidth) {
      a->SetWidth(c.GetReal(id));
    } else if (id == kIdWidthMin) {
      a->SetWidthMin(c.GetReal(id));
    } else if (DblCell* d = a->MemberValue<DblCell>(row->member)) {
      d->Set(c.GetReal(id));
      // TakeParent reads the block's change mark: without this raise the automatic frames laid out
      // from the old value would stay.
      a->MemberTag(row->member)->SetChanged();
    }
    return true;
  }
  Tag* tag = w->MemberTag(row->member);
  if (auto* d = w->MemberValue<DblCell>(row->member)) {
    d->Set(c.GetReal(id));
  } else if (auto* i = w->MemberValue<IntCell>(row->member)) {
    i->Set(c.GetLong(id));
  } else if (EnumICell* e = EnumMember(*w, row->member)) {
    e->Set(c.GetLong(id));
  } else {
    // A member holding none of the three cell classes is neither written nor marked, yet the id
    // counts as handled and the base class is not asked.
    return true;
  }
  tag->SetChanged();
  // This runs after the write, so the mode read here is the new one. Value 1 is Custom Profile,
  // and choosing it gives the part a section to start from.
  for (std::int32_t part = 0; part < 4; ++part)
    if (kParts[part].modeId == id && w->IntValue(kParts[part].mode) == 1)
      CreateCustomProfile(part);
  return true;
}

// The thickness is the sum of the two used widths, so 15 outside and 10 inside give 25. It is 0
// until the source holds a 2D walls model with options.
double WindowsNObj::WallThickness() const {
  const Nurbs* m = source.model.Get();
  if (m == nullptr || m->ClassId() != Walls2dNurbs::kClassId) return 0.0;
  const WallsOpt* opt = static_cast<const Walls2dNurbs*>(m)->options.Get();
  if (opt == nullptr) return 0.0;
  double outer = 0, inner = 0;
  Walls2dNurbs::UsedWidths(*opt, outer, inner);
  return outer + inner;
}

void WindowsNObj::CreateCustomProfile(std::int32_t part) {
  const ParamWinOpt* w = WinOptions();
  NurbsCache& cache = profiles[part];
  // A filled cache is left alone, so switching a part to the rectangle and back adds no second
  // child of the same name.
  if (w == nullptr || cache.model.Get() != nullptr) return;
  const std::int32_t axis = WorkplaneAxis();
  const double t = WallThickness();
  // The outer profile and the sill depend on the wall, hence the thickness; the inner and glass
  // sections come from their option sizes alone.
  Nurbs* model = part == 0   ? DefaultOuterProfile(*w, axis, t)
                 : part == 1 ? DefaultInnerProfile(*w, axis)
                 : part == 2 ? DefaultGlassProfile(*w, axis)
                             : DefaultSillProfile(*w, axis, t);
  if (model == nullptr) return;
  // Cache and child each get their own model. Later edits of the child therefore reach the cache
  // only through UpdateFromChildren, when the stamps differ.
  auto* copy = new Nurbs;
  copy->CopyFrom(*model);
  SetSourceNurbs(cache, model, nullptr, nullptr, nullptr);
  // The name is the child's only tie to its part: UpdateFromChildren compares it letter by letter,
  // so a renamed child counts as gone.
  AddChildNObj(kProfileNames[part], copy, kChildFlat, nullptr, true);
}

bool WindowsNObj::ButtonCommand(std::int32_t id) {
  if (WindowsNurbsOpt* opt = Options()) {
    if (Lib<WindowsNurbsOpt>::Get().Command(*this, id, *opt)) return true;
  }
  // Flatten, the two saves and the scene log; false for any other id.
  return NObj::ButtonCommand(id);
}

const char* WindowsNObj::GetDisplayName() const {
  return "Windows Object";
}

std::int32_t WindowsNObj::ParamKindMask() const {
  Wrap<double>* w = GetLiveWrap();
  WrapLink link;
  Wrap<double>* p = w != nullptr && w->GetParentWrap(link) ? link.Get() : nullptr;
  // kKindNone is 1 and not 0, so callers must test the kind bits; a plain nonzero test would take
  // it for a kind.
  return p != nullptr && p->IsAlive() ? KindsUnder(*p) : kKindNone;
}

std::int32_t WindowsNObj::KindsUnder(Wrap<double>& p) {
  if (p.kind == Wrap<double>::kPlainNurbs) {
    const NurbsCache* c = p.GetNurbsCache();
    std::int32_t mask = 0;
    if (c != nullptr && FirstParam(c->params, kWinLineKind) != nullptr) mask |= kKindLines;
    if (c != nullptr && FirstParam(c->params, kWinFrameKind) != nullptr) mask |= kKindFrames;
    // Both tags together give 0x300. TakeParent and CurrentFrames test the lines bit first, so
    // line tags then win over frame tags.
    return mask != 0 ? mask : kKindNone;
  }
  if (p.kind == Wrap<double>::kParametric && p.GetNObjOfClass(WallsNObj::kClassId) != nullptr)
    return kKindAuto;
  return kKindNone;
}

// The automatic kind follows from the parent being a walls object and not from a tag, so it is not
// listed.
std::int32_t WindowsNObj::AcceptedParamKinds() const {
  return kKindLines | kKindFrames;
}

bool WindowsNObj::UsesChildren() const {
  return true;
}

// The source stays. The parent copies must go together with the frames, because tagged frames are
// rebuilt only when the parent's stamp differs from that of its copy.
void WindowsNObj::ClearDerived() {
  lineParent.MakeEmpty();
  frameParent.MakeEmpty();
  autoFrames.Set(nullptr);
  lineFrames.Set(nullptr);
  taggedFrames.Set(nullptr);
}

bool WindowsNObj::TakeWallsModel(Wrap<double>& w) {
  if (!IsWallsObject(w)) return false;
  auto* walls = static_cast<WallsNObj*>(w.GetNObjOfClass(WallsNObj::kClassId));
  // With an unmoved stamp the source and all frames stay in place, so false can mean either no
  // walls object or nothing new.
  if (SameStamp(walls->outline, source)) return false;
  // The axis has to be in place before any frames are rebuilt, since WorkplaneAxis hands it to
  // them. Without walls options the present axis is kept.
  if (const WallsOpt* opt = walls->Options())
    if (const IntCell* axis = opt->MemberValue<IntCell>(WallsOpt::kAxis))
      SetInt(kPortAxis, axis->value);
  // The cache is asked for the 2D walls form because WallThickness and the automatic branch of
  // TakeParent accept no other model class.
  source.Assign(walls->outline, kWalls2dPart);
  ClearDerived();
  return true;
}

bool WindowsNObj::UpdateParent(RefreshWraps& wraps) {
  if (!UsesParent() || !wraps.Parent() || wraps.ParentLink().Get() == nullptr) return false;
  // The refresh has not moved the object since it found this parent: the
  // one ParamKindMask would find again.
  Wrap<double>& p = *wraps.ParentLink().Get();
  return TakeParent(wraps.ParentLink(), p.IsAlive() ? KindsUnder(p) : kKindNone);
}

bool WindowsNObj::UpdateFromParent(const WrapLink& parent) {
  return parent.Get() != nullptr && TakeParent(parent, ParamKindMask());
}

// The link must hold a wrap, as the automatic branch uses it unchecked; both callers see to that.
// Each branch brings the source up to date before its frames, because every FramesNurbs is built
// on the source. The result also reports a moved source when no frames could be made.
bool WindowsNObj::TakeParent(const WrapLink& parent, std::int32_t mask) {
  Wrap<double>* p = parent.Get();
  const float tol = static_cast<float>(kDefaultTolerance);
  if ((mask & kKindAuto) != 0) {
    const bool taken = TakeWallsModel(*p);
    const AutoFrameLinesOpt* a = AutoOptions();
    // Changed settings discard the frames, and a moved walls model has already discarded them in
    // TakeWallsModel. Frames still present at the second test are therefore current, and going
    // past it means a rebuild.
    if (a != nullptr && a->IsChanged())
      autoFrames.Set(nullptr);
    else if (autoFrames.Get() != nullptr)
      return taken;
    const Nurbs* src = source.model.Get();
    if (src == nullptr || a == nullptr || src->ClassId() != Walls2dNurbs::kClassId) return taken;
    // The layout is first written as frame lines, the same form the line tags are read into below,
    // so both kinds share one FramesNurbs constructor.
    FrameLinesD lines;
    AutoFrameLines(lines, *a, *static_cast<const Walls2dNurbs*>(src));
    autoFrames.Set(new FramesNurbs(lines, *src, WorkplaneAxis(), tol));
    return true;
  }
  if ((mask & (kKindLines | kKindFrames)) == 0) return false;
  if (!p->IsAlive() ||
      (p->kind != Wrap<double>::kParametric && p->kind != Wrap<double>::kPlainNurbs) ||
      p->GetNObjOfClass(NObj::kClassId) == nullptr)
    return false;
  bool changed = false;
  WrapLink grand;
  // A tagged parent is not the walls object itself; that is looked for one level higher. If its
  // model moved, the copies and frames are emptied before the branches below decide what to
  // rebuild.
  if (p->GetParentWrap(grand) && grand.Get() != nullptr && grand.Get()->IsAlive())
    changed = TakeWallsModel(*grand.Get());
  const Nurbs* src = source.model.Get();
  const NurbsCache* from = p->GetNurbsCache();
  if (src == nullptr || from == nullptr) return changed;
  if ((mask & kKindLines) != 0) {
    // A moved stamp takes the parent anew and drops the frames. With an unmoved one, existing
    // frames are kept and missing ones are tried again from the copy at hand.
    if (!SameStamp(*from, lineParent)) {
      lineParent.Assign(*from, kPlainCopy);
      lineFrames.Set(nullptr);
    } else if (lineFrames.Get() != nullptr) {
      return changed;
    }
    // Tag and model are both read from the copy, so they belong to the same state of the parent.
    const CacheParam* param = FirstParam(lineParent.params, kWinLineKind);
    if (param != nullptr && lineParent.model.Get() != nullptr) {
      FrameLinesD lines;
      lines.AddParamVals(*lineParent.model.Get(), *param);
      lineFrames.Set(new FramesNurbs(lines, *src, WorkplaneAxis(), tol));
      changed = true;
    }
    return changed;
  }
  // Here the stamp alone decides. The answer is true even when no frames come out, because the
  // earlier ones have been dropped.
  if (!SameStamp(*from, frameParent)) {
    frameParent.Assign(*from, kPlainCopy);
    taggedFrames.Set(nullptr);
    const CacheParam* param = FirstParam(frameParent.params, kWinFrameKind);
    if (param != nullptr && frameParent.model.Get() != nullptr)
      taggedFrames.Set(
          new FramesNurbs(*frameParent.model.Get(), *param, *src, WorkplaneAxis(), tol));
    changed = true;
  }
  return changed;
}

// Frames of an earlier kind can outlive a change of parent, so the mask decides which model counts
// and not which link happens to be filled.
FramesNurbs* WindowsNObj::CurrentFrames() const {
  const std::int32_t mask = ParamKindMask();
  if ((mask & kKindLines) != 0) return lineFrames.Get();
  if ((mask & kKindFrames) != 0) return taggedFrames.Get();
  if ((mask & kKindAuto) != 0) return autoFrames.Get();
  return nullptr;
}

Nurbs* WindowsNObj::BuildNurbs() {
  Nurbs* src = source.model.Get();
  FramesNurbs* frames = CurrentFrames();
  WindowsNurbsOpt* opt = Options();
  if (src == nullptr || frames == nullptr || opt == nullptr) return nullptr;
  // The caller receives a new builder. Tolerance, options, source, frames and profiles are all
  // handed over before Rebuild, which can use only what is linked by then.
  auto* builder = new WindowsNurbs;
  builder->tolerance = kDefaultTolerance;
  builder->ProcessObj(opt);
  builder->ProcessObj(src);
  builder->ProcessObj(frames);
  // The links stand in the part order of the profile caches, so index i joins each to its own. A
  // cache is linked even when it holds no model.
  SSlave<NurbsCache, Cell>* links[4] = {&builder->outerProfile, &builder->innerProfile,
                                        &builder->glassProfile, &builder->sillProfile};
  for (std::int32_t i = 0; i < 4; ++i)
    if (links[i]->Get() != &profiles[i]) links[i]->Assign(*profiles[i].GetMaster());
  builder->Rebuild();
  return builder;
}

bool WindowsNObj::UpdateFromChildren(const Container<WrapLink>& children) {
  ParamWinOpt* w = WinOptions();
  // Leaving before the second loop matters: without a source, a child that is not found must not
  // throw its part back to the rectangle.
  if (source.model.Get() == nullptr || w == nullptr || !w->UsesCustomProfile()) return false;
  bool found[4] = {false, false, false, false};
  bool changed = false;
  for (const WrapLink* link : children) {
    Wrap<double>* child = link != nullptr ? link->Get() : nullptr;
    const NurbsCache* from = shapechild::ModelChildCache(child);
    if (from == nullptr) continue;
    DynamicString<char> text;
    const char* name = child->GetName(text) ? text.GetText() : nullptr;
    if (name == nullptr) continue;
    for (std::int32_t part = 0; part < 4; ++part) {
      const ProfilePart& pp = kParts[part];
      if (w->IntValue(pp.flag) == 0 || w->IntValue(pp.mode) != 1 ||
          std::strcmp(name, kProfileNames[part]) != 0)
        continue;
      // Set for an unmoved stamp too, since this mark is what keeps the second loop from dropping
      // the part.
      found[part] = true;
      if (!SameStamp(*from, profiles[part])) {
        profiles[part].Assign(*from, kPlainCopy);
        changed = true;
      }
      // The four names differ, so a child can serve one part at most.
      break;
    }
  }
  for (std::int32_t part = 0; part < 4; ++part) {
    const ProfilePart& pp = kParts[part];
    // Parts that are off or in rectangle mode are skipped, so their cached sections and modes
    // survive until they are used again.
    if (found[part] || w->IntValue(pp.flag) == 0 || w->IntValue(pp.mode) != 1) continue;
    // The cache must be emptied along with the mode: CreateCustomProfile returns early on a filled
    // one, and choosing the custom profile again would then make no new child.
    profiles[part].MakeEmpty();
    if (EnumICell* e = EnumMember(*w, pp.mode)) {
      // Value 0 is Rectangle Profile. The cell is written directly, so its tag has to be raised
      // here as SetParameter does for a user's change.
      e->Set(0);
      w->MemberTag(pp.mode)->SetChanged();
    }
    // The sill is the last part: nothing follows it.
    changed = true;
  }
  return changed;
}
