/*
 * Rasterises a view's recorded drawing into an RGBA picture. RenderView sets up a Canvas, draws
 * the document's geometry if there is one, then replays the records in order. There is no depth
 * buffer, so what is drawn later covers what came before. The pen is state shared between records:
 * it holds until the next pen record. Taking the picture moves it out and must be the canvas's
 * last use.
 */
#include "ViewPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "DocumentNode.h"
#include "ObjFile.h"
#include "ObjectNode.h"
#include "cinema/HostIds.h"
#include "headless/HostMatrix.h"

namespace headless {

namespace {

// Ends farther out than this are cut to the frame before rounding, so that a
// line's steps stay bounded by the frame rather than by its coordinates.
constexpr double kFarPixels = 16384.0;
// The pen of the host's own geometry.
constexpr double kGeometryGrey = 128.0 / 255.0;

std::uint8_t Channel(double c) {
  // Out-of-range values are settled before rounding, so the result fits a byte. For example 0.5
  // gives 127.5, which rounds to 128.
  if (!(c > 0.0)) return 0;  // NaN too
  if (c >= 1.0) return 255;
  return static_cast<std::uint8_t>(std::lround(255.0 * c));
}

// The first byte of pixel (x, y) in RGBA rows of the width; both inside.
std::size_t Offset(std::int64_t x, std::int64_t y, std::int32_t width) {
  // Both factors are widened before the product, so it is not computed in 32-bit integers. Pixel
  // (2, 1) at width 800 starts at byte 4 * 802 = 3208.
  const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  return 4 * (row + static_cast<std::size_t>(x));
}

class Canvas {
 public:
  explicit Canvas(const ViewProjection& projection) : projection_(projection) {
    picture_.width = projection.width;
    picture_.height = projection.height;
    const std::size_t n =
        static_cast<std::size_t>(projection.width) * static_cast<std::size_t>(projection.height);
    picture_.rgba.resize(n * 4);
    for (std::size_t i = 0; i < n; ++i) std::copy_n(kPictureBackground, 4, &picture_.rgba[i * 4]);
  }

  void SetPen(const double* c) {
    for (int i = 0; i < 3; ++i) pen_[i] = Channel(c[i]);
  }

  void Plot(std::int64_t x, std::int64_t y) {
    // Lines and markers may run past the frame; this test is what keeps their writes inside the
    // buffer.
    if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) return;
    // Three bytes are copied, so the pixel keeps the background's alpha.
    std::copy_n(pen_, 3, At(x, y));
  }

  void Line(double ax, double ay, double bx, double by) {
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) {
      return;
    }
    // A line from (0, 10) to (100000, 10) in an 800 wide frame is cut to end at x = 800. That is
    // 801 steps instead of 100001, and Plot drops the last one, which lies just outside.
    if (std::max({std::fabs(ax), std::fabs(ay), std::fabs(bx), std::fabs(by)}) > kFarPixels) {
      ViewProjection frame = projection_;
      frame.projection = cinema::kProjectionParallel;  // no depth test for screen points
      maxon::HVec3 a{ax, ay, 0.0};
      maxon::HVec3 b{bx, by, 0.0};
      if (!frame.Clip(&a, &b)) return;
      ax = a.x, ay = a.y, bx = b.x, by = b.y;
    }
    std::int64_t x0 = std::lround(ax);
    std::int64_t y0 = std::lround(ay);
    const std::int64_t x1 = std::lround(bx);
    const std::int64_t y1 = std::lround(by);
    const std::int64_t dx = std::abs(x1 - x0);
    const std::int64_t dy = -std::abs(y1 - y0);
    const std::int64_t sx = x0 < x1 ? 1 : -1;
    const std::int64_t sy = y0 < y1 ? 1 : -1;
    // The error term serves both axes, with dy kept negative, so one loop covers every slope and
    // direction. From (0, 0) to (3, 1) it starts at 2 and visits (0, 0), (1, 0), (2, 1), (3, 1).
    std::int64_t err = dx + dy;
    for (;;) {
      Plot(x0, y0);
      // Tested after plotting, so both ends are drawn and a line of no length still gives one
      // pixel.
      if (x0 == x1 && y0 == y1) break;
      const std::int64_t e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }

