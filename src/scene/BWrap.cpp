/*
 * Keeps a wrap's kind and buffers and prepares its hierarchy changes. The constructor settles the
 * kind from the core object, and the kind later decides which focus buffer NewFocusBuff builds,
 * whether GetSnapBuff makes a buffer and which branch GetWorkplane takes. MakeFocusBuff and
 * ClearBuffers spread through parent and children, with the buffers themselves marking where the
 * walk has already been. The focus getters only read what exists and return null without it, while
 * GetWorldNurbs creates and updates the snap buffer on demand.
 */
#include "scene/BWrap.h"

#include "cell/ClassRegistry.h"
#include "objects/NObj.h"
#include "scene/BScene.h"
#include "scene/WrapIndex.h"
#include "scene/WrapNurbsFocusBuff.h"

BWrap::BWrap(BScene* owner, const ObjLink& core) {
  scene = owner;
  Obj* obj = core.Get();
  // With no core object there is no class to read and no wrap link to bind, so construction ends
  // here.
  if (obj == nullptr) {
    kind = kOtherPoints;
    return;
  }
  const std::uint64_t id = obj->ClassId();
  // A class outside the NObj family leaves kind at the value the base class gave it; the wrap link
  // is bound all the same.
  if (id == NObj::kClassId)
    kind = kPlainNurbs;
  else if (ClassRegistry::IsKindOf(id, NObj::kClassId))
    kind = kParametric;
  obj->BindWrap(WrapLink(*GetMaster()));
}

BWrap::~BWrap() {
  modelCache.Clear();
  snapBuff.Clear();
  focusBuff.Clear();
}

bool BWrap::HasNurbsFocusBuff() const {
  const WrapFocusBuff* f = focusBuff.Get();
  return f != nullptr && f->ClassId() == WrapNurbsFocusBuff::kClassId;
}

bool BWrap::HasFocusNurbs() const {
  return HasNurbsFocusBuff() && focusBuff.Get()->HasModel();
}

bool BWrap::HasSnapNurbs() const {
  return snapBuff.Get() != nullptr && snapBuff.Get()->HasModel();
}

namespace {

// Visits every live child wrap.
template <class Visit>
void ForEachLiveChild(const Wrap<double>& w, Visit visit) {
  Container<WrapLink> children;
  if (!w.GetChildWraps(children)) return;
  for (const WrapLink* child : children)
    if (child != nullptr && child->Get() != nullptr && child->Get()->IsAlive())
      visit(*child->Get());
}

}  // namespace

void BWrap::MakeFocusBuff() {
  if (focusBuff.Get() != nullptr) return;
  // Set before the walk goes on: a child asks its parent in turn, and the test above then stops
  // the call. Recursing first would send parent and child back and forth without end.
  focusBuff.Set(NewFocusBuff(*this));
  WrapLink parent;
  if (GetParentWrap(parent) && parent.Get() != nullptr && parent.Get()->IsAlive())
    parent.Get()->MakeFocusBuff();
  ForEachLiveChild(*this, [](Wrap<double>& child) { child.MakeFocusBuff(); });
}

void BWrap::ClearBuffers() {
  if (focusBuff.Get() == nullptr && snapBuff.Get() == nullptr && modelCache.Get() == nullptr)
    return;
  // Cleared before the walk for the same reason as in MakeFocusBuff: the call that comes back from
  // a neighbour must find all three empty.
  focusBuff.Clear();
  snapBuff.Clear();
  modelCache.Clear();
  WrapLink parent;
  if (GetParentWrap(parent) && parent.Get() != nullptr) parent.Get()->ClearBuffers();
  ForEachLiveChild(*this, [](Wrap<double>& child) { child.ClearBuffers(); });
}

NurbsCache* BWrap::GetFocusCache() {
  const WrapFocusBuff* f = focusBuff.Get();
  return f != nullptr ? f->GetCache() : nullptr;
}

Nurbs* BWrap::GetFocusNurbs() {
  const WrapFocusBuff* f = focusBuff.Get();
  return f != nullptr ? f->GetModel() : nullptr;
}

const CSys<double>* BWrap::GetFocusCSys() const {
  const WrapFocusBuff* f = focusBuff.Get();
  return f != nullptr ? f->frame.Get() : nullptr;
}

WrapFocusBuff* BWrap::NewFocusBuff(BWrap& wrap) {
  const CSys<double> frame = wrap.GetCSys();
  const CSys<double> swapped = wrap.GetCSysSwapYZ();
  const std::int32_t k = wrap.kind;
  if (k != kHostPolygon && k != kHostSpline && k != kParametric && k != kPlainNurbs)
    return new WrapFocusBuff(&wrap, frame, swapped);
  auto* buff = new WrapNurbsFocusBuff(&wrap, frame, swapped);
  if (const NurbsCache* cache = wrap.GetNurbsCache()) {
    auto* copy = new NurbsCache;
    copy->Assign(*cache, -1);
    // The buffer takes the copy only when it holds a model; otherwise nothing owns it yet and it
    // is deleted here.
    if (copy->model.Get() != nullptr)
      buff->cacheCopy.Set(copy);
    else
      delete copy;
  }
  return buff;
}

