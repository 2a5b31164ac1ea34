/*
 * Implements the base parametric object: its settings live in tagged member cells, its output
 * model in a cache, and its place in the scene behind a wrap link that may be dead or empty.
 * Members are built once from the global option store and afterwards read with fallbacks, so a
 * missing cell reads as a default. Panel edits arrive in SetParameter, which sends detail, axis
 * and workplane changes through methods that also update the cache's change counter, relatives or
 * the scene, and writes the rest straight to the cells. During a refresh a plain object may copy
 * its parent's frame and axis, and it does so without marking more than it must.
 */
#include "objects/NObj.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/MemBlock.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/StringCell.h"
#include "element/Nurbs.h"
#include "objects/Controls.h"
#include "objects/FlavourCommands.h"
#include "objects/VaultSave.h"
#include "options/NurbsObjOpt.h"
#include "options/Opt.h"
#include "options/ParamCmds.h"
#include "options/VaultOpt.h"
#include "system/SysIO.h"

namespace {

// Frames equal up to the host's rounding when it composes and splits
// matrices along the tree.
bool SameFrame(const CSys<double>& a, const CSys<double>& b) {
  // Compares component by component with a tolerance of 1e-9 times the larger magnitude, but never
  // less than 1e-9. Coordinates near 1000000 may therefore differ by 0.001, while those below 1
  // get the absolute limit. A NaN component matches nothing, so such frames count as different.
  const auto near = [](const Vec3<double>& u, const Vec3<double>& v) {
    // Equal values (the usual case) need no scale.
    const auto one = [](double x, double y) {
      return x == y ||
             std::fabs(x - y) <= 1e-9 * std::fmax(1.0, std::fmax(std::fabs(x), std::fabs(y)));
    };
    return one(u.x, v.x) && one(u.y, v.y) && one(u.z, v.z);
  };
  return near(a.xAxis, b.xAxis) && near(a.yAxis, b.yAxis) && near(a.zAxis, b.zAxis) &&
         near(a.origin, b.origin);
}

// Indexed by parameter kind, so the order is fixed: SetWorkplaneMode tests kinds 8 and 9, the two
// window entries at the end. A new text also needs the count in ParamKindLabels raised.
constexpr const char* kParamKindTexts[] = {"Curves",       "Surfaces",     "Flat Patch", "Profile",
                                           "Wall",         "Floor",        "Roof",       "Stairs",
                                           "Window Lines", "Window Frames"};
// The position of a text is the stored value: kCurSur 1 means surfaces, which is what the
// description and GetEnabling compare against.
constexpr const char* kCurSurTexts[] = {"Curves", "Surfaces"};
// Value 0 is the automatic plane, 1 the 2D one; Is2D reads the same member.
constexpr const char* kWorkplaneTexts[] = {"Automatic", "2D"};
constexpr LabelTable kCurSurLabels{kCurSurTexts, 2};
constexpr LabelTable kWorkplaneLabels{kWorkplaneTexts, 2};

// Upper end of the Phong angle's range; the angle is held in radians and only displayed in
// degrees.
constexpr double kPi = 3.141592653589793;

// The store's member tags; null without a store.
Tag* StoreTag(std::int32_t pos) {
  Opt* store = OptHolder().Get();
  return store != nullptr ? store->MemberTag(pos) : nullptr;
}
Tag* NurbsObjTag(std::int32_t pos) {
  Opt* store = OptHolder().Get();
  NurbsObjOpt* block = store != nullptr ? store->MemberValue<NurbsObjOpt>(Opt::kNurbsObj) : nullptr;
  return block != nullptr ? block->MemberTag(pos) : nullptr;
}

// The cell as an As: the exact class, the usual case, without the
// registry's kind test (asked at every member read).
template <class As>
const As* ValueAs(const Tag* tag) {
  const Cell* v = tag != nullptr ? tag->GetValue() : nullptr;
  if (v != nullptr && v->ClassId() == As::kClassId) return static_cast<const As*>(v);
  return KindCast<As>(v, As::kClassId);
}

// Falls back both when there is no cell and when the cell is of another kind, so callers need no
// checks of their own.
std::int32_t IntOf(const Tag* tag, std::int32_t fallback) {
  const auto* c = ValueAs<IntCell>(tag);
  return c != nullptr ? c->value : fallback;
}
double RealOf(const Tag* tag, double fallback) {
  const auto* c = ValueAs<DblCell>(tag);
  return c != nullptr ? c->value : fallback;
}
// Written through the editing access: the tag and its owners change.
void EditInt(Tag* tag, std::int32_t v) {
  // The kind is tested through the reading access first. Calling EditValue before the test would
  // mark the tag and its owners changed even when nothing can be written.
  if (tag == nullptr || KindCast<IntCell>(tag->GetValue(), IntCell::kClassId) == nullptr) return;
  static_cast<IntCell*>(tag->EditValue())->Set(v);
}
void EditReal(Tag* tag, double v) {
  if (tag == nullptr || KindCast<DblCell>(tag->GetValue(), DblCell::kClassId) == nullptr) return;
  static_cast<DblCell*>(tag->EditValue())->Set(v);
}

// The store's values a new or reset object takes, with the store's own
// defaults when there is no store.
std::int32_t GlobalNurbsDiv() {
  return IntOf(StoreTag(Opt::kNurbsDiv), 8);
}
std::int32_t GlobalInt(std::int32_t pos, std::int32_t fallback) {
  return IntOf(NurbsObjTag(pos), fallback);
}
double GlobalPhongAngle() {
  return RealOf(NurbsObjTag(NurbsObjOpt::kPhongAngle), NurbsObjOpt::kDefaultPhongAngle);
}

bool IsCreationTool(const Choice* choice) {
  // Accepts the creation tool class and whatever derives from it, unlike the exact class tests
  // used for NObj itself.
  return choice != nullptr && ClassRegistry::IsKindOf(choice->ClassId(), NObj::kCreateNToolId);
}

}  // namespace

