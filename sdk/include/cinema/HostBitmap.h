#pragma once
// A host bitmap of 24 or 32 bits per pixel, with or without an alpha
// channel. Made and freed through the host.
#include <cstdint>

namespace cinema {

class HostBitmap {
 public:
  virtual std::int32_t GetWidth() const = 0;
  virtual std::int32_t GetHeight() const = 0;
  virtual std::int32_t GetBits() const = 0;
  virtual bool HasAlpha() const = 0;
  // False, with nothing read or written, outside the bitmap (and for alpha
  // without an alpha channel).
  virtual bool GetPixel(std::int32_t x, std::int32_t y, std::uint8_t* r, std::uint8_t* g,
                        std::uint8_t* b) const = 0;
  virtual bool SetPixel(std::int32_t x, std::int32_t y, std::uint8_t r, std::uint8_t g,
                        std::uint8_t b) = 0;
  virtual bool GetAlpha(std::int32_t x, std::int32_t y, std::uint8_t* a) const = 0;
  virtual bool SetAlpha(std::int32_t x, std::int32_t y, std::uint8_t a) = 0;

 protected:
  ~HostBitmap() = default;
};

// A black bitmap (alpha 0); null for sizes below 1, bits other than 24 and
// 32, more than one alpha channel, or a failure.
HostBitmap* AllocBitmap(std::int32_t width, std::int32_t height, std::int32_t bits,
                        std::int32_t alphaChannels);
void FreeBitmap(HostBitmap*& bitmap);

}  // namespace cinema
