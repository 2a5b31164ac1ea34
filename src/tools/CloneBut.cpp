/*
 * Names the button after what a clone would produce, asking the scene for its edit mode on each
 * call, so the label follows a mode change without being stored.
 */
#include "tools/CloneBut.h"

#include "cell/TagInt.h"
#include "scene/BScene.h"
#include "tools/ModifyNTool.h"

const char* CloneBut<double>::Label() const {
  BScene* scene = tool != nullptr ? tool->GetBScene() : nullptr;
  if (scene == nullptr) return "Clone";
  switch (scene->GetEditMode()) {
    case 0: {
      const BTag* mode = cloneMode.Get();
      return mode != nullptr && GetTagInt(*mode) != 0 ? "Clone Inst" : "Clone Obj";
    }
    case 1:
      return "Clone Elem";
    case 2:
      return "Clone Edg";
    case 3:
      return "Clone Pnt";
    default:
      return "Clone";
  }
}