const LabelTable ParamKindLabels{kParamKindTexts, 10};

// --- Obj ---------------------------------------------------------------------

Obj::~Obj() {
  wrap.Release();
}

Wrap<double>* Obj::GetLiveWrap() const {
  // The link can still yield a wrap that is no longer alive. Both cases come out as null here, so
  // callers test one thing.
  Wrap<double>* w = wrap.Get();
  return w != nullptr && w->IsAlive() ? w : nullptr;
}

void Obj::SetChanged() {
  // The change is recorded in the cell even when no live wrap exists to be touched.
  HCell::SetChanged();
  if (Wrap<double>* w = GetLiveWrap()) w->Touch();
}

std::int32_t Obj::Activate() {
  if (Wrap<double>* w = GetLiveWrap()) w->MakeFocusBuff();
  return 0;
}

void Obj::Deactivate() {
  if (Wrap<double>* w = GetLiveWrap()) w->ClearBuffers();
}

// --- NObj: members -----------------------------------------------------------

bool NObj::StoreSwitchOn(std::int32_t member) {
  // Without a store or its object block the switch reads as off.
  return IntOf(NurbsObjTag(member), 0) != 0;
}

NObj::NObj() {
  BuildMembers();
}

bool NObj::Write(MemWriter& writer) const {
  if (!HCell::Write(writer)) return false;
  // An object without a model writes nothing after its members. Read recognises this by the
  // absence of remaining bytes, so anything appended behind the cache would be taken for cache
  // data.
  return cache.model.Get() == nullptr || cache.Write(writer);
}

bool NObj::Read(MemReader& reader, double version) {
  if (!HCell::Read(reader, version)) return false;
  // The cache reader is all or nothing: a failing part changes nothing.
  if (reader.Remaining() > 0) cache.Read(reader, version);
  // The result reports the members alone: a cache that fails to read still leaves a usable object
  // with its settings, just without a cached model.
  return true;
}

