/*
 * Keeps a bitmap's pixels in memory and gives bounds-checked access to them. Make is the way in:
 * it rejects bad sizes and formats before the private constructor allocates. Colour takes three
 * bytes per pixel whatever the bit depth, and alpha has its own plane, which is empty when the
 * bitmap has none. All bitmaps draw their serials from one counter.
 */
#include "BitmapImpl.h"

namespace headless {

namespace {
// Big enough for every icon and text the plug-in draws; far from exhausting memory.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;
std::uint64_t g_nextSerial = 1;
}  // namespace

// Bitmaps that already exist keep the serials they have.
void BitmapImpl::ResetSerials() {
  g_nextSerial = 1;
}

BitmapImpl* BitmapImpl::Make(std::int32_t width, std::int32_t height, std::int32_t bits,
                             std::int32_t alphaChannels) {
  // Widening before the multiplication avoids 32-bit overflow. 4096 x 4096 is exactly the limit
  // and passes; 4097 x 4096 doesn't.
  if (width < 1 || height < 1 || std::int64_t{width} * height > kMaxPixels) return nullptr;
  if ((bits != 24 && bits != 32) || alphaChannels < 0 || alphaChannels > 1) return nullptr;
  return new BitmapImpl(width, height, bits, alphaChannels == 1);
}

// Colour and alpha both start at zero, so a new bitmap is black with zero alpha.
BitmapImpl::BitmapImpl(std::int32_t width, std::int32_t height, std::int32_t bits, bool alpha)
    : width_(width),
      height_(height),
      bits_(bits),
      serial_(g_nextSerial++),
      rgb_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0),
      alpha_(alpha ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0, 0) {}

bool BitmapImpl::Inside(std::int32_t x, std::int32_t y) const {
  return x >= 0 && y >= 0 && x < width_ && y < height_;
}

// Row by row index, valid just for coordinates that passed Inside. In a bitmap 10 wide, (3, 2)
// gives 23, so its colour starts at byte 69.
std::size_t BitmapImpl::At(std::int32_t x, std::int32_t y) const {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(x);
}

bool BitmapImpl::GetPixel(std::int32_t x, std::int32_t y, std::uint8_t* r, std::uint8_t* g,
                          std::uint8_t* b) const {
  if (!Inside(x, y)) return false;
  const std::uint8_t* p = &rgb_[At(x, y) * 3];
  if (r) *r = p[0];
  if (g) *g = p[1];
  if (b) *b = p[2];
  return true;
}

bool BitmapImpl::SetPixel(std::int32_t x, std::int32_t y, std::uint8_t r, std::uint8_t g,
                          std::uint8_t b) {
  if (!Inside(x, y)) return false;
  std::uint8_t* p = &rgb_[At(x, y) * 3];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  return true;
}

bool BitmapImpl::GetAlpha(std::int32_t x, std::int32_t y, std::uint8_t* a) const {
  if (!Inside(x, y) || alpha_.empty()) return false;
  if (a) *a = alpha_[At(x, y)];
  return true;
}

bool BitmapImpl::SetAlpha(std::int32_t x, std::int32_t y, std::uint8_t a) {
  if (!Inside(x, y) || alpha_.empty()) return false;
  alpha_[At(x, y)] = a;
  return true;
}

}  // namespace headless
