// Draws the plain NURBS object's two 32 x 32 icons and writes them through
// libpng: a curved patch with its iso curves ("quarn_nurbs.png") and a flat
// frame with a curve in it for the 2D workplane ("quarn_nurbs2d.png").
//   c++ -std=c++20 tools/make_icons.cpp -lpng -o make_icons && ./make_icons res
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 32;

struct Rgba {
  unsigned char r, g, b, a;
};

struct Image {
  std::vector<Rgba> pixels = std::vector<Rgba>(kSize * kSize, Rgba{0, 0, 0, 0});

  // A round pen of the given radius, its edge faded over one pixel.
  void Dot(double x, double y, double radius, Rgba colour) {
    for (int py = 0; py < kSize; ++py) {
      for (int px = 0; px < kSize; ++px) {
        const double d = std::hypot(px + 0.5 - x, py + 0.5 - y);
        const double cover = std::clamp(radius + 0.5 - d, 0.0, 1.0);
        if (cover <= 0.0) continue;
        Rgba& p = pixels[static_cast<std::size_t>(py * kSize + px)];
        const auto alpha = static_cast<unsigned char>(colour.a * cover);
        if (alpha <= p.a) continue;
        p = Rgba{colour.r, colour.g, colour.b, alpha};
      }
    }
  }
  void Line(double x0, double y0, double x1, double y1, double radius, Rgba colour) {
    const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0) * 4) + 1;
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      Dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, radius, colour);
    }
  }
  // A cubic Bezier curve through its four control points.
  void Cubic(const std::array<double, 8>& c, double radius, Rgba colour) {
    double px = c[0];
    double py = c[1];
    for (int i = 1; i <= 64; ++i) {
      const double t = i / 64.0;
      const double s = 1.0 - t;
      const double x = s * s * s * c[0] + 3 * s * s * t * c[2] + 3 * s * t * t * c[4] + t * t * t * c[6];
      const double y = s * s * s * c[1] + 3 * s * s * t * c[3] + 3 * s * t * t * c[5] + t * t * t * c[7];
      Line(px, py, x, y, radius, colour);
      px = x;
      py = y;
    }
  }
};

bool Write(const Image& image, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kSize; ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(&image.pixels[static_cast<std::size_t>(y * kSize)]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

Image Patch() {
  Image image;
  const Rgba edge{32, 132, 204, 255};
  const Rgba iso{120, 190, 235, 255};
  // Iso curves first, the boundary over them.
  for (double v : {0.33, 0.66}) {
    const double y = 6 + 20 * v;
    image.Cubic({4, y + 2, 12, y - 6, 20, y + 6, 28, y - 2}, 0.6, iso);
    const double x = 4 + 24 * v;
    image.Line(x, 6 + 4 * v, x, 26 - 4 * (1 - v), 0.6, iso);
  }
  image.Cubic({4, 8, 12, 0, 20, 12, 28, 4}, 1.0, edge);
  image.Cubic({4, 28, 12, 20, 20, 32, 28, 24}, 1.0, edge);
  image.Line(4, 8, 4, 28, 1.0, edge);
  image.Line(28, 4, 28, 24, 1.0, edge);
  return image;
}

Image Flat() {
  Image image;
  const Rgba frame{214, 124, 32, 255};
  const Rgba curve{32, 132, 204, 255};
  image.Line(4, 5, 28, 5, 1.0, frame);
  image.Line(28, 5, 28, 27, 1.0, frame);
  image.Line(28, 27, 4, 27, 1.0, frame);
  image.Line(4, 27, 4, 5, 1.0, frame);
  image.Cubic({8, 22, 12, 6, 20, 26, 24, 10}, 1.0, curve);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const bool ok =
      Write(Patch(), folder + "/quarn_nurbs.png") && Write(Flat(), folder + "/quarn_nurbs2d.png");
  if (!ok) std::fprintf(stderr, "cannot write the icons into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