// The cache goes first, then the wrap link, then the scene link.
NObj::~NObj() = default;

void NObj::BuildMembers() {
  // Nine members are added below, so a count above 8 means they already exist and a second call
  // adds no duplicates.
  if (GetMemberCount() > 8) return;
  Tag* t = nullptr;
  AddMember(t, "CurSur", new IntCell(0));
  tags[kCurSur] = t;
  // The global value is copied at this moment. Later changes to the store reach new or reset
  // objects, not the ones already built.
  AddMember(t, "NurbsDiv", new IntCell(GlobalNurbsDiv()));
  tags[kNurbsDiv] = t;
  AddMember(t, "NGon", new IntCell(GlobalInt(NurbsObjOpt::kNGon, 1)));
  tags[kNGon] = t;
  AddMember(t, "Phong", new IntCell(GlobalInt(NurbsObjOpt::kPhong, 1)));
  tags[kPhong] = t;
  AddMember(t, "PhongLimit", new IntCell(GlobalInt(NurbsObjOpt::kPhongLimit, 1)));
  tags[kPhongLimit] = t;
  AddMember(t, "PhongAngle", new DblCell(GlobalPhongAngle()));
  tags[kPhongAngle] = t;
  AddMember(t, "ParentFix", new IntCell(0));
  tags[kParentFix] = t;
  AddMember(t, "PortAxisFlat", new IntCell(1));
  tags[kPortAxisFlat] = t;
  AddMember(t, "PortAxis", new IntCell(GlobalInt(NurbsObjOpt::kAxis, 1)));
  tags[kPortAxis] = t;
}

void NObj::ResetDefaults() {
  // Restores the same values BuildMembers starts with, so a default changed in one place must be
  // changed in the other. The writes go through the editing access and mark the object changed.
  SetInt(kPortAxis, GlobalInt(NurbsObjOpt::kAxis, 1));
  SetInt(kPortAxisFlat, 1);
  SetInt(kParentFix, 0);
  SetReal(kPhongAngle, GlobalPhongAngle());
  SetInt(kPhongLimit, GlobalInt(NurbsObjOpt::kPhongLimit, 1));
  SetInt(kPhong, GlobalInt(NurbsObjOpt::kPhong, 1));
  SetInt(kNGon, GlobalInt(NurbsObjOpt::kNGon, 1));
  SetInt(kNurbsDiv, GlobalNurbsDiv());
  SetInt(kCurSur, 0);
}

std::int32_t NObj::GetInt(std::int32_t member) const {
  // A missing member reads as 0, which for the switches means off.
  return IntOf(MemberTag(member), 0);
}
double NObj::GetReal(std::int32_t member) const {
  return RealOf(MemberTag(member), 0.0);
}
void NObj::SetInt(std::int32_t member, std::int32_t v) {
  EditInt(MemberTag(member), v);
}
void NObj::SetReal(std::int32_t member, double v) {
  EditReal(MemberTag(member), v);
}
void NObj::SetIntSilent(std::int32_t member, std::int32_t v) {
  // Takes the cell through GetValue instead of EditValue, so the tag and its owners are not
  // marked. FollowParent relies on this: it runs inside a refresh, where a marking write would ask
  // for yet another one.
  Tag* tag = MemberTag(member);
  Cell* cell = tag != nullptr ? tag->GetValue() : nullptr;
  if (KindCast<IntCell>(cell, IntCell::kClassId) != nullptr) static_cast<IntCell*>(cell)->Set(v);
}

// --- NObj: the choice interface ----------------------------------------------

void NObj::ClearChangedRec() {
  // Only the exact base class follows its parent here; derived classes go straight to the base
  // call. The wraps object lives for this one pass, so its remembered answers cannot go stale
  // between refreshes.
  if (ClassId() == kClassId) {
    RefreshWraps wraps(*this);
    FollowParent(wraps);
  }
  Choice::ClearChangedRec();
}

