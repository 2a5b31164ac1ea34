/*
 * Tells which wraps hand over curves and keeps an object's copy of its parent's outline in step
 * with the parent.
 */
#include "arch/OutlineObjects.h"

#include "element/Wrap.h"

bool IsCurveKind(std::int32_t k) {
  return k == Wrap<double>::kLineCache || k == Wrap<double>::kHostSpline ||
         k == Wrap<double>::kPlainNurbs;
}

bool UpdateOutlineParent(TreeNObj& object, NObj::RefreshWraps& wraps) {
  if (wraps.Own() == nullptr) return false;
  wraps.Parent();
  return object.UpdateFromParent(wraps.ParentLink());
}

bool TakeOutlineParent(NurbsCache& copy, const WrapLink& parent, bool usable, bool force,
                       std::int32_t mode) {
  Wrap<double>* p = parent.Get();
  // Tested before force, so an unusable parent is not copied even when forced.
  if (!usable || p == nullptr) {
    // The old outline would keep an output the object no longer stands on.
    if (copy.model.Get() == nullptr) return false;
    copy.MakeEmpty();
    return true;
  }
  const NurbsCache* from = p->GetNurbsCache();
  // A parent without a cache leaves the copy as it is, forced or not.
  if (from == nullptr || (!force && TreeNObj::SameStamp(*from, copy))) return false;
  copy.Assign(*from, mode);
  return true;
}
