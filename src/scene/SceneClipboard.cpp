#include "scene/BScene.h"

// Nothing yet: the clipboard operations come with the clipboard.
std::int32_t BScene::WriteClipboard(std::int32_t) {
  return 0;
}
