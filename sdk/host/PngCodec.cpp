// PNG through libpng's simplified API: it keeps libpng's error jumps inside
// the library, so no setjmp reaches this code.
#include <png.h>

#include <cstring>

#include "headless/Picture.h"

namespace headless {

namespace {

// libpng wants the structure zeroed and its version set before the first call. The zeroed state
// also lets Failed free an image that never got as far as allocating.
png_image BlankImage() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  return image;
}

// Copies the message before freeing the image, and answers false so that callers can return the
// call itself.
bool Failed(png_image& image, std::string* error) {
  if (error) *error = image.message[0] != '\0' ? image.message : "libpng failed";
  png_image_free(&image);
  return false;
}

}  // namespace

bool EncodePng(const Picture& picture, std::vector<std::uint8_t>* png, std::string* error) {
  const std::size_t bytes =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
  // The buffer must match the size exactly, as libpng reads it by width and height alone: 2 by 3
  // pixels need 24 bytes.
  if (picture.width < 1 || picture.height < 1 || picture.rgba.size() != bytes) {
    if (error) *error = "no pixels";
    return false;
  }
  png_image image = BlankImage();
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgba.data(), 0, nullptr)) {
    return Failed(image, error);
  }
  png->resize(size);
  if (!png_image_write_to_memory(&image, png->data(), &size, 0, picture.rgba.data(), 0, nullptr)) {
    return Failed(image, error);
  }
  // Cuts the buffer to the byte count the second call reported.
  png->resize(size);
  return true;
}

bool DecodePng(const std::uint8_t* data, std::size_t size, Picture* picture, std::string* error) {
  png_image image = BlankImage();
  if (!png_image_begin_read_from_memory(&image, data, size)) return Failed(image, error);
  // Checked from the header, before any pixel memory is allocated. The product is taken in 64
  // bits: 70000 by 70000 is 4.9 billion, too much for 32.
  if (image.width < 1 || image.height < 1 ||
      std::int64_t{image.width} * std::int64_t{image.height} > kMaxPicturePixels) {
    png_image_free(&image);
    if (error) *error = "picture size out of range";
    return false;
  }
  // Must come before PNG_IMAGE_SIZE, which computes the buffer from the format, here four bytes a
  // pixel. The output picture is assigned only after the read succeeds, so a failure leaves it as
  // it was.
  image.format = PNG_FORMAT_RGBA;
  Picture out;
  out.width = static_cast<std::int32_t>(image.width);
  out.height = static_cast<std::int32_t>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    return Failed(image, error);
  }
  *picture = std::move(out);
  return true;
}

// Compares whole RGBA pixels over the length both buffers share. Width and height play no part,
// and pixels beyond the shorter buffer are not counted.
std::int64_t CountDifferentPixels(const Picture& a, const Picture& b) {
  std::int64_t n = 0;
  const std::size_t count = std::min(a.rgba.size(), b.rgba.size());
  for (std::size_t i = 0; i + 4 <= count; i += 4) {
    if (std::memcmp(&a.rgba[i], &b.rgba[i], 4) != 0) ++n;
  }
  return n;
}

}  // namespace headless
