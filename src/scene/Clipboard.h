#pragma once
// The scene's in-memory clipboard of model pieces: what it holds (-1 empty,
// 0 elements, 1 edges, 2 points) and one item per object that gave a piece,
// in the object's own coordinates with the object's frame at copy time. It
// never reaches the host or a file and dies with its scene. Made by id it is
// a plain structured cell.
#include <cstdint>

#include "base/Container.h"
#include "base/SObject.h"
#include "cell/HCell.h"
#include "element/Nurbs.h"
#include "geom/CSys.h"

struct ClipboardItem {
  SObject<Nurbs> model;
  CSys<double> frame;
};

class Clipboard : public HCell {
  CELL_CLASS(Clipboard, HCell)
  static Cell* New() { return HCell::New(); }

  // Content mode -1 and no items.
  void Empty();

  std::int32_t contentMode = -1;
  // Owned.
  Container<ClipboardItem> items;
};
