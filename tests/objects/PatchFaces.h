#pragma once
// The flat faces of a model, in element order, for the flat patch tests.
#include <vector>

#include "element/CurSurface.h"
#include "element/Nurbs.h"

namespace objfix {

inline std::vector<const CurSurface*> Faces(const Nurbs& m) {
  std::vector<const CurSurface*> out;
  for (const Element* e : m.elements)
    if (e != nullptr && e->GetTypeId() == kTypeCurSurface)
      out.push_back(static_cast<const CurSurface*>(e));
  return out;
}

}  // namespace objfix
