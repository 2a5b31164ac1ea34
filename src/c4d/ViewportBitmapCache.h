#pragma once
// The host bitmaps of the viewports' text labels and working-plane tints, by
// key, for the whole plug-in: rendered once on first use, never replaced or
// evicted while the plug-in runs, freed by the plug-in's end. Host thread
// only.
#include <cstddef>

namespace cinema {

class HostBitmap;

struct ViewportBitmapCache {
  // Null when the key has no bitmap.
  static HostBitmap* Find(const char* key);
  // Takes bitmap over under key; false (bitmap freed) when the key is taken
  // or the entry cannot be stored.
  static bool Add(const char* key, HostBitmap* bitmap);
  static std::size_t Count();
  // Frees every bitmap and empties the cache.
  static void FreeAll();
};

}  // namespace cinema
