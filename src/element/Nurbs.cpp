#include "element/Nurbs.h"

void Nurbs::Destroy() {
  // Only this model's hold goes: a tree still held elsewhere lives on. The
  // plain link release keeps the master from detaching the tree.
  elementTree.SSlave<BBtree<double>>::Release();
  materialNames.Clear();
  uvMapNames.Clear();
  elements.Clear();
  points.uvs.Clear();
  points.points.Clear();
}
