#pragma once
// A view's picture: 8-bit RGBA pixels, rows top first, and its PNG form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace headless {

struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4
};

// The colour under every picture, opaque.
inline constexpr std::uint8_t kPictureBackground[4] = {48, 48, 48, 255};
// Larger pictures are refused: a damaged size field, or a view too big to render.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 24;

// PNG, 8-bit RGBA, through libpng's simplified API; false with a reason.
bool EncodePng(const Picture& picture, std::vector<std::uint8_t>* png, std::string* error);
bool DecodePng(const std::uint8_t* data, std::size_t size, Picture* picture, std::string* error);
// Pixels whose four channels are not all equal; both must be of one size.
std::int64_t CountDifferentPixels(const Picture& a, const Picture& b);

}  // namespace headless
