// The scene's wrap members: placeholders until the host wraps exist. No
// object is wrapped and nothing changes.
#include "c4d/C4dScene.h"

namespace cinema {

WrapLink C4dScene::GetWrap(HostObject* /*object*/) {
  return WrapLink();
}

void C4dScene::Refresh() {}

WrapLink C4dScene::GetActiveWrap() {
  return WrapLink();
}

SSlave<BWrap, Cell> C4dScene::GetActiveBWrap() {
  return SSlave<BWrap, Cell>();
}

Wraps* C4dScene::NewSelWraps(std::int32_t /*level*/) {
  return nullptr;
}

HostObject* C4dScene::GetWrapObject(const Wrap<double>& /*wrap*/) {
  return nullptr;
}

}  // namespace cinema