void NObj::ClearChangedWithLiveWrap(Wrap<double>* live) {
  // The hint holds for this call alone. It is cleared afterwards so that the object does not keep
  // a pointer to a wrap that may be gone later.
  liveHint = live;
  ClearChangedRec();
  liveHint = nullptr;
}

Wrap<double>* NObj::RefreshWraps::Own() {
  // A separate flag remembers that the question was asked, because null is a valid answer and
  // would otherwise be looked up again at each call.
  if (!ownAsked) {
    ownAsked = true;
    own = object.GetLiveWrap();
  }
  return own;
}

bool NObj::RefreshWraps::Parent() {
  // Asked once like Own, and false when the object has no live wrap, so a true result also
  // guarantees that Own is not null.
  if (!parentAsked) {
    parentAsked = true;
    Wrap<double>* w = Own();
    parentFound = w != nullptr && w->GetParentWrap(parent);
  }
  return parentFound;
}

void NObj::FollowParent(RefreshWraps& wraps) {
  // Tests for exactly 1, while the description hides the axis list for any value other than 0.
  if (GetInt(kParentFix) != 1) return;
  // A found parent is live.
  if (!wraps.Parent()) return;
  // Needs no null test: Parent has just succeeded, which it cannot do without an own wrap.
  Wrap<double>* w = wraps.Own();
  Wrap<double>* p = wraps.ParentLink().Get();
  // Written only when it moved: a write marks the object and its children
  // changed, so a parent followed at every refresh would keep the host
  // evaluating.
  const CSys<double> frame = p->GetCSys();
  if (!SameFrame(w->GetCSys(), frame)) w->SetCSys(frame, false);
  std::int32_t axis = 0;
  // A parent that reports no axis mode leaves the object's axis as it is. An equal axis is not
  // written again.
  if (p->GetAxisMode(axis) && axis != GetInt(kPortAxis)) SetIntSilent(kPortAxis, axis);
}

void NObj::Draw(Vpt<double>& vpt, std::int32_t context) {
  if (Nurbs* m = cache.model.Get()) m->DrawAnnotations(vpt);
  Choice::Draw(vpt, context);
}

const char* NObj::GetDisplayName() const {
  return "Nurbs Object";
}

bool NObj::GetBox(Box3<double>& box) const {
  // Without a model the box collapses to the origin and is still flagged valid, so callers must go
  // by the return value to tell it from a real one.
  const Nurbs* m = cache.model.Get();
  if (m == nullptr) {
    box.min = {0, 0, 0};
    box.max = {0, 0, 0};
    box.valid = 1;
    return false;
  }
  // Starts inverted so that the first point sets both ends: x values 3 and then 1 give min 3, max
  // 3, then min 1, max 3. The box spans the model's stored points, not evaluated geometry. fmin
  // and fmax pass over a NaN coordinate in favour of the other operand.
  constexpr double kBig = std::numeric_limits<double>::max();
  box.min = {kBig, kBig, kBig};
  box.max = {-kBig, -kBig, -kBig};
  for (const Pnt<double>& p : m->points.points) {
    box.min = {std::fmin(box.min.x, p.x), std::fmin(box.min.y, p.y), std::fmin(box.min.z, p.z)};
    box.max = {std::fmax(box.max.x, p.x), std::fmax(box.max.y, p.y), std::fmax(box.max.z, p.z)};
  }
  box.valid = 1;
  return true;
}

