/*
 * Default bodies for wraps that do not override them. RestoreFocusNurbs goes through the virtual
 * SetNurbs, so an overriding wrap can install the model, while the default here deletes it.
 */
#include "element/Wrap.h"

#include "element/Nurbs.h"

void Wrap<double>::SetNurbs(Nurbs* model, Cell*, Cell* param, bool) {
  delete model;
  delete param;
}

void Wrap<double>::RebuildParamItems(Cell*, std::int32_t) {}

void Wrap<double>::SetPoints(const PointMoves&) {}

void Wrap<double>::RestoreFocusNurbs(bool undo) {
  const Nurbs* snapshot = GetFocusNurbs();
  if (snapshot == nullptr) return;
  // SetNurbs takes ownership, so it gets a copy and the snapshot stays intact.
  auto* fresh = new Nurbs;
  fresh->CopyFrom(*snapshot);
  SetNurbs(fresh, nullptr, nullptr, undo);
}

void Wrap<double>::SetIntParameter(std::int32_t, std::int32_t) {}

bool Wrap<double>::GetFirstChildWrap(WrapLink&) const {
  return false;
}

bool Wrap<double>::GetParentWrap(WrapLink&) const {
  return false;
}

bool Wrap<double>::GetChildWraps(Container<WrapLink>&) const {
  return false;
}
