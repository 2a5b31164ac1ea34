/*
 * Carries out the add commands. Execute looks up the wrap of the active object, lets the command's
 * parent rule decide between that object and the top level, then creates, inserts, selects and
 * records the new object within one undo step. The two rule functions turn a command's enum values
 * into tests on the wrap and on the scene's active choice.
 */
#include "c4d/AddCommandData.h"

#include "arch/FloorNObj.h"
#include "arch/WallsNObj.h"
#include "c4d/C4dScene.h"
#include "cell/ClassRegistry.h"
#include "cinema/Document.h"
#include "cinema/HostEvents.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "objects/Choice.h"
#include "scene/BWrap.h"
#include "tools/CreateNTool.h"

namespace cinema {

namespace {

bool KindIn(std::int32_t kind, std::initializer_list<std::int32_t> kinds) {
  for (std::int32_t k : kinds)
    if (k == kind) return true;
  return false;
}

}  // namespace

bool AcceptsAddParent(AddParent rule, const BWrapLink& active) {
  using W = Wrap<double>;
  BWrap* wrap = active.Get();
  // Tested before kind is read, so an empty link or a wrap no longer alive is refused under every
  // rule.
  if (wrap == nullptr || !wrap->IsAlive()) return false;
  const std::int32_t kind = wrap->kind;
  const bool walls = wrap->IsNObjOfClass(WallsNObj::kClassId);
  switch (rule) {
    case AddParent::kCurveSource:
      return KindIn(kind, {W::kHostPolygon, W::kLineCache, W::kHostSpline, W::kPlainNurbs});
    case AddParent::kSurfaceSource:
      return KindIn(kind, {W::kPolygonCache, W::kHostPolygon, W::kParametric, W::kPlainNurbs});
    case AddParent::kPlan:
      // Walls and floors are recognised by class, ahead of the kind list, which does not cover
      // them.
      if (walls || wrap->IsNObjOfClass(FloorNObj::kClassId)) return true;
      return KindIn(kind, {W::kPlainNurbs, W::kLineCache, W::kHostSpline});
    case AddParent::kWallsOnly:
      return walls;
    case AddParent::kOutline:
      return KindIn(kind, {W::kPlainNurbs, W::kLineCache, W::kHostSpline});
  }
  return false;
}

bool SelectsAdded(AddSelect rule, C4dScene& scene) {
  if (rule == AddSelect::kAlways) return true;
  const Choice* choice = scene.focus.GetActiveChoice();
  // With no active choice the new object is selected; a choice of NTool's class or one derived
  // from it prevents that.
  return choice == nullptr || !ClassRegistry::IsKindOf(choice->ClassId(), NTool::kClassId);
}

HostObject* NewHostObject(std::int32_t type) {
  return AllocObject(type);
}

bool AddCommandData::Execute(Document* document, GeModalDialog*) {
  if (document == nullptr) return true;
  C4dScene* scene = GetScene(document);
  HostObject* active = document->GetActiveObject();
  // Without a scene or an active object the link stays empty, and AcceptsAddParent then refuses
  // it, so the object goes to the top.
  const BWrapLink wrap =
      scene != nullptr && active != nullptr ? scene->GetWrap(active) : BWrapLink();
  HostObject* parent = AcceptsParent(wrap) ? active : nullptr;
  // Every path from here reaches EndUndo, including those where no object was made or inserted.
  document->StartUndo();
  HostObject* made = NewObject();
  // An object the document does not take stays ours to free.
  if (made != nullptr && !document->InsertObject(made, parent, nullptr, true)) {
    FreeObject(made);
    made = nullptr;
  }
  if (made != nullptr) {
    if (scene != nullptr && SelectsNew(*scene)) document->SetActiveObject(made, kSelectOnly);
    document->AddUndo(kUndoNewObject, made, false);
  }
  document->EndUndo();
  EventAdd(0);
  NotifyChangeEnd();
  return true;
}

std::int32_t AddCommandData::GetState(Document*, GeModalDialog*) {
  return kCommandEnabled;
}

}  // namespace cinema
