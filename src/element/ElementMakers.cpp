/*
 * Keeps one table of creation functions indexed by element type id and builds elements through it.
 * Lookup and creation share a single range check, so an id outside the table and an id with an
 * empty entry both end in null.
 */
#include "element/ElementMakers.h"

#include "element/CurSurface.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/Triangle.h"

namespace {

// Gives each element class a plain function with the ElementMaker signature, since a constructor's
// address cannot be taken.
template <class E>
Element* Make(Nurbs* owner) {
  return new E(owner);
}

// Written only at start-up, read afterwards.
ElementMaker makers[kMaxElementTypeId + 1] = {
    nullptr,               // 0: none
    &Make<NurbsCurve>,     // kTypeNurbsCurve
    &Make<Triangle>,       // kTypeTriangle
    &Make<Quad>,           // kTypeQuad
    &Make<PolygonIsland>,  // kTypePolygonIsland
    &Make<CurSurface>,     // kTypeCurSurface
    nullptr,               // kTypeBezierSurface: the surface module's
    nullptr,               // kTypeNurbsSurface: the surface module's
};

}  // namespace

ElementMaker GetElementMaker(std::int32_t typeId) {
  return typeId >= 0 && typeId <= kMaxElementTypeId ? makers[typeId] : nullptr;
}

bool SetElementMaker(std::int32_t typeId, ElementMaker maker) {
  if (typeId < 0 || typeId > kMaxElementTypeId) return false;
  // Replaces any earlier entry, so the last call for an id wins; a null maker empties it again.
  makers[typeId] = maker;
  return true;
}

Element* NewElementOfType(std::int32_t typeId, Nurbs* owner) {
  const ElementMaker maker = GetElementMaker(typeId);
  return maker != nullptr ? maker(owner) : nullptr;
}
