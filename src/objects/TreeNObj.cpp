/*
 * Refreshes a parametric object from its place in the object tree and rebuilds its model when the
 * parent, the children or its own options changed. ClearChangedRec drives the order: UpdateParent
 * and UpdateChildren fetch the wraps and hand them to the subclass hooks, BuildNurbs makes the
 * model, and SetSourceNurbs puts it in the cache before the change marks are cleared. The default
 * hooks accept nothing, so a subclass overrides them to take input. The remaining helpers create
 * child objects, compare cache stamps and keep the own option block behind the common members.
 */
#include "objects/TreeNObj.h"

#include <cstring>
#include <memory>

#include "base/DynamicString.h"

#include "cell/Tag.h"
#include "element/Wrap.h"
#include "geom/CSys.h"
#include "model/EtpNurbs.h"

// The header spells these kinds as the bare numbers 3, 4, 5 and 7 (mask 184), so renumbering a
// wrap kind has to stop the build here.
static_assert(TreeNObj::kCurveParentKinds ==
                  (TreeNObj::KindBit(Wrap<double>::kHostPolygon) |
                   TreeNObj::KindBit(Wrap<double>::kLineCache) |
                   TreeNObj::KindBit(Wrap<double>::kHostSpline) |
                   TreeNObj::KindBit(Wrap<double>::kPlainNurbs)),
              "the curve parents are the wraps' kinds");

TreeNObj::TreeNObj() {
  SetInt(kCurSur, 1);
  SetInt(kParentFix, 1);
}

void TreeNObj::ClearChangedRec() {
  RefreshWraps wraps(*this);
  FollowParent(wraps);
  // All three are asked every time: each may take its input on the way.
  const bool parentChanged = UpdateParent(wraps);
  const bool childrenChanged = UpdateChildren(wraps);
  const bool optionsChanged = IsChanged();
  if (parentChanged || childrenChanged || optionsChanged) {
    Nurbs* model = BuildNurbs();
    Wrap<double>* w = GetLiveWrap();
    NurbsCache* focus = w != nullptr ? w->GetFocusCache() : nullptr;
    // A focus copy without a model has no tags to carry over, so it counts as none.
    if (focus != nullptr && focus->model.Get() == nullptr) focus = nullptr;
    SetSourceNurbs(cache, model, nullptr, focus, nullptr);
    if (w != nullptr) w->Touch();
  }
  // Last, because IsChanged above still needs the marks this clears.
  Choice::ClearChangedRec();
}

bool TreeNObj::GetParameter(Controls& controls, std::int32_t id) {
  return NObj::GetParameter(controls, id);
}

bool TreeNObj::SetParameter(Controls& controls, std::int32_t id) {
  return NObj::SetParameter(controls, id);
}

bool TreeNObj::UpdateParent(RefreshWraps& wraps) {
  if (!UsesParent()) return false;
  if (!wraps.Parent() || wraps.ParentLink().Get() == nullptr) return false;
  return UpdateFromParent(wraps.ParentLink());
}

bool TreeNObj::UpdateFromParent(const WrapLink&) {
  return false;
}

bool TreeNObj::UpdateChildren(RefreshWraps& wraps) {
  if (!UsesChildren()) return false;
  Wrap<double>* w = wraps.Own();
  if (w == nullptr) return false;
  Container<WrapLink> own;
  // The first call uses the kept list; a refresh nested inside UpdateFromChildren finds it busy
  // and fills own, so the links the outer call is reading are not overwritten. Only the outer call
  // resets the flag.
  Container<WrapLink>& children = childLinksBusy ? own : childLinks;
  const bool outer = !childLinksBusy;
  childLinksBusy = true;
  w->GetChildWraps(children);
  const bool changed = UpdateFromChildren(children);
  children.Clear();
  if (outer) childLinksBusy = false;
  return changed;
}

bool TreeNObj::UpdateFromChildren(const Container<WrapLink>&) {
  return false;
}

bool TreeNObj::UsesParent() const {
  return true;
}

bool TreeNObj::UsesChildren() const {
  return false;
}

