#pragma once
// The focus buffer of objects with NURBS geometry: the frames and a private
// copy of the object's model cache, none when the copy held no model.
#include "model/NurbsCache.h"
#include "scene/WrapFocusBuff.h"

class WrapNurbsFocusBuff : public WrapFocusBuff {
  CELL_CLASS(WrapNurbsFocusBuff, WrapFocusBuff)
  static Cell* New() { return Cell::New(); }

  using WrapFocusBuff::WrapFocusBuff;

  bool HasCache() const override { return cacheCopy.Get() != nullptr; }
  bool HasModel() const override { return GetModel() != nullptr; }
  NurbsCache* GetCache() const override { return cacheCopy.Get(); }
  Nurbs* GetModel() const override {
    return cacheCopy.Get() != nullptr ? cacheCopy.Get()->model.Get() : nullptr;
  }

  SObject<NurbsCache> cacheCopy;
};