NurbsSnapBuff* BWrap::GetSnapBuff() {
  // The downcast is unchecked, so whatever is stored in snapBuff must be a NurbsSnapBuff, as the
  // one made below is.
  if (snapBuff.Get() != nullptr) return static_cast<NurbsSnapBuff*>(snapBuff.Get());
  if (kind < kPolygonCache) return nullptr;
  auto* made = new NurbsSnapBuff(this);
  snapBuff.Set(made);
  return made;
}

NurbsLink& BWrap::GetWorldNurbs(NurbsLink& link) {
  // Emptied first, so a failure below returns an empty link and not the caller's earlier target.
  link = NurbsLink();
  NurbsSnapBuff* buff = GetSnapBuff();
  if (buff == nullptr) return link;
  buff->Update();
  if (Nurbs* world = buff->worldModel.Get()) link = NurbsLink(*world->GetMaster());
  return link;
}

bool BWrap::MakeChild(Wrap& other) {
  if (!IsAlive() || !other.IsAlive()) return false;
  // Without a scene there is no undo record, but the change is still allowed.
  if (scene != nullptr) {
    scene->UndoFullChange(*this);
    scene->UndoFullChange(other);
  }
  return true;
}

bool BWrap::MakeTopLevel() {
  WrapLink parent;
  if (!GetParentWrap(parent) || parent.Get() == nullptr || !IsAlive()) return false;
  if (scene != nullptr) {
    scene->UndoFullChange(*this);
    scene->UndoFullChange(*parent.Get());
  }
  return true;
}

namespace {

// The working plane's axes for an axis mode: (X, Y, Z) from the frame's.
CSys<double> AxisFrame(const CSys<double>& f, std::int32_t mode) {
  const Vec3<double>& x = f.xAxis;
  const Vec3<double>& y = f.yAxis;
  const Vec3<double>& z = f.zAxis;
  // The plane's Z is the frame's axis number mode mod 3, negated from 3 on: mode 1 gives y, mode 4
  // gives -y. Each of the six cases swaps or negates axes so that the handedness flips; a changed
  // sign in one case would break that.
  switch (mode) {
    case 0: return {z, y, x, f.origin};
    case 1: return {x, z, y, f.origin};
    case 2: return {-x, y, z, f.origin};
    case 3: return {-z, y, -x, f.origin};
    case 4: return {x, -z, -y, f.origin};
    case 5: return {x, y, -z, f.origin};
    default: return {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, f.origin};
  }
}

}  // namespace

bool BWrap::GetWorkplane(CSys<double>& frame, std::int32_t& axisMode, bool& useWorkplane) {
  useWorkplane = false;
  if (IsAlive() && (kind == kParametric || kind == kPlainNurbs)) {
    const NObj* obj = GetNObj();
    if (obj == nullptr) return false;
    axisMode = AxisPlaneIndex(obj->GetInt(NObj::kPortAxis));
    useWorkplane = obj->GetInt(NObj::kPortAxisFlat) != 0;
    if (scene != nullptr && scene->GetEditMode() == 0 &&
        ClassRegistry::IsKindOf(scene->GetActiveToolId(), kModifyNToolId))
      useWorkplane = false;
    // The frame and axis mode are filled in even when useWorkplane is false, so the caller must
    // look at the flag as well as the result.
    frame = AxisFrame(GetCSys(), axisMode);
    return true;
  }
  std::int32_t flatAxis = 0;
  if (!GetModelAxisMode(flatAxis)) return false;
  const CSys<double> f = GetCSys();
  // The flat axis is replaced by z, leaving two axes that span the plane. With a right-handed unit
  // frame, flat axis 0 gives x = z, y = y and a cross product of x, the same frame as mode 0 of
  // AxisFrame. The order Cross(y, x) keeps the flipped handedness used there.
  const Vec3<double> x = flatAxis == 0 ? f.zAxis : f.xAxis;
  const Vec3<double> y = flatAxis == 1 ? f.zAxis : f.yAxis;
  frame = CSys<double>(x, y, Unit(Cross(y, x)), f.origin);
  axisMode = flatAxis;
  useWorkplane = true;
  return true;
}

std::int32_t WrapIndex::SerialAt(const Container<BWrap>& list, std::int32_t i) {
  // An empty slot yields -1 in place of a serial.
  const BWrap* w = list[i];
  return w != nullptr ? w->serial : -1;
}
