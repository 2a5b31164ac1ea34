#include "c4d/C4dScene.h"
#include "c4d/ViewportBitmapCache.h"
#include "cinema/PluginEntry.h"

void PluginEnd() {
  cinema::ViewportBitmapCache::FreeAll();
  cinema::DeleteAllScenes();
}
