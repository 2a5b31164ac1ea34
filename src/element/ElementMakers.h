#pragma once
// Empty elements by type id, for the model reader. The element module fills
// the kinds it holds; a module above adds its kinds once at start-up, before
// any model is read. An id without a maker reads like an unknown one.
#include <cstdint>

class Element;
class Nurbs;

using ElementMaker = Element* (*)(Nurbs* owner);

// Ids 0 to kMaxElementTypeId.
inline constexpr std::int32_t kMaxElementTypeId = 7;

// The maker of a type id, or null.
ElementMaker GetElementMaker(std::int32_t typeId);
// Sets the maker of an id in range; false outside it.
bool SetElementMaker(std::int32_t typeId, ElementMaker maker);
// A new empty element of the type in owner, owned by the caller; null for an
// id without a maker.
Element* NewElementOfType(std::int32_t typeId, Nurbs* owner);
