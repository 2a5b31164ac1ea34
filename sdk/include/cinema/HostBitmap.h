#pragma once
// A host bitmap. Made and freed through the host.
#include <cstdint>

namespace cinema {

class HostBitmap {
 public:
  virtual std::int32_t GetWidth() const = 0;
  virtual std::int32_t GetHeight() const = 0;

 protected:
  ~HostBitmap() = default;
};

void FreeBitmap(HostBitmap*& bitmap);

}  // namespace cinema
