#pragma once
// The parametric objects: each embeds a TreeNObj kind that rebuilds its
// output model from its sources, children and options. A geometry request
// refreshes the core object first, so the host gets the current model; a
// draw does not, so the display shows the model of the last refresh until
// the next request.
#include "arch/FloorNObj.h"
#include "arch/RoofNObj.h"
#include "arch/StairsNObj.h"
#include "arch/WallsNObj.h"
#include "arch/WindowsNObj.h"
#include "c4d/HostPlacement.h"
#include "c4d/NurbsData.h"
#include "objects/EngraverNObj.h"
#include "objects/FlatPatchNObj.h"
#include "objects/ProfileNObj.h"

namespace cinema {

class ParamNurbsData : public NurbsData {
 public:
  // Null while the object outputs curves (CurSur 0); otherwise the
  // refreshed model's polygon object as the base builds it.
  HostObject* GetVirtualObjects(HostObject* object, HierarchyHelp* help) override;
  // Null while the object outputs surfaces; otherwise the refreshed
  // model's curves as the base builds them.
  HostObject* GetContour(HostObject* object, Document* document, double detail,
                         HostThread* thread) override;

 protected:
  ParamNurbsData() = default;
};

// A parametric object plug-in: its core object, built by its own
// constructor (caches numbered in building order, options added) right
// after the base, destroyed before it.
template <class Core>
class CoreObjectData final : public ParamNurbsData {
 public:
  // The host's allocation: null when the host gives no memory, and then
  // nothing is built.
  static NodeData* Alloc() { return PlaceInHost<CoreObjectData>(); }

  const NObj* GetNObj() const override { return &core; }
  NObj* GetNObj() override { return &core; }
  NObj* EditNObj() override { return &core; }

  Core core;
};

// One line per object; ids, names and icons are the plug-in table's.
using FlatPatchNurbsData = CoreObjectData<FlatPatchNObj>;
using ProfileNurbsData = CoreObjectData<ProfileNObj>;
using ExtrudeNurbsData = CoreObjectData<EngraverNObj>;
using FloorNurbsData = CoreObjectData<FloorNObj>;
using WallsNurbsData = CoreObjectData<WallsNObj>;
using WindowsNurbsData = CoreObjectData<WindowsNObj>;
using RoofNurbsData = CoreObjectData<RoofNObj>;
using StairsNurbsData = CoreObjectData<StairsNObj>;

}  // namespace cinema
