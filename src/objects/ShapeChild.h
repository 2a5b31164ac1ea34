#pragma once
// What the profile and engraver objects share about the child that supplies
// their section: the first child whose cache holds a model, and the rule
// that decides when the shape is remade from it or from the built-in one.
#include <cstdint>

#include "base/Container.h"
#include "model/NurbsCache.h"
#include "objects/TreeNObj.h"

namespace shapechild {

// The cache of child when it is live, of wrap kind 4, 5 or 7 (a line
// object, a host spline, a plain NURBS object) and its cache holds a model;
// else null.
const NurbsCache* ModelChildCache(Wrap<double>* child);

// The cache of the first live child of wrap kind 4, 5 or 7 whose cache
// holds a model, with that child's plain core object (null for a host
// line or spline object); null without one.
const NurbsCache* FirstModelChild(const Container<WrapLink>& children, const NObj*& core);

// The section's state kept by an object.
struct Slot {
  NurbsCache& cache;
  std::uint8_t& builtIn;
  std::uint8_t& childDetail;
  bool haveShape;
};

// The child refresh of a shape object. With a child holding a model: an
// unchanged child (same stamp as the slot's cache) keeps the shape unless
// the shape options changed, which remakes it from the kept model; the
// stamp counts only while the shape is the child's, so a child that comes
// back unchanged after the built-in shape took over is taken again. A taken
// child is copied into the slot's cache, its plain core object's detail
// handed to takeDetail. Without a child: the built-in shape, unless it is
// already there and the options did not change. True when the shape was
// remade (make with the model, null for the built-in shape).
template <class TakeDetail, class Make>
bool Update(const Container<WrapLink>& children, Slot slot, bool optionsChanged,
            TakeDetail takeDetail, Make make) {
  const NObj* core = nullptr;
  if (const NurbsCache* from = FirstModelChild(children, core)) {
    if (slot.builtIn == 0 && slot.haveShape && TreeNObj::SameStamp(*from, slot.cache)) {
      if (!optionsChanged) return false;
      make(slot.cache.model.Get());
      return true;
    }
    if (core != nullptr) takeDetail(core->GetInt(NObj::kNurbsDiv));
    slot.childDetail = core != nullptr ? 1 : 0;
    slot.cache.Assign(*from, -1);
    make(slot.cache.model.Get());
    slot.builtIn = 0;
    return true;
  }
  if (slot.builtIn != 0 && !optionsChanged && slot.haveShape) return false;
  make(nullptr);
  slot.builtIn = 1;
  return true;
}

}  // namespace shapechild