void NObj::AddDescription(Controls& c) {
  const std::int32_t P = kDescParent;
  c.AddSeparator(1001, P);
  c.AddCycle(kIdCurSur, P, "Output Geometry : ", kCurSurLabels, false);
  c.AddLong(kIdNurbsDiv, P, "Nurbs Detail", 1, 512, 1, true);
  // The Phong and NGon controls appear for surface output only, so the panel's content depends on
  // kCurSur at the time it is built.
  if (GetInt(kCurSur) == 1) {
    c.AddSeparator(1014, P);
    // The group must be added before the controls that name 1015 as their parent.
    c.AddGroup(1015, P, "", 3);
    c.AddBool(kIdPhong, 1015, "Enable Phong", false);
    c.AddBool(kIdPhongLimit, 1015, "Angle Limit", false);
    c.AddReal(kIdPhongAngle, 1015, "Phong Angle", kUnitDegrees, 1, 0.0, kPi);
    c.AddBool(kIdNGon, P, "NGons", false);
  }
  c.AddSeparator(1019, P);
  c.AddGroup(1009, P, "", 2);
  c.AddCycle(kIdPortAxisFlat, 1009, "Object Workplane", kWorkplaneLabels, false);
  c.AddButton(kIdFlatten, 1009, "Flatten 2D Object");
  // While the object is fixed to its parent, FollowParent overwrites the axis at a refresh, so
  // offering the list would let the user pick a value that does not last.
  if (GetInt(kParentFix) == 0)
    c.AddCycleList(kIdPortAxis, P, "Object Workplane Axis", ViewAxisNames, false);
  c.AddBool(kIdParentFix, P, "Fix to Parent ", false);
  c.AddSeparator(1010, P);
  c.AddGroup(1011, P, "", 2);
  c.AddButton(1012, 1011, "Import Nurbs");
  c.AddButton(1013, 1011, "Export Nurbs");
  c.AddSeparator(1030, P);
  c.AddBool(kIdAnalyze, P, "Analyze Nurbs", false);
  c.AddBool(kIdDebug, P, "Debug Nurbs", false);
  // These switches sit in the global store, so turning one on shows the extra section for other
  // objects of this kind too.
  if (StoreSwitchOn(NurbsObjOpt::kShowAnalyze)) AddAnalyzeDescription(c);
  if (StoreSwitchOn(NurbsObjOpt::kShowDebug)) AddDebugDescription(c);
}

bool NObj::GetEnabling(std::int32_t id) const {
  switch (id) {
    case kIdNGon:
      return GetInt(kCurSur) == 1;
    case kIdPhongLimit:
      return GetInt(kPhong) == 1;
    case kIdPhongAngle:
      // The angle matters only when Phong shading and its limit are both on, so it needs both
      // switches.
      return GetInt(kPhong) == 1 && GetInt(kPhongLimit) == 1;
    case kIdFlatten:
      return GetInt(kPortAxisFlat) == 1;
    default:
      return true;
  }
}

namespace {

// The member of a plain stored parameter id, -1 for the others.
std::int32_t StoredMember(std::int32_t id) {
  // Covers integer members only. The Phong angle is a real and is handled by its callers, and the
  // analyze and debug switches belong to the store. SetParameter catches detail, axis and
  // workplane before it gets here, so for those three the mapping serves reading alone.
  switch (id) {
    case NObj::kIdCurSur:
      return NObj::kCurSur;
    case NObj::kIdNurbsDiv:
      return NObj::kNurbsDiv;
    case NObj::kIdParentFix:
      return NObj::kParentFix;
    case NObj::kIdPortAxis:
      return NObj::kPortAxis;
    case NObj::kIdNGon:
      return NObj::kNGon;
    case NObj::kIdPhong:
      return NObj::kPhong;
    case NObj::kIdPhongLimit:
      return NObj::kPhongLimit;
    case NObj::kIdPortAxisFlat:
      return NObj::kPortAxisFlat;
    default:
      return -1;
  }
}

Tag* GlobalSwitch(std::int32_t id) {
  // Null means either an id that is no global switch or a store without the block; in both cases
  // the callers go on to the debug parameters and the base class.
  if (id == NObj::kIdAnalyze) return NurbsObjTag(NurbsObjOpt::kShowAnalyze);
  if (id == NObj::kIdDebug) return NurbsObjTag(NurbsObjOpt::kShowDebug);
  return nullptr;
}

}  // namespace

