#include "c4d/C4dScene.h"
#include "c4d/ViewportBitmapCache.h"
#include "cinema/PluginEntry.h"
#include "scene/PickThreads.h"

void PluginEnd() {
  cinema::ViewportBitmapCache::FreeBitmaps();
  cinema::SceneArray().Clear();
  // Before the host unloads the library.
  StopPickWorkers();
}
