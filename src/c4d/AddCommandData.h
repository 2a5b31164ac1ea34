#pragma once
// The add commands: each puts one new parametric object into the document,
// under the active object when the command accepts it as a parent and at
// the top otherwise, inside one host undo step. The new object gets its
// wrap and its first build at its first geometry request.
#include <cstdint>

#include "cinema/CommandData.h"
#include "scene/BScene.h"

namespace cinema {

class C4dScene;
class HostObject;

class AddCommandData : public CommandData {
 public:
  // Always true; when the host gives no object nothing is inserted,
  // selected or recorded, and the host step is still closed.
  bool Execute(Document* document, GeModalDialog* parent) override;
  // Always enabled.
  std::int32_t GetState(Document* document, GeModalDialog* parent) override;

  // A new host object of the command's object plug-in; null when the host
  // gives none.
  virtual HostObject* NewObject() = 0;
  // Whether the active object (its wrap, possibly empty or gone) may
  // become the new object's parent.
  virtual bool AcceptsParent(const BWrapLink& active) = 0;
  // Whether the new object becomes the document's only active object.
  virtual bool SelectsNew(C4dScene& scene) = 0;
};

// Which active objects a command takes as the new object's parent.
enum class AddParent {
  kCurveSource,    // wrap kinds 3, 4, 5, 7
  kSurfaceSource,  // wrap kinds 2, 3, 6, 7
  kPlan,           // a walls or floor object, else kinds 7, 4, 5
  kWallsOnly,      // a walls object
  kOutline,        // kinds 7, 4, 5
};

// Whether the new object is selected.
enum class AddSelect {
  kUnlessToolActive,  // not while a plug-in tool is the scene's live choice
  kAlways,
};

// The parent rule on the active object's wrap; an empty or gone wrap is
// never a parent.
bool AcceptsAddParent(AddParent rule, const BWrapLink& active);
// The selection rule in scene.
bool SelectsAdded(AddSelect rule, C4dScene& scene);
// A new host object of type; null when the host gives none.
HostObject* NewHostObject(std::int32_t type);

// One add command: the object plug-in it allocates and its two rules.
template <std::int32_t ObjectId, AddParent Parent, AddSelect Select>
class AddKindData final : public AddCommandData {
 public:
  HostObject* NewObject() override { return NewHostObject(ObjectId); }
  bool AcceptsParent(const BWrapLink& active) override { return AcceptsAddParent(Parent, active); }
  bool SelectsNew(C4dScene& scene) override { return SelectsAdded(Select, scene); }
};

// One line per command; ids, names and icons are the plug-in table's.
using AddFlatPatchNurbsData =
    AddKindData<1061133, AddParent::kCurveSource, AddSelect::kUnlessToolActive>;
using AddProfileNurbsData =
    AddKindData<1059950, AddParent::kCurveSource, AddSelect::kUnlessToolActive>;
using AddExtrudeNurbsData = AddKindData<1059951, AddParent::kSurfaceSource, AddSelect::kAlways>;
using AddFloorNurbsData = AddKindData<1060426, AddParent::kPlan, AddSelect::kUnlessToolActive>;
using AddWallsNurbsData = AddKindData<1060424, AddParent::kPlan, AddSelect::kUnlessToolActive>;
using AddWindowsNurbsData =
    AddKindData<1060425, AddParent::kWallsOnly, AddSelect::kUnlessToolActive>;
using AddRoofNurbsData = AddKindData<1060427, AddParent::kPlan, AddSelect::kUnlessToolActive>;
using AddStairsNurbsData = AddKindData<1060430, AddParent::kOutline, AddSelect::kUnlessToolActive>;

}  // namespace cinema
