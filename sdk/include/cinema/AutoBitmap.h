#pragma once
// A host bitmap loaded from a file of the plug-in's resources, freed with the
// wrapper. Holds null when the file cannot be loaded.
#include "cinema/HostBitmap.h"
#include "maxon/HString.h"

namespace cinema {

class AutoBitmap {
 public:
  explicit AutoBitmap(const maxon::HString& fileName, double pixelRatio = 1.0);
  AutoBitmap(const AutoBitmap&) = delete;
  AutoBitmap& operator=(const AutoBitmap&) = delete;
  ~AutoBitmap();

  HostBitmap* Get() const { return bitmap_; }
  operator HostBitmap*() const { return bitmap_; }  // NOLINT: passed straight to registration

 private:
  HostBitmap* bitmap_ = nullptr;
};

}  // namespace cinema
