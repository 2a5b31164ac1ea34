#pragma once
// The description a plug-in builds in GetDDescription: the elements of its
// parameters, each a settings set of typed entries by key. The host
// implements it; plug-ins only call it.
#include <cstdint>

#include "cinema/ElemId.h"
#include "cinema/HostTypes.h"

namespace cinema {

class Description {
 public:
  // Adds the host's own elements of a base type (kTypeBaseObject); false for
  // a type the host has no description of.
  virtual bool LoadBase(std::int32_t type) = 0;
  // The one element the host asks for; null when it asks for every element.
  virtual const ElemId* GetSingleElement() const = 0;
  // Replaces settings with the default settings of an element data type;
  // false (settings cleared) for an unknown type.
  virtual bool GetDefaults(std::int32_t dataType, ParamSet& settings) const = 0;
  // Adds an element under parent (parent 0 is the root). False when the id
  // is 0 or taken, its data type unknown, or (outside a single-element
  // request, which adds no groups) the parent is no group.
  virtual bool AddElement(const ParamSet& settings, const ElemId& id, const ElemId& parent) = 0;

 protected:
  ~Description() = default;
};

}  // namespace cinema
