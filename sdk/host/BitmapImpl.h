#pragma once
// The host's bitmaps: 24 or 32 bits per pixel, an optional alpha channel,
// and a serial number that the drawing log names them by.
#include <cstdint>
#include <vector>

#include "cinema/HostBitmap.h"

namespace headless {

class BitmapImpl final : public cinema::HostBitmap {
 public:
  // Null for a size or format the host does not make.
  static BitmapImpl* Make(std::int32_t width, std::int32_t height, std::int32_t bits,
                          std::int32_t alphaChannels);

  std::int32_t GetWidth() const override { return width_; }
  std::int32_t GetHeight() const override { return height_; }
  std::int32_t GetBits() const override { return bits_; }
  bool HasAlpha() const override { return !alpha_.empty(); }
  bool GetPixel(std::int32_t x, std::int32_t y, std::uint8_t* r, std::uint8_t* g,
                std::uint8_t* b) const override;
  bool SetPixel(std::int32_t x, std::int32_t y, std::uint8_t r, std::uint8_t g,
                std::uint8_t b) override;
  bool GetAlpha(std::int32_t x, std::int32_t y, std::uint8_t* a) const override;
  bool SetAlpha(std::int32_t x, std::int32_t y, std::uint8_t a) override;

  std::uint64_t Serial() const { return serial_; }
  // Serials start from 1 again (a new host).
  static void ResetSerials();

 private:
  BitmapImpl(std::int32_t width, std::int32_t height, std::int32_t bits, bool alpha);
  bool Inside(std::int32_t x, std::int32_t y) const;
  std::size_t At(std::int32_t x, std::int32_t y) const;

  std::int32_t width_;
  std::int32_t height_;
  std::int32_t bits_;
  std::uint64_t serial_;
  std::vector<std::uint8_t> rgb_;
  std::vector<std::uint8_t> alpha_;
};

}  // namespace headless
