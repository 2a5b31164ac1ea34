#include "scene/BScene.h"

#include "scene/BWrap.h"

BScene::~BScene() {
  wraps.Clear();
}
