// Draws the plug-in's 32 x 32 icons and writes them through libpng: the plain
// NURBS object's two (a curved patch with its iso curves, "quarn_nurbs.png",
// and a flat frame with a curve in it for the 2D workplane,
// "quarn_nurbs2d.png") and one simple picture for every further icon file
// the plug-in registers.
//   c++ -std=c++20 tools/make_icons.cpp -lpng -o make_icons && ./make_icons res
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The side of the canvas in pixels, which is also the unit of the drawing coordinates. The
// pictures place their shapes with fixed numbers inside 0 to 32, so another size would change the
// canvas but not scale what is drawn on it.
constexpr int kSize = 32;

// Write passes whole rows of these to libpng as raw bytes, so the four one-byte fields must stay
// in this order with nothing added between them. The colour is not premultiplied: fading an edge
// lowers only the alpha.
struct Rgba {
  unsigned char r, g, b, a;
};

// The point at t of the cubic Bezier curve of the four control points (x, y).
std::array<double, 2> BezierPoint(const std::array<double, 8>& c, double t) {
  // The four weights add up to 1. At t = 0 only the first point counts and at t = 1 only the last,
  // so the curve meets those two, while the middle two pull it towards them. At t = 0.5 the
  // weights are 0.125, 0.375, 0.375 and 0.125.
  const double s = 1.0 - t;
  const double w[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
  return {w[0] * c[0] + w[1] * c[2] + w[2] * c[4] + w[3] * c[6],
          w[0] * c[1] + w[1] * c[3] + w[2] * c[5] + w[3] * c[7]};
}

// A canvas that starts fully transparent, stored row by row from the top, so y grows downwards.
// The other shapes are broken down into Line, and Line into Dot, so the rules for edges, overlaps
// and clipping are all kept in Dot.
struct Image {
  std::vector<Rgba> pixels = std::vector<Rgba>(kSize * kSize, Rgba{0, 0, 0, 0});

  // A round pen of the given radius, its edge faded over one pixel.
  void Dot(double x, double y, double radius, Rgba colour) {
    // Scanning the canvas rather than the area around the pen means that a shape reaching past the
    // border is simply cut off and no index can leave the vector.
    for (int py = 0; py < kSize; ++py) {
      for (int px = 0; px < kSize; ++px) {
        const double d = std::hypot(px + 0.5 - x, py + 0.5 - y);
        // The distance runs from the pixel's centre, hence the 0.5 added above. With radius 1, a
        // centre 0.5 away is fully covered, one 1.2 away gets 0.3 (alpha 76 of 255), and one 1.5
        // or more away is left alone.
        const double cover = std::clamp(radius + 0.5 - d, 0.0, 1.0);
        if (cover <= 0.0) continue;
        Rgba& p = pixels[static_cast<std::size_t>(py * kSize + px)];
        const auto alpha = static_cast<unsigned char>(colour.a * cover);
        // The stronger alpha wins and nothing is blended. The closely spaced dots of a line would
        // otherwise add up and harden its faded edge. On equal alpha the earlier colour stays, so
        // the order of drawing matters where two shapes are both opaque.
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
  void Polyline(const std::vector<std::array<double, 2>>& points, bool closed, double radius,
                Rgba colour) {
    // Written as i + 1 < size because size - 1 would wrap around for an empty list. A list of no
    // points or one point draws nothing.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      Line(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1], radius, colour);
    }
    // With only two points the closing line would just retrace the one already drawn.
    if (closed && points.size() > 2) {
      Line(points.back()[0], points.back()[1], points[0][0], points[0][1], radius, colour);
    }
  }
  void Box(double x0, double y0, double x1, double y1, double radius, Rgba colour) {
    Polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true, radius, colour);
  }
  // Dashes of two units with gaps of two along the segment.
  void Dashed(double x0, double y0, double x1, double y1, Rgba colour) {
    const double length = std::hypot(x1 - x0, y1 - y0);
    // t is the distance already covered, and the last dash is cut at the end of the segment: a
    // length of 5 gives dashes from 0 to 2 and from 4 to 5. For a length of zero the loop never
    // runs, so the divisions by length are not reached.
    for (double t = 0.0; t < length; t += 4.0) {
      const double e = std::min(t + 2.0, length);
      Line(x0 + (x1 - x0) * t / length, y0 + (y1 - y0) * t / length, x0 + (x1 - x0) * e / length,
           y0 + (y1 - y0) * e / length, 0.5, colour);
    }
  }
  // Angles in degrees, counter-clockwise on screen from the +x direction.
  void Arc(double cx, double cy, double r, double from, double to, double radius, Rgba colour) {
    const double k = 3.14159265358979323846 / 180.0;
    // The number of chords is the same for any sweep. A full circle gets 7.5 degrees per chord,
    // which at radius 11 strays from the true circle by less than 0.03 of a pixel. The sine is
    // subtracted below because y grows downwards.
    const int steps = 48;
    for (int i = 0; i < steps; ++i) {
      const double a = (from + (to - from) * i / steps) * k;
      const double b = (from + (to - from) * (i + 1) / steps) * k;
      Line(cx + r * std::cos(a), cy - r * std::sin(a), cx + r * std::cos(b), cy - r * std::sin(b),
           radius, colour);
    }
  }
  // A shaft with a head of two strokes at its end.
  void Arrow(double x0, double y0, double x1, double y1, Rgba colour) {
    Line(x0, y0, x1, y1, 1.0, colour);
    // The two ends must differ, since the direction is divided by this length.
    const double length = std::hypot(x1 - x0, y1 - y0);
    const double ux = (x1 - x0) / length;
    const double uy = (y1 - y0) / length;
    // Each head stroke runs 5 units back along the shaft and 4 to one side. For an arrow from (16,
    // 16) to (29, 16) the strokes end at (24, 12) and (24, 20).
    Line(x1, y1, x1 - 5 * ux + 4 * uy, y1 - 5 * uy - 4 * ux, 1.0, colour);
    Line(x1, y1, x1 - 5 * ux - 4 * uy, y1 - 5 * uy + 4 * ux, 1.0, colour);
  }
  // A cubic Bezier curve through its four control points.
  void Cubic(const std::array<double, 8>& c, double radius, Rgba colour) {
    double px = c[0];
    double py = c[1];
    // Starts at 1 because the first control point is already the start of the first of the 64
    // chords.
    for (int i = 1; i <= 64; ++i) {
      const auto [x, y] = BezierPoint(c, i / 64.0);
      Line(px, py, x, y, radius, colour);
      px = x;
      py = y;
    }
  }
};

// Creates or replaces the file and returns true only when the picture has been encoded and the
// file closed without an error. The folder must already exist, as fopen does not create one.
bool Write(const Image& image, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // The null test comes first and also covers a failed png, so png_jmpbuf is never applied to
  // null. setjmp returns 0 at first; a later libpng error jumps back here with a non-zero value
  // and takes the clean-up branch. File, png and info must not be reassigned between here and the
  // last write, or their values after the jump would be undefined.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  // Eight bits in each of four channels make 4 bytes per pixel, the layout of Rgba, so a row is
  // 128 bytes and needs no conversion.
  png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kSize; ++y) {
    png_write_row(
        png, reinterpret_cast<png_const_bytep>(&image.pixels[static_cast<std::size_t>(y * kSize)]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only on closing, so a full disk can show up first here.
  return std::fclose(file) == 0;
}

Image Patch() {
  Image image;
  const Rgba edge{32, 132, 204, 255};
  const Rgba iso{120, 190, 235, 255};
  // Iso curves first, the boundary over them.
  for (double v : {0.33, 0.66}) {
    // For v = 0.33 the crosswise curve is placed around y = 12.6 and the upright line at x =
    // 11.92, running from 7.32 to 23.32 to follow the slant of the outline.
    const double y = 6 + 20 * v;
    image.Cubic({4, y + 2, 12, y - 6, 20, y + 6, 28, y - 2}, 0.6, iso);
    const double x = 4 + 24 * v;
    image.Line(x, 6 + 4 * v, x, 26 - 4 * (1 - v), 0.6, iso);
  }
  image.Cubic({4, 8, 12, 0, 20, 12, 28, 4}, 1.0, edge);
  // The upper boundary curve moved down by 20, so the two straight sides below join the ends
  // exactly.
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

// The colours of the pictures.
constexpr Rgba kCurve{32, 132, 204, 255};
// All of these are opaque, so partial alpha in a picture comes only from the fading in Dot.
constexpr Rgba kLight{120, 190, 235, 255};
constexpr Rgba kFrame{214, 124, 32, 255};
constexpr Rgba kPick{60, 170, 80, 255};
constexpr Rgba kCut{204, 52, 44, 255};
constexpr Rgba kDark{64, 64, 72, 255};

using Points = std::vector<std::array<double, 2>>;

// Round handles of control points.
void Handles(Image& image, const Points& points, Rgba colour) {
  for (const auto& p : points) image.Dot(p[0], p[1], 2.0, colour);
}

Image FlatPatch() {
  Image image;
  for (double t : {0.33, 0.66}) {
    image.Line(4 + 16 * t + 4, 24 - 16 * t, 20 + 16 * t - 8, 24 - 16 * t, 0.6, kLight);
    image.Line(4 + 20 * t, 24, 12 + 20 * t, 8, 0.6, kLight);
  }
  image.Polyline({{4, 24}, {24, 24}, {28, 8}, {8, 8}}, true, 1.0, kCurve);
  return image;
}

Image Profile() {
  Image image;
  image.Polyline({{8, 4}, {8, 28}, {26, 28}, {26, 22}, {14, 22}, {14, 4}}, true, 1.0, kCurve);
  return image;
}

// A box seen from above the front, 26 wide: its top face from the row top,
// slanted by the depth, then its front face of the given height.
void Block(Image& image, double top, double depth, double height) {
  // The depth is used both across and down, which gives slanted edges of 45 degrees. For top 8,
  // depth 6 and height 12 the front edge is at row 14, the bottom at 26 and the front's right side
  // at x = 23.
  const double front = top + depth;
  const double bottom = front + height;
  const double right = 29 - depth;
  image.Polyline({{3, front}, {3 + depth, top}, {29, top}, {right, front}}, true, 1.0, kFrame);
  // Left open because its missing side, the top face's slanted right edge and front edge, is drawn
  // already.
  image.Polyline({{3, front}, {3, bottom}, {right, bottom}, {29, bottom - depth}, {29, top}}, false,
                 1.0, kFrame);
  image.Line(right, front, right, bottom, 1.0, kFrame);
}

Image Engraver() {
  Image image;
  // A block with a groove cut along a curve.
  Block(image, 8, 6, 12);
  image.Cubic({8, 12, 12, 8, 16, 13, 24, 10}, 0.7, kCut);
  // Block's front edge lies at row 14 here, so the first curve stays on the top face and this one
  // on the front face.
  image.Cubic({8, 17, 12, 13, 16, 18, 23, 15}, 0.7, kCut);
  return image;
}

Image SplineToNurbs() {
  Image image;
  image.Polyline({{3, 14}, {8, 5}, {13, 14}}, false, 0.8, kFrame);
  image.Arrow(6, 18, 16, 24, kDark);
  image.Cubic({16, 14, 20, 2, 26, 26, 30, 12}, 1.0, kCurve);
  return image;
}

Image Floor() {
  Image image;
  Block(image, 10, 8, 5);
  return image;
}

Image Wall() {
  Image image;
  image.Box(3, 6, 29, 26, 1.0, kFrame);
  for (double y : {11.0, 16.0, 21.0}) image.Line(3, y, 29, y, 0.6, kFrame);
  for (int row = 0; row < 4; ++row) {
    const double y0 = 6 + 5 * row;
    // Joints start at 11 in even rows and at 7 in odd ones, with 8 between them, so neighbouring
    // rows are shifted by half a brick: 11, 19, 27 against 7, 15, 23.
    for (double x = (row % 2 == 0 ? 11 : 7); x < 29; x += 8)
      image.Line(x, y0, x, y0 + 5, 0.6, kFrame);
  }
  return image;
}

Image Window() {
  Image image;
  image.Box(5, 4, 27, 28, 1.2, kCurve);
  image.Line(16, 4, 16, 28, 1.0, kCurve);
  image.Line(5, 16, 27, 16, 1.0, kCurve);
  return image;
}

Image Roof() {
  Image image;
  image.Box(7, 16, 25, 28, 1.0, kFrame);
  image.Polyline({{3, 17}, {16, 4}, {29, 17}}, false, 1.2, kCut);
  return image;
}

Image Stairs() {
  Image image;
  const Points steps = {{4, 28},  {4, 23},  {11, 23}, {11, 17}, {18, 17},
                        {18, 11}, {25, 11}, {25, 5},  {28, 5},  {28, 28}};
  image.Polyline(steps, true, 1.0, kFrame);
  return image;
}

Image Point() {
  Image image;
  // A line at x = 16 runs between two pixel columns, so the nearest centres are half a pixel off
  // and get a cover of only about 0.6. The opaque dot drawn later therefore replaces the cross in
  // its middle.
  image.Line(16, 5, 16, 27, 0.6, kLight);
  image.Line(5, 16, 27, 16, 0.6, kLight);
  image.Dot(16, 16, 3.5, kCurve);
  return image;
}

Image LineIcon() {
  Image image;
  image.Line(6, 26, 26, 6, 1.0, kCurve);
  Handles(image, {{6, 26}, {26, 6}}, kDark);
  return image;
}

Image Rect() {
  Image image;
  image.Box(5, 8, 27, 24, 1.0, kCurve);
  Handles(image, {{5, 8}, {27, 24}}, kDark);
  return image;
}

Image Circle() {
  Image image;
  image.Arc(16, 16, 11, 0, 360, 1.0, kCurve);
  image.Dot(16, 16, 1.5, kDark);
  return image;
}

Image ArcIcon() {
  Image image;
  image.Arc(16, 20, 12, 10, 170, 1.0, kCurve);
  // 0.9848 and 0.1736 are the cosine and sine of 10 degrees, so the outer handles sit on the arc's
  // ends at 10 and 170 degrees and the middle one on its top. They must change together with the
  // arc.
  Handles(image,
          {{16 + 12 * 0.9848, 20 - 12 * 0.1736}, {16, 8}, {16 - 12 * 0.9848, 20 - 12 * 0.1736}},
          kDark);
  return image;
}

Image PointSelect() {
  Image image;
  Handles(image, {{7, 25}, {25, 25}, {25, 7}}, kCurve);
  image.Dot(9, 9, 3.0, kPick);
  image.Arc(9, 9, 6, 0, 360, 0.6, kPick);
  return image;
}

Image RectSelect() {
  Image image;
  image.Dashed(4, 6, 28, 6, kDark);
  image.Dashed(28, 6, 28, 26, kDark);
  image.Dashed(28, 26, 4, 26, kDark);
  image.Dashed(4, 26, 4, 6, kDark);
  image.Cubic({8, 20, 12, 10, 20, 22, 24, 12}, 1.0, kPick);
  return image;
}

Image LassoSelect() {
  Image image;
  const Points loop = {{6, 12}, {14, 4}, {26, 8}, {28, 18}, {18, 24}, {10, 22}};
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const auto& a = loop[i];
    // The remainder leads from the last corner back to the first. Each side starts its own dash
    // pattern, so a dash begins at every corner.
    const auto& b = loop[(i + 1) % loop.size()];
    image.Dashed(a[0], a[1], b[0], b[1], kDark);
  }
  image.Line(10, 22, 6, 29, 1.0, kDark);
  image.Dot(16, 14, 2.5, kPick);
  return image;
}

Image Join() {
  Image image;
  image.Cubic({3, 24, 6, 10, 12, 10, 16, 16}, 1.0, kCurve);
  // Starts where the first curve ends and in the same direction, (4, 6), so the two meet without a
  // kink under the dot.
  image.Cubic({16, 16, 20, 22, 26, 22, 29, 8}, 1.0, kFrame);
  image.Dot(16, 16, 2.5, kPick);
  return image;
}

Image Explode() {
  Image image;
  image.Cubic({3, 24, 6, 10, 10, 10, 13, 14}, 1.0, kCurve);
  image.Cubic({19, 18, 22, 22, 26, 22, 29, 8}, 1.0, kCurve);
  image.Line(14, 20, 11, 25, 0.8, kCut);
  image.Line(18, 12, 21, 7, 0.8, kCut);
  return image;
}

Image Divide() {
  Image image;
  image.Cubic({3, 22, 10, 4, 22, 28, 29, 10}, 1.0, kCurve);
  // The curve passes through (16, 16) at t = 0.5, which is also the middle of this stroke.
  image.Line(11, 9, 21, 23, 1.2, kCut);
  return image;
}

Image Minimize() {
  Image image;
  image.Cubic({3, 22, 10, 4, 22, 28, 29, 10}, 1.0, kCurve);
  Handles(image, {{3, 22}, {29, 10}}, kDark);
  return image;
}

Image Refine() {
  Image image;
  const std::array<double, 8> c = {3, 22, 10, 4, 22, 28, 29, 10};
  image.Cubic(c, 1.0, kCurve);
  // Seven points at equal steps of the parameter, not of length, taken from the same control
  // points as the curve so that they lie on it.
  for (int i = 0; i <= 6; ++i) {
    const auto [x, y] = BezierPoint(c, i / 6.0);
    image.Dot(x, y, 1.6, kDark);
  }
  return image;
}

Image Offset() {
  Image image;
  image.Cubic({3, 18, 10, 2, 22, 26, 29, 8}, 1.0, kCurve);
  // The first curve moved down by 9. One control point lies below the canvas at 35, but the curve
  // itself stays inside.
  image.Cubic({3, 27, 10, 11, 22, 35, 29, 17}, 1.0, kFrame);
  return image;
}

Image Fillet() {
  Image image;
  image.Line(5, 5, 5, 17, 1.0, kCurve);
  image.Line(15, 27, 27, 27, 1.0, kCurve);
  // With centre (15, 17) and radius 10 the arc runs from (5, 17) to (15, 27), exactly the inner
  // ends of the two lines. The dashes show the sharp corner it replaces.
  image.Arc(15, 17, 10, 180, 270, 1.0, kFrame);
  image.Dashed(5, 17, 5, 27, kLight);
  image.Dashed(5, 27, 15, 27, kLight);
  return image;
}

Image Drag() {
  Image image;
  image.Dot(7, 25, 3.0, kCurve);
  image.Dashed(7, 25, 18, 14, kDark);
  image.Arrow(16, 16, 26, 6, kDark);
  return image;
}

Image Move() {
  Image image;
  image.Arrow(16, 16, 16, 3, kCut);
  image.Arrow(16, 16, 29, 16, kPick);
  image.Arrow(16, 16, 16, 29, kCut);
  image.Arrow(16, 16, 3, 16, kPick);
  return image;
}

Image Rotate() {
  Image image;
  // The end is given as 420 rather than 60 so that the arc sweeps 300 degrees the long way round;
  // 120 to 60 would draw only the short piece at the top.
  image.Arc(16, 16, 11, 120, 420, 1.2, kCurve);
  // The head at the arc's end (60 degrees), along its turning direction.
  const double k = 3.14159265358979323846 / 180.0;
  const double x = 16 + 11 * std::cos(60 * k);
  const double y = 16 - 11 * std::sin(60 * k);
  image.Line(x, y, x - 6, y - 1, 1.0, kCurve);
  image.Line(x, y, x + 1, y + 6, 1.0, kCurve);
  return image;
}

Image Scale() {
  Image image;
  // Both boxes share the lower left corner (4, 28), so the larger reads as the smaller one grown
  // from there.
  image.Box(4, 14, 14, 28, 1.0, kFrame);
  image.Box(4, 4, 28, 28, 0.6, kLight);
  image.Arrow(12, 20, 26, 6, kDark);
  return image;
}

// One output file and the function that draws it. A new icon needs such a function and a row in
// the table below; main handles the rest.
struct Icon {
  const char* file;
  Image (*draw)();
};

// Pictures shared by an object and its add command are one file.
const Icon kIcons[] = {
    {"quarn_nurbs.png", Patch},
    {"quarn_nurbs2d.png", Flat},
    {"quarn_flatpatch.png", FlatPatch},
    {"quarn_profile.png", Profile},
    {"quarn_engraver.png", Engraver},
    {"quarn_spline_to_nurbs.png", SplineToNurbs},
    {"quarn_floor.png", Floor},
    {"quarn_wall.png", Wall},
    {"quarn_window.png", Window},
    {"quarn_ngon_roof.png", Roof},
    {"quarn_rect_stair.png", Stairs},
    {"quarn_point.png", Point},
    {"quarn_line.png", LineIcon},
    {"quarn_rect.png", Rect},
    {"quarn_circle.png", Circle},
    {"quarn_arc.png", ArcIcon},
    {"quarn_pnt_sel.png", PointSelect},
    {"quarn_rect_sel.png", RectSelect},
    {"quarn_lasso_sel.png", LassoSelect},
    {"quarn_join.png", Join},
    {"quarn_explode.png", Explode},
    {"quarn_divide.png", Divide},
    {"quarn_minimize.png", Minimize},
    {"quarn_refine.png", Refine},
    {"quarn_offset.png", Offset},
    {"quarn_fillet.png", Fillet},
    {"quarn_drag.png", Drag},
    {"quarn_move.png", Move},
    {"quarn_rotate.png", Rotate},
    {"quarn_scale.png", Scale},
};

}  // namespace

// Takes the target folder as the first argument, or the current folder without one. It stops at
// the first file that cannot be written and returns 1, leaving the icons written before it in
// place.
int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  for (const Icon& icon : kIcons) {
    if (!Write(icon.draw(), folder + "/" + icon.file)) {
      std::fprintf(stderr, "cannot write %s into %s\n", icon.file, folder.c_str());
      return 1;
    }
  }
  return 0;
}
