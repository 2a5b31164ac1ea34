#include "element/Wrap.h"

#include "element/Nurbs.h"

void Wrap<double>::SetNurbs(Nurbs* model, Cell*, Cell*, bool) {
  delete model;
}

bool Wrap<double>::GetParentWrap(WrapLink&) const {
  return false;
}

bool Wrap<double>::GetChildWraps(Container<WrapLink>&) const {
  return false;
}
