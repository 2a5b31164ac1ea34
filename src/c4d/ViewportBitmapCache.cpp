/*
 * Keeps raw bitmap pointers in one process-wide map that owns them by convention: Add takes a
 * bitmap in, Find lends it out, and the two Free calls release it. An entry may hold null, which
 * Find reports just like a missing key.
 */
#include "c4d/ViewportBitmapCache.h"

#include <string>
#include <unordered_map>

#include "cinema/HostBitmap.h"

namespace cinema {

namespace {

std::unordered_map<std::string, HostBitmap*>& Entries() {
  static std::unordered_map<std::string, HostBitmap*> entries;
  return entries;
}

}  // namespace

HostBitmap* ViewportBitmapCache::Find(const char* key) {
  if (key == nullptr) return nullptr;
  const auto it = Entries().find(key);
  return it == Entries().end() ? nullptr : it->second;
}

bool ViewportBitmapCache::Add(const char* key, HostBitmap* bitmap) {
  if (bitmap == nullptr) return false;
  if (key == nullptr) {
    FreeBitmap(bitmap);
    return false;
  }
  // An existing entry is left untouched here, so the pointer that Find lent out earlier stays
  // valid.
  const auto [it, added] = Entries().try_emplace(key, bitmap);
  if (added) return true;
  // A kept name whose bitmap the end freed takes the new one.
  if (it->second == nullptr) {
    it->second = bitmap;
    return true;
  }
  FreeBitmap(bitmap);
  return false;
}

std::size_t ViewportBitmapCache::Count() {
  return Entries().size();
}

std::size_t ViewportBitmapCache::BitmapCount() {
  std::size_t n = 0;
  for (const auto& entry : Entries()) n += entry.second != nullptr ? 1 : 0;
  return n;
}

// With three labels cached, Count stays 3 afterwards while BitmapCount drops to 0.
void ViewportBitmapCache::FreeBitmaps() {
  // FreeBitmap leaves each entry null.
  for (auto& entry : Entries()) FreeBitmap(entry.second);
}

void ViewportBitmapCache::FreeAll() {
  // Comes before the swap, because destroying the map drops the pointers without freeing their
  // bitmaps.
  FreeBitmaps();
  // Released, not only emptied.
  std::unordered_map<std::string, HostBitmap*>().swap(Entries());
}

}  // namespace cinema
