#pragma once
// The snap buffer of a wrap: a copy of the wrap's model in world
// coordinates, remade only when the change counter it was made from moved.
// While the object is in focus the copy comes from the focus buffer's model;
// generated host geometry (kinds 2 and 4) keeps its copy as long as the wrap
// has a focus buffer. Owned by its wrap; calling thread only, and the
// picking workers read the world model while no wrap operation runs.
#include <cstdint>

#include "base/SObject.h"
#include "element/EventSnaps.h"
#include "element/Nurbs.h"
#include "scene/WrapSnapBuff.h"

class BEvent;
class BWrap;
template <class T>
class Vpt;

class NurbsSnapBuff : public WrapSnapBuff {
 public:
  // No world model yet, counter 0.
  explicit NurbsSnapBuff(BWrap* owner) : wrap(owner) {}

  bool HasModel() const override { return worldModel.Get() != nullptr; }
  // Brings the world model up to date with the wrap.
  void Update();
  // Adds this wrap's picks of the requested kinds to the event's snap
  // result: the pivot, then the two picking stages over the world model
  // (with edges and surfaces for the perpendicular, tangent and recognition
  // snapping, which land in the construction list only). Nothing without a
  // world model or a snap result.
  void SnapSearch(BEvent& event, const std::uint32_t* requested);
  // Every edge of the world model, dashed in colour 13; the world model,
  // null (nothing drawn) without one.
  Nurbs* Draw(Vpt<double>& vpt);

  // Not owned: the wrap owns the buffer.
  BWrap* wrap;
  SObject<Nurbs> worldModel;
  // The change counter the world model was made from.
  std::int32_t counter = 0;
};

// The wrap's pivot as a pick of kind 0x80000: a snap candidate within the
// event's snap radius (honouring an active UCS constraint), else a guide.
void AddPivotPick(BEvent& event, BWrap& wrap);

// Adds the picked edge of pick to the snap result's plane segments, as a 2D
// segment in the working plane: only a hit on an edge of a live model, and
// in a perspective view only when the hit lies on the working plane.
void AddPlaneEdge(EventSnaps<double>& snaps, const PickHandle& pick);
