#pragma once
// The host bitmaps of the viewports' text labels and working-plane tints, by
// key, for the whole plug-in: rendered once on first use, never replaced or
// evicted while the plug-in runs. The plug-in's end frees the bitmaps and
// keeps the names, so a plug-in started again renders each label anew under
// its kept name. Host thread only.
#include <cstddef>

namespace cinema {

class HostBitmap;

struct ViewportBitmapCache {
  // Null when the key has no bitmap (never added, or freed by the end).
  static HostBitmap* Find(const char* key);
  // Takes bitmap over under key, a new name or a kept one without a bitmap;
  // false (bitmap freed) when the key holds a bitmap or the entry cannot be
  // stored.
  static bool Add(const char* key, HostBitmap* bitmap);
  // Names, with or without a bitmap.
  static std::size_t Count();
  // Names that hold a bitmap.
  static std::size_t BitmapCount();
  // Frees every bitmap; each name stays, with no bitmap.
  static void FreeBitmaps();
  // Frees every bitmap and empties the cache, as it is at load.
  static void FreeAll();
};

}  // namespace cinema
