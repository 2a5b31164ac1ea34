#pragma once
// The snap buffer of a wrap: a copy of the wrap's model in world
// coordinates, remade only when the change counter it was made from moved.
// While the object is in focus the copy comes from the focus buffer's model;
// generated host geometry (kinds 2 and 4) keeps its copy as long as the wrap
// has a focus buffer. Owned by its wrap; calling thread only, and the
// picking workers read the world model while no wrap operation runs.
#include <cstdint>

#include "base/SObject.h"
#include "element/Nurbs.h"
#include "scene/WrapSnapBuff.h"

class BWrap;

class NurbsSnapBuff : public WrapSnapBuff {
 public:
  // No world model yet, counter 0.
  explicit NurbsSnapBuff(BWrap* owner) : wrap(owner) {}

  bool HasModel() const override { return worldModel.Get() != nullptr; }
  // Brings the world model up to date with the wrap.
  void Update();

  // Not owned: the wrap owns the buffer.
  BWrap* wrap;
  SObject<Nurbs> worldModel;
  // The change counter the world model was made from.
  std::int32_t counter = 0;
};
