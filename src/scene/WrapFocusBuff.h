#pragma once
// The snapshot of an object taken when it comes into focus: its two frames
// (the wrap's frame and the one with Y and Z exchanged). The NURBS kind
// (WrapNurbsFocusBuff) also keeps a private copy of the model cache. Owned by
// its wrap; made by id it is a plain Cell.
#include "base/SObject.h"
#include "cell/Cell.h"
#include "geom/CSys.h"

class BWrap;
class Nurbs;
class NurbsCache;

class WrapFocusBuff : public Cell {
  CELL_CLASS(WrapFocusBuff, Cell)
  static Cell* New() { return Cell::New(); }

  WrapFocusBuff(BWrap* owner, const CSys<double>& wrapFrame, const CSys<double>& swapped)
      : wrap(owner), frame(new CSys<double>(wrapFrame)), swappedFrame(new CSys<double>(swapped)) {}

  virtual bool HasCache() const { return false; }
  virtual bool HasModel() const { return false; }
  // The cache copy and its model; null without them.
  virtual NurbsCache* GetCache() const { return nullptr; }
  virtual Nurbs* GetModel() const { return nullptr; }

  // Not owned: the wrap owns the buffer.
  BWrap* wrap;
  SObject<CSys<double>> frame;
  SObject<CSys<double>> swappedFrame;
};