WrapLink TreeNObj::AddChildNObj(const char* name, Nurbs* model, std::int32_t flags,
                                const CSys<double>* frame, bool select) {
  // Owns the model through every early return below; release hands it over once the child object
  // exists.
  std::unique_ptr<Nurbs> held(model);
  Scene<double>* s = GetScene();
  Wrap<double>* w = GetLiveWrap();
  if (s == nullptr || w == nullptr) return WrapLink();
  Wrap<double>* parent = w;
  WrapLink up;
  // A beside child of an object without a live parent is created with a null parent.
  if ((flags & kChildBeside) != 0)
    parent = w->GetParentWrap(up) && up.Get() != nullptr && up.Get()->IsAlive() ? up.Get() : nullptr;
  const CSys<double> at = frame != nullptr ? *frame : w->GetCSys();
  WrapLink made = s->CreateObject(NObj::kClassId, name, at, parent, select);
  Wrap<double>* child = made.Get();
  if (child == nullptr || !child->IsAlive()) return made;
  NObj* obj = child->GetNObjOfClass(NObj::kClassId);
  if (obj == nullptr) return made;
  SetSourceNurbs(obj->cache, held.release(), nullptr, nullptr, nullptr);
  if ((flags & kChildFlat) != 0) obj->SetInt(kPortAxisFlat, 1);
  if ((flags & kChildParentFix) != 0) obj->SetInt(kParentFix, 1);
  return made;
}

WrapLink TreeNObj::NamedChildOrNew(const char* name, std::int32_t flags) {
  if (Wrap<double>* w = GetLiveWrap()) {
    Container<WrapLink> children;
    w->GetChildWraps(children);
    for (const WrapLink* link : children) {
      Wrap<double>* child = link != nullptr ? link->Get() : nullptr;
      if (child == nullptr || !child->IsAlive()) continue;
      DynamicString<char> text;
      const char* t = child->GetName(text) ? text.GetText() : nullptr;
      if (t == nullptr || std::strcmp(t, name) != 0) continue;
      // A child with the right name but another core class is passed over and the search goes on.
      if (child->GetNObjOfClass(NObj::kClassId) != nullptr) return *link;
    }
  }
  return AddChildNObj(name, nullptr, flags, nullptr, true);
}

bool TreeNObj::SameStamp(const NurbsCache& a, const NurbsCache& b) {
  return a.serial == b.serial && a.changeCounter == b.changeCounter &&
         a.selectionCounter == b.selectionCounter && a.paramCounter == b.paramCounter;
}

const NurbsCache* TreeNObj::ChangedParentCache(const WrapLink& parent, std::uint32_t kinds,
                                               const NurbsCache& copy) {
  Wrap<double>* p = parent.Get();
  if (p == nullptr || !p->IsAlive()) return nullptr;
  const std::int32_t k = p->kind;
  // The range test comes first: shifting 1u by 32 or more, or by a negative count, is undefined.
  if (k < 0 || k >= 32 || (kinds & KindBit(k)) == 0) return nullptr;
  const NurbsCache* from = p->GetNurbsCache();
  return from != nullptr && !SameStamp(*from, copy) ? from : nullptr;
}

void TreeNObj::AssignSelection(EtpNurbs& builder, const NurbsCache& source, std::int32_t kinds) {
  if (source.edgeSelection.array.GetCount() > 0) {
    builder.ProcessObj(&source.edgeSelection);
  } else if (source.elementSelection.array.GetCount() == 0) {
    builder.kindMask = kinds;
    if (builder.HasSource()) builder.GetSource()->CollectEdgTopo(builder.edges, &builder.kindMask);
  } else {
    builder.ProcessObj(&source.elementSelection);
  }
}

void TreeNObj::BuildMembersWith(Tag*& own, const char* name, Cell* (*make)()) {
  const std::int32_t n = GetMemberCount();
  // With 0 members the nine common ones are built first and own becomes the tenth; with 9 only own
  // is added; with 10 nothing happens, so a repeated call makes no duplicate.
  if (n > kMemberCount) return;
  if (n < kMemberCount) NObj::BuildMembers();
  AddMember(own, name, make());
}

void TreeNObj::ResetDefaultsWith(Tag* own) {
  Cell* v = own != nullptr ? own->GetValue() : nullptr;
  // The class is checked before the cast, since only a structured cell can be treated as an HCell.
  if (v != nullptr && IsStructuredClass(v->ClassId())) static_cast<HCell*>(v)->ResetDefaults();
  NObj::ResetDefaults();
}