bool NObj::GetParameter(Controls& c, std::int32_t id) {
  if (id == kIdPhongAngle) {
    c.SetReal(id, GetReal(kPhongAngle));
    return true;
  }
  const std::int32_t member = StoredMember(id);
  if (member >= 0) {
    c.SetLong(id, GetInt(member));
    return true;
  }
  if (Tag* global = GlobalSwitch(id)) {
    c.SetLong(id, IntOf(global, 0));
    return true;
  }
  if (GetDebugParameter(c, id)) return true;
  return Choice::GetParameter(c, id);
}

bool NObj::SetParameter(Controls& c, std::int32_t id) {
  switch (id) {
    case kIdNurbsDiv:
      // Spreads to the parents and the children.
      SetNurbsDiv(c.GetLong(id), true, true);
      // New objects start with the latest detail.
      EditInt(StoreTag(Opt::kNurbsDiv), GetInt(kNurbsDiv));
      return true;
    case kIdPortAxis:
      SetPortAxis(c.GetLong(id));
      ++cache.changeCounter;
      return true;
    case kIdPortAxisFlat: {
      // Folds any cycle value, negative ones included, into 0 or 1: -1 gives -1 + 2 = 1, 2 gives 0
      // and 3 gives 1. SetWorkplaneMode compares its argument with exactly these two values.
      const std::int64_t r = (std::int64_t{c.GetLong(id)} % 2 + 2) % 2;
      // The result is dropped: when the user declines the conversion the member keeps its old
      // value, yet the id still counts as handled.
      SetWorkplaneMode(static_cast<std::int32_t>(r));
      ++cache.changeCounter;
      return true;
    }
    case kIdPhongAngle:
      SetReal(kPhongAngle, c.GetReal(id));
      return true;
    default:
      break;
  }
  const std::int32_t member = StoredMember(id);
  if (member >= 0) {
    SetInt(member, c.GetLong(id));
    return true;
  }
  if (Tag* global = GlobalSwitch(id)) {
    EditInt(global, c.GetLong(id));
    return true;
  }
  if (SetDebugParameter(c, id)) return true;
  return Choice::SetParameter(c, id);
}

bool NObj::ButtonCommand(std::int32_t id) {
  switch (id) {
    case kIdFlatten:
      // True says that the id was recognised, not that the command had an effect.
      Flatten();
      return true;
    case kCmdVaultFolder:
      OpenVaultFolder();
      return true;
    case kCmdSceneLog:
      RunSceneLogCommand(*this);
      return true;
    case kCmdWindowsSave:
      RunVaultSaveCommand(*this);
      return true;
    default:
      return false;
  }
}

WrapLink NObj::NewChildWrap() {
  return WrapLink();
}
Nurbs* NObj::BuildNurbs() {
  // With no model built, VaultFolder finds no class name and reports false.
  return nullptr;
}
bool NObj::Is2D() const {
  return GetInt(kPortAxisFlat) != 0;
}
std::int32_t NObj::ChildCreateMode() const {
  return 0;
}
std::int32_t NObj::ParamKindMask() const {
  return 1;
}
std::int32_t NObj::AcceptedParamKinds() const {
  return ParamKindMask();
}

// --- NObj: detail, workplane, flatten ----------------------------------------

void NObj::CollectChildNObjs(Container<ChildNObj>& out, std::uint64_t classId, bool derived) const {
  // An object without a live wrap has no place in the tree, so out stays as it was.
  Wrap<double>* w = GetLiveWrap();
  if (w == nullptr) return;
  Container<WrapLink> children;
  if (!w->GetChildWraps(children)) return;
  for (const WrapLink* link : children) {
    Wrap<double>* child = link != nullptr ? link->Get() : nullptr;
    if (child == nullptr || !child->IsAlive()) continue;
    // With derived set, objects of subclasses count as well; otherwise the class must match
    // exactly.
    NObj* obj = derived ? child->GetNObjKindOf(classId) : child->GetNObjOfClass(classId);
    if (obj == nullptr) continue;
    auto* entry = new ChildNObj{*link, NObjLink(*obj->GetMaster())};
    // A stored entry belongs to the container; one it could not take has to be freed here or it
    // would leak.
    if (!out.Append(entry)) delete entry;
  }
}