  void Marker(double x, double y, std::int32_t size) {
    // Written as a negated comparison so that NaN is refused as well, before it reaches lround.
    if (!(std::fabs(x) <= kFarPixels && std::fabs(y) <= kFarPixels)) return;
    const std::int64_t cx = std::lround(x);
    const std::int64_t cy = std::lround(y);
    for (std::int64_t py = cy - size; py <= cy + size; ++py) {
      for (std::int64_t px = cx - size; px <= cx + size; ++px) Plot(px, py);
    }
  }

  // Between two projected points; an edge reaching the camera plane or
  // behind it is not drawn.
  void ScreenEdge(const maxon::HVec3& a, const maxon::HVec3& b) {
    // WorldToScreen puts a point of depth 0 at the frame's centre and mirrors one behind the
    // camera, so neither can be an end of a line. The other projections have no such limit and
    // draw at negative depths too.
    if (projection_.IsPerspective() && !(a.z > 0.0 && b.z > 0.0)) return;
    Line(a.x, a.y, b.x, b.y);
  }

  void WorldOutline(const DrawQuad& q) {
    maxon::HVec3 s[4];
    for (int i = 0; i < q.count; ++i) s[i] = projection_.WorldToScreen(q.points[i]);
    // The modulo joins the last corner to the first, for triangles and quads alike.
    for (int i = 0; i < q.count; ++i) ScreenEdge(s[i], s[(i + 1) % q.count]);
  }

  // An object's polygon edges and line runs, its points projected once;
  // corners outside the points draw nothing.
  void Geometry(const ObjectNode& o, const maxon::HMatrix& world) {
    // Clearing keeps the storage, so successive objects can reuse it.
    screen_.clear();
    for (const maxon::HVec3& p : o.geometry.points) {
      screen_.push_back(projection_.WorldToScreen(Apply(world, p)));
    }
    const auto count = static_cast<std::int32_t>(screen_.size());
    auto edge = [&](std::int32_t i, std::int32_t j) {
      // Indices come from the object's data and are checked here, so one bad corner costs its own
      // edges and not the whole polygon.
      if (i < 0 || j < 0 || i >= count || j >= count) return;
      ScreenEdge(screen_[static_cast<std::size_t>(i)], screen_[static_cast<std::size_t>(j)]);
    };
    for (const cinema::HostPolygon& p : o.geometry.polygons) {
      // A triangle draws a-b, b-c, c-a; a quad draws a-b, b-c, c-d, d-a.
      const std::int32_t last = p.IsTriangle() ? p.c : p.d;
      edge(p.a, p.b);
      edge(p.b, p.c);
      if (!p.IsTriangle()) edge(p.c, p.d);
      edge(last, p.a);
    }
    ForEachLineRun(o, [&](std::int32_t first, std::int32_t n, bool closed) {
      // A closed run of 3 points from index 5 draws 5-6, 6-7 and then 7-5.
      for (std::int32_t i = 0; i + 1 < n; ++i) edge(first + i, first + i + 1);
      if (closed && n > 1) edge(first + n - 1, first);
    });
  }

