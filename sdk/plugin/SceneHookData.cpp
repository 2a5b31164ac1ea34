// The host's default answers for scene hooks.
#include "cinema/SceneHookData.h"

namespace cinema {

bool SceneHookData::KeyboardInput(HostNode*, Document*, View*, ViewWindow*, const ParamSet&) {
  return false;
}

bool SceneHookData::Draw(HostNode*, Document*, View*, DrawHelp*, HostThread*, std::int32_t) {
  return true;
}

}  // namespace cinema
