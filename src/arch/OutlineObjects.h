#pragma once
// What the roof and the stairs objects share: both stand on the outline of
// their parent, keep a private copy of its cache, and answer the presets
// panel of their own option block before the common commands.
#include <cstdint>

#include "arch/PresetLib.h"
#include "cell/Tag.h"
#include "objects/TreeNObj.h"

// The option block the object's own member holds; null when the member is
// missing or holds another class (a damaged object).
template <class T>
T* OwnBlock(Tag* member) {
  Cell* v = member != nullptr ? member->GetValue() : nullptr;
  return v != nullptr && v->ClassId() == T::kClassId ? static_cast<T*>(v) : nullptr;
}

// A host line (4) or spline (5) or a plain NURBS object (7): the wrap kinds
// that hand over curves as they are.
bool IsCurveKind(std::int32_t kind);

// The parent of the object's live wrap (from the refresh's wraps) handed to
// its UpdateFromParent; an object without a parent gets an empty link (and
// so counts as under an unusable one). False, nothing asked, without a live
// wrap.
bool UpdateOutlineParent(TreeNObj& object, NObj::RefreshWraps& wraps);

// The parent-cache update: an unusable parent (usable false, or none)
// empties a copy that still holds a model, so that the output goes with it,
// and that is a change. A usable parent's cache is copied (copy mode) when
// force is set or its stamp differs from the copy's. True when copy changed.
bool TakeOutlineParent(NurbsCache& copy, const WrapLink& parent, bool usable, bool force,
                       std::int32_t mode);

// The presets panel of the block first, then the common commands (flatten,
// the two saves, the scene log); false for any other id. A missing block
// leaves only the common commands.
template <class T>
bool OptionObjectCommand(NObj& object, std::int32_t id, T* block) {
  if (block != nullptr && Lib<T>::Get().Command(object, id, *block)) return true;
  return object.NObj::ButtonCommand(id);
}
