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
  if (key == nullptr || !Entries().emplace(key, bitmap).second) {
    FreeBitmap(bitmap);
    return false;
  }
  return true;
}

std::size_t ViewportBitmapCache::Count() {
  return Entries().size();
}

void ViewportBitmapCache::FreeAll() {
  for (auto& entry : Entries()) FreeBitmap(entry.second);
  // Released, not only emptied: the plug-in's end leaves nothing behind.
  std::unordered_map<std::string, HostBitmap*>().swap(Entries());
}

}  // namespace cinema
