#pragma once
// The zone of a whole object: it holds every pick on its object, and keeps a
// copy of the pick that selected the object.
#include "base/SObject.h"
#include "element/GeomPick.h"
#include "tools/Zone.h"

class ObjZone : public Zone {
  CELL_CLASS(ObjZone, Zone)
  static Cell* New() { return HCell::New(); }

  // Keeps its own copy of the pick when one is given.
  ObjZone(ZoneOwner* owner, std::uint32_t wrapIndex, const GeomPick* pick = nullptr);

  Zone* Clone() const override;
  // 0: the zone is now empty, for the caller to delete.
  std::int32_t Remove(const EventPick&) override { return 0; }
  std::int32_t Contains(const EventPick&) const override { return 0; }
  bool CollectPoints(VectorArray<Vec3<double>>&) const override { return false; }
  bool HasItems() const override { return true; }
  void DrawHandles(Vpt<double>&, std::int32_t, std::int32_t) override {}

  const GeomPick* GetPick() const { return pick.Get(); }

 private:
  SObject<GeomPick> pick;
};