  void Blit(const DrawQuad& q, const DrawPixels& bitmap) {
    // The bitmap fills the upright box around the corners; their order and the uv values play no
    // part.
    double lo[2] = {q.points[0].x, q.points[0].y};
    double hi[2] = {lo[0], lo[1]};
    for (int i = 1; i < q.count; ++i) {
      lo[0] = std::min(lo[0], q.points[i].x);
      lo[1] = std::min(lo[1], q.points[i].y);
      hi[0] = std::max(hi[0], q.points[i].x);
      hi[1] = std::max(hi[1], q.points[i].y);
    }
    for (double v : {lo[0], lo[1], hi[0], hi[1]}) {
      // Unlike a far line, a box reaching too far is dropped whole, not cut.
      if (!(std::fabs(v) <= kFarPixels)) return;
    }
    const std::int64_t x0 = std::lround(lo[0]);
    const std::int64_t y0 = std::lround(lo[1]);
    const std::int64_t w = std::lround(hi[0]) - x0;
    const std::int64_t h = std::lround(hi[1]) - y0;
    // Also guards the divisions by 2 * w and 2 * h below.
    if (w < 1 || h < 1 || bitmap.width < 1 || bitmap.height < 1) return;
    // The loops are cut to the frame because At does not check. Texels are still counted from the
    // uncut x0 and y0, so a partly hidden bitmap shows the right part.
    const std::int64_t left = std::max<std::int64_t>(x0, 0);
    const std::int64_t right = std::min<std::int64_t>(x0 + w, picture_.width);
    const std::int64_t top = std::max<std::int64_t>(y0, 0);
    const std::int64_t bottom = std::min<std::int64_t>(y0 + h, picture_.height);
    for (std::int64_t py = top; py < bottom; ++py) {
      // The texel under the pixel's centre.
      const std::int64_t ty = ((2 * (py - y0) + 1) * bitmap.height) / (2 * h);
      for (std::int64_t px = left; px < right; ++px) {
        // Two texels over four pixels give 2/8, 6/8, 10/8 and 14/8, hence texels 0, 0, 1, 1. As px
        // - x0 stays below w, the index stays below the bitmap's width.
        const std::int64_t tx = ((2 * (px - x0) + 1) * bitmap.width) / (2 * w);
        const std::uint8_t* src = &bitmap.rgba[Offset(tx, ty, bitmap.width)];
        std::uint8_t* dst = At(px, py);
        const unsigned a = src[3];
        for (int c = 0; c < 3; ++c) {
          // Adding 127 rounds to nearest. Source 200 over 100 at alpha 128 gives 38427 / 255 =
          // 150; alpha 255 copies the source and 0 keeps the picture.
          dst[c] = static_cast<std::uint8_t>((src[c] * a + dst[c] * (255u - a) + 127u) / 255u);
        }
      }
    }
  }

  Picture Take() { return std::move(picture_); }

 private:
  std::uint8_t* At(std::int64_t x, std::int64_t y) {
    return &picture_.rgba[Offset(x, y, picture_.width)];
  }

  const ViewProjection& projection_;
  Picture picture_;
  std::uint8_t pen_[3] = {255, 255, 255};
  std::vector<maxon::HVec3> screen_;  // scratch of Geometry
};

}  // namespace

Picture RenderView(const DrawLog::ViewRecord* record, const ViewProjection& projection,
                   const DocumentNode* geometry) {
  Canvas canvas(projection);
  if (geometry) {
    const double grey[3] = {kGeometryGrey, kGeometryGrey, kGeometryGrey};
    canvas.SetPen(grey);
    WalkGeometry(*geometry, true,
                 [&](const ObjectNode& o, const maxon::HMatrix& world, const std::string&) {
                   canvas.Geometry(o, world);
                 });
    const double white[3] = {1.0, 1.0, 1.0};
    canvas.SetPen(white);  // the record starts with the pen it always had
  }
  if (!record) return canvas.Take();
  for (const DrawRecord& r : record->records) {
    switch (r.kind) {
      case DrawKind::kPen:
        canvas.SetPen(r.values);
        break;
      case DrawKind::kLine:
        canvas.Line(r.values[0], r.values[1], r.values[2], r.values[3]);
        break;
      case DrawKind::kMarker:
        canvas.Marker(r.values[0], r.values[1], r.ints[0]);
        break;
      case DrawKind::kQuad: {
        // Going through the unsigned type turns a negative index into a huge one, which the bounds
        // test then rejects.
        const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(r.ints[0]));
        if (index >= record->quads.size()) break;
        const DrawQuad& q = record->quads[index];
        if (q.world) {
          canvas.WorldOutline(q);
        } else if (q.pixels < record->pixels.size()) {
          canvas.Blit(q, record->pixels[q.pixels]);
        }
        break;
      }
      default:
        break;  // texts, space switches, messages and results draw nothing
    }
  }
  return canvas.Take();
}

}  // namespace headless