void NObj::SetNurbsDiv(std::int32_t value, bool toParent, bool toChildren) {
  Wrap<double>* w = GetLiveWrap();
  // Without a live wrap nothing is written, not even the object's own member.
  if (w == nullptr) return;
  SetInt(kNurbsDiv, value);
  ++cache.changeCounter;
  if (toParent) {
    WrapLink parent;
    Wrap<double>* p = w->GetParentWrap(parent) ? parent.Get() : nullptr;
    NObj* po = p != nullptr && p->IsAlive() && p->kind == Wrap<double>::kPlainNurbs
                   ? p->GetNObjOfClass(kClassId)
                   : nullptr;
    // The climb passes toChildren as false, so siblings keep their detail. It ends at the first
    // parent that already has the value: with grandparent 8, parent 12 and this object going from
    // 8 to 12, the grandparent stays at 8.
    if (po != nullptr && po->GetInt(kNurbsDiv) != value) po->SetNurbsDiv(value, true, false);
  }
  if (toChildren) {
    // The list is this call's own: the recursion below fills lists of its own.
    Container<ChildNObj> children;
    CollectChildNObjs(children, kClassId, false);
    for (const ChildNObj* child : children) {
      NObj* c = child != nullptr ? child->obj.Get() : nullptr;
      // Going down never turns back up, which together with the test for a differing value keeps
      // the recursion from bouncing between parent and child.
      if (c != nullptr && c->GetInt(kNurbsDiv) != value) c->SetNurbsDiv(value, false, true);
    }
  }
}

void NObj::SetPortAxis(std::int32_t axis) {
  Scene<double>* s = GetScene();
  // An unchanged axis returns before UpdateUcs, so repeated calls cost nothing in the scene.
  if (s == nullptr || GetInt(kPortAxis) == axis) return;
  // A creation tool draws on the 2D object's plane: the plane stays.
  if (!(Is2D() && IsCreationTool(s->GetActiveChoice()))) SetInt(kPortAxis, axis);
  // Runs even when a creation tool kept the axis from being written.
  s->UpdateUcs();
}

