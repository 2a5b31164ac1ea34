#include "c4d/QuarnHookData.h"

#include "c4d/C4dScene.h"
#include "c4d/C4dViewport.h"
#include "c4d/HostPlacement.h"
#include "cinema/HostIds.h"
#include "cinema/View.h"
#include "objects/Choice.h"

namespace cinema {

NodeData* QuarnHookData::Alloc() {
  return PlaceInHost<QuarnHookData>();
}

bool QuarnHookData::Draw(HostNode*, Document* document, View* view, DrawHelp*, HostThread*,
                         std::int32_t passFlags) {
  if (passFlags != kHookDrawOverlay || view == nullptr) return true;
  C4dScene* scene = GetScene(document);
  if (scene == nullptr || scene->GetActiveToolId() == 0) return true;
  C4dViewport viewport;
  viewport.Update(view, {0, 0, 0});
  view->Prepare();
  scene->focus.Draw(viewport);
  view->SendMessage(kMsgUpdate, nullptr);
  return true;
}

}  // namespace cinema