bool NObj::SetWorkplaneMode(std::int32_t mode) {
  Scene<double>* s = GetScene();
  if (s == nullptr) return false;
  const std::int32_t flat = GetInt(kPortAxisFlat);
  // Any nonzero member counts as 2D here. Asking for the mode already set is answered with false,
  // as is a refused conversion.
  if ((flat != 0 ? 1 : 0) == mode) return false;
  std::int64_t kinds = 0;
  CacheParam* firstLines = nullptr;
  for (CacheParam* p : cache.params) {
    if (p == nullptr) continue;
    const std::int32_t k = p->GetKind();
    // One bit per kind present. The range check keeps the shift inside the positive bits of the
    // signed 64-bit mask.
    if (k >= 0 && k < 63) kinds |= std::int64_t{1} << k;
    if (k == 8 && firstLines == nullptr) firstLines = p;
  }
  SysIO* io = SysIOHolder().Get();
  if (flat == 1) {
    // Compares the whole mask as a number. Kind 3 alone gives 8 and kinds 3 and 4 give 24, so both
    // ask first; kinds 0 to 2 reach at most 7 and convert without a question; kind 8 alone gives
    // 256 and goes to the window branch.
    if (kinds >= 8 && kinds <= 128) {
      // With no system interface to ask through, the answer counts as no, so nothing is removed
      // unconfirmed.
      if (io == nullptr || !io->AskYesNo("Warning!",
                                         "Converting this 2D object to 3D will remove attached "
                                         "objects and parameters. Proceed anyway?"))
        return false;
      cache.params.Clear();
      cache.paramCounter = 0;
      FindParamWrap(*this, 0);
    } else if (firstLines != nullptr) {
      if (io == nullptr || !io->AskYesNo("Warning!", "Convert Line Windows to Frame Windows?"))
        return false;
      // An active creation tool is released before the model it may be drawing on is replaced.
      if (IsCreationTool(s->GetActiveChoice())) s->ReleaseChoice();
      FrameLinesD lines;
      // The lines are taken from the old model through firstLines, which points into cache.params.
      // Both must be read before MakeEmpty below discards the cache's content.
      if (const Nurbs* m = cache.model.Get()) lines.AddParamVals(*m, *firstLines);
      auto* outlines = new Nurbs;
      BuildFrameOutlines(lines, *outlines, AxisPlaneIndex(GetInt(kPortAxis)), 0.0);
      cache.MakeEmpty();
      SetSourceNurbs(cache, outlines, nullptr, nullptr, nullptr);
      CmdSel tagAll;
      tagAll.payload.Set(new WinFrameParamVal);
      cache.ApplyParamCmd(tagAll, 1);
      SetInt(kPortAxisFlat, 0);
      if (Wrap<double>* w = GetLiveWrap()) w->SetUniqueName(ParamKindLabels[8]);
      s->UpdateUcs();
      return true;
    }
    SetInt(kPortAxisFlat, 0);
    s->UpdateUcs();
    return true;
  }
  if (flat == 0) {
    // Frame windows need their 3D walls.
    if ((kinds & (std::int64_t{1} << 9)) != 0) return false;
    SetInt(kPortAxisFlat, 1);
    // Bounds are filled in only when the model has none that are valid; existing ones are kept.
    // The model is known to exist here, so GetBox computes a real box.
    if (Nurbs* m = cache.model.Get(); m != nullptr && !m->bounds.IsValid()) {
      Box3<double> box;
      GetBox(box);
      m->bounds = box;
    }
  }
  s->UpdateUcs();
  return true;
}

bool NObj::Flatten() {
  Scene<double>* s = GetScene();
  const Nurbs* m = cache.model.Get();
  // Nothing to flatten without an output model.
  if (s == nullptr || !Is2D() || m == nullptr) return true;
  Wrap<double>* w = GetLiveWrap();
  if (w == nullptr) return true;
  // Works on a copy, so the cached model keeps its 3D points; the flattened one goes to the wrap.
  auto* flat = new Nurbs;
  const std::int32_t axis = AxisPlaneIndex(GetInt(kPortAxis));
  if (axis <= 5) {
    flat->CopyFrom(*m);
    flat->FlattenToAxis(axis, 0.0);
  }
  w->SetNurbs(flat, nullptr, nullptr, false);
  return true;
}

bool NObj::VaultFolder(DynamicString<char>& folder) {
  // A model is built just to learn its class, whose registered name becomes the last part of the
  // folder.
  SObject<Nurbs> fresh(BuildNurbs());
  // Without a model there is no class to name the folder by.
  if (fresh.Get() == nullptr) return false;
  Opt* store = OptHolder().Get();
  VaultOpt* vault = store != nullptr ? store->MemberValue<VaultOpt>(Opt::kVault) : nullptr;
  const StringCell* path =
      vault != nullptr ? vault->MemberValue<StringCell>(VaultOpt::kPath) : nullptr;
  // A store without a vault path leaves the base empty, and the class name is then appended to
  // that.
  folder.Set(path != nullptr ? path->value.GetText() : "");
  AppendVaultName(folder, ClassRegistry::GetName(fresh.Get()->ClassId()));
  return true;
}

bool NObj::OpenVaultFolder() {
  DynamicString<char> folder;
  // Having no folder to open is not treated as a failure.
  if (!VaultFolder(folder)) return true;
  return SysIO::OpenDocument(folder.GetText());
}
