/*
 * Turns one host view into a drawing and measuring surface for the scene code. Update comes first:
 * it stores the view and derives the view plane, pixel size and boxes that other methods and the
 * getters read. Drawing calls set the pen through SetColour, bring points to screen coordinates,
 * clip most lines and hand the result to hostView. Labels and working-plane tints take another
 * path: their bitmaps are looked up in ViewportBitmapCache by a text key, built on a miss and
 * drawn as textured quads.
 */
#include "c4d/C4dViewport.h"

#include <cmath>
#include <string>

#include "base/DynamicArray.h"
#include "c4d/C4dSysIO.h"
#include "c4d/ViewportBitmapCache.h"
#include "cinema/HostBitmap.h"
#include "cinema/HostIds.h"
#include "cinema/ParamSet.h"
#include "cinema/TextCanvas.h"
#include "cinema/View.h"
#include "maxon/NumberFormat.h"
#include "scene/SnapSettings.h"

namespace cinema {

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

// The palette: pen colours (red, green, blue) and the text colours of the
// label bitmaps; an index outside it draws dark green (2).
constexpr int kPaletteSize = 14;
constexpr double kPen[kPaletteSize][3] = {
    {0.4609375, 0.296875, 0.12109375},        // brown
    {0.921875, 0.59375, 0.2421875},           // orange
    {0, 0.5, 0},                              // dark green
    {0, 0.7, 0},                              // green
    {1, 1, 1},                                // white
    {0, 0, 0},                                // black
    {0.5, 0, 0},                              // dark red
    {1, 0, 0},                                // red
    {0.6, 0.6, 0.6},                          // light grey
    {0.3, 0.3, 0.3},                          // dark grey
    {0.227734375, 0.305078125, 0.476953125},  // slate blue
    {0.390625, 0.609375, 0.99609375},         // light blue
    {0.30078125, 0.19921875, 0.5859375},      // purple
    {0.50390625, 0.33203125, 0.98046875},     // violet
};
constexpr std::uint8_t kTextColour[kPaletteSize][4] = {
    {118, 76, 31, 255},   {236, 152, 62, 255}, {0, 127, 0, 255},   {0, 178, 0, 255},
    {255, 255, 255, 255}, {0, 0, 0, 255},      {127, 0, 0, 255},   {255, 0, 0, 255},
    {153, 153, 153, 255}, {76, 76, 76, 255},   {58, 78, 122, 255}, {100, 156, 255, 255},
    {77, 51, 150, 255},   {129, 85, 251, 255},
};
constexpr int kDefaultColour = 2;

int PaletteIndex(int colour) {
  return colour >= 0 && colour < kPaletteSize ? colour : kDefaultColour;
}

// The working-plane tints: cache key, colour and alpha of every pixel.
struct Tint {
  const char* key;
  std::uint8_t r, g, b, alpha;
};
// DrawUcsQuad uses its tint number as the index into this table, so the order of the rows matters:
// tint 3 is "ucs_obj_dark".
constexpr Tint kTints[] = {
    {"ucs_auto_light", 0, 255, 150, 3}, {"ucs_auto_dark", 0, 255, 150, 6},
    {"ucs_obj_light", 80, 80, 255, 3},  {"ucs_obj_dark", 80, 80, 255, 6},
    {"ucs_red_light", 255, 0, 255, 3},  {"ucs_red_dark", 255, 0, 255, 6},
};
constexpr std::int32_t kTintPixels = 10;

// Label text is rendered at this point size when none is asked for, and at
// twice the asked size, then shown at half size.
constexpr std::int32_t kDefaultPointSize = 11;

// Host view types by host projection value.
constexpr int kViewTypes[] = {6, 7, 3, 0, 5, 2, 1, 4};

// Host marker size of a marker size code.
std::int32_t MarkerSize(int code) {
  // Codes 2, 3 and 4 become sizes 1, 2 and 3; every other code, negative ones included, becomes 0.
  return code >= 2 && code <= 4 ? code - 1 : 0;
}

maxon::HVec3 H(const V3& v) {
  return {v.x, v.y, v.z};
}

maxon::HVec3 H(const V2& v) {
  return {v.x, v.y, 0.0};
}

V3 V(const maxon::HVec3& v) {
  return {v.x, v.y, v.z};
}

// The distance texts of every viewport: grown, never shrunk.
DynamicArray<char>& DistanceBuffer() {
  static DynamicArray<char> buffer;
  return buffer;
}

// Texture corners in the order top left, top right, bottom right, bottom left. Corner arrays
// passed along with them must go round the quad in the same order, or the bitmap comes out
// twisted.
constexpr maxon::HVec3 kQuadUv[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

}  // namespace

int C4dViewport::ViewTypeOfProjection(std::int32_t projection) {
  return projection >= 0 && projection < 8 ? kViewTypes[projection] : -1;
}

// Works out everything that depends on the camera in one go, so the copied fields agree with each
// other. A null view changes nothing: the fields, hostView included, keep what the previous update
// left.
void C4dViewport::Update(View* view, const V3& reference) {
  if (view == nullptr) return;
  const maxon::HMatrix m = view->GetMg();
  const V3 eye = V(m.off), a1 = V(m.v1), a2 = V(m.v2), a3 = V(m.v3);
  const double d = Length(eye - reference);
  hostView = view;
  camera = m;
  viewType = ViewTypeOfProjection(view->GetProjection());
  // The plane's z axis is the viewing direction reversed, so it points back at the camera, and the
  // origin lies d in front of the eye. With d = 200 the plane cuts the camera axis 200 units
  // ahead.
  viewPlane = CSys<double>(a1, a2, a3 * -1.0, eye + a3 * d);
  eyePoint = eye;
  viewDir = a3;
  pixelSize = view->PixelSize(d);

  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  view->GetFrame(&left, &top, &right, &bottom);
  // Both boxes start again from empty, because adding corners to the old ones would keep the
  // extent of an earlier frame.
  screenBox = Box2<double>();
  screenBox.Add(V2{static_cast<double>(left), static_cast<double>(top)});
  screenBox.Add(V2{static_cast<double>(right), static_cast<double>(bottom)});

  // The screen corners' eye rays onto the view plane.
  const V3& o = viewPlane.origin;
  const V3& z = viewPlane.zAxis;
  planeBox = Box2<double>();
  for (const V2 corner : {V2{static_cast<double>(left), static_cast<double>(top)},
                          V2{static_cast<double>(right), static_cast<double>(bottom)}}) {
    // Two points under the same pixel, one unit of depth apart, give the direction of the eye ray
    // without a separate case for each projection.
    const V3 start = V(view->ScreenToWorld({corner.x, corner.y, d}));
    const V3 deep = V(view->ScreenToWorld({corner.x, corner.y, d + 1}));
    const double l = Length(deep - start);
    const V3 dir = l > 0 ? (deep - start) / l : V3{0, 0, 0};
    const double dz = Dot(dir, z);
    // Steps along the ray until it meets the plane. A ray that runs straight ahead has dz = -1;
    // starting 4 units before the plane the dot product is -4, so the step is -4 / -1 = 4. A ray
    // with dz = 0 has no such step, hence the test before the division.
    const V3 hit = dz != 0 ? start + dir * (Dot(o - start, z) / dz) : V3{0, 0, 0};
    planeBox.Add(V2{Dot(hit - o, viewPlane.xAxis), Dot(hit - o, viewPlane.yAxis)});
  }
}

V2 C4dViewport::WorldToScreen(const V3& p) const {
  if (hostView == nullptr) return {0, 0};
  const maxon::HVec3 s = hostView->WorldToScreen(H(p));
  return {s.x, s.y};
}

bool C4dViewport::GetHostViewValues(std::int64_t& a, std::int64_t& b) const {
  if (hostView == nullptr) return false;
  hostView->GetHostValues(&a, &b);
  return true;
}

// Asks for the text's length first, then writes into the shared buffer, which needs one more char
// for the terminator: a text of 6 bytes needs 7. The upper limit on n keeps n + 1 within 32 bits.
// Each failure returns an empty literal, not the buffer.
const char* C4dViewport::FormatDistance(double d) {
  DynamicArray<char>& buffer = DistanceBuffer();
  const maxon::HString text = maxon::FormatNumber(d, kFormatMeters, 0, true);
  const std::int64_t n = text.ToUtf8(nullptr, 0);
  if (n < 0 || n >= INT32_MAX) return "";
  if (buffer.GetCount() < n + 1 && !buffer.SetCount(static_cast<std::int32_t>(n + 1))) return "";
  if (text.ToUtf8(buffer.GetItems(), buffer.GetCount()) < 0) return "";
  return buffer.GetItems();
}

bool C4dViewport::IsVisible2D(const V2& s) const {
  return hostView != nullptr && hostView->IsVisible(s.x, s.y);
}

void C4dViewport::SetColour(int colour) {
  // Skips the host call when the pen already has this colour. Colours are compared as passed,
  // before PaletteIndex maps them, so going from 20 to 30 sets the pen again although both end in
  // dark green.
  if (hostView == nullptr || colour == penColour) return;
  penColour = colour;
  const double* pen = kPen[PaletteIndex(colour)];
  hostView->SetPen({pen[0], pen[1], pen[2]}, 0);
}

void C4dViewport::DrawLine3D(const V3& a, const V3& b, int colour) {
  if (hostView == nullptr) return;
  SetColour(colour);
  maxon::HVec3 s = hostView->WorldToScreen(H(a));
  maxon::HVec3 t = hostView->WorldToScreen(H(b));
  if (hostView->ClipLine2D(&s, &t)) hostView->DrawLine2D(s, t);
}

// Draws a black copy one pixel right and down, then the coloured line over it; the other order
// would let the shadow cover the line. Cutting the ends to whole pixels first keeps the offset
// exact: (10.7, 20.2) becomes (10, 20), with its shadow at (11, 21).
void C4dViewport::DrawShadowLine3D(const V3& a, const V3& b, int colour) {
  if (hostView == nullptr) return;
  V2 s = WorldToScreen(a), t = WorldToScreen(b);
  s = {std::trunc(s.x), std::trunc(s.y)};
  t = {std::trunc(t.x), std::trunc(t.y)};
  DrawLine2D(s + V2{1, 1}, t + V2{1, 1}, 5);
  DrawLine2D(s, t, colour);
}

void C4dViewport::DrawLine2D(const V2& a, const V2& b, int colour) {
  if (hostView == nullptr) return;
  SetColour(colour);
  maxon::HVec3 s = H(a), t = H(b);
  if (hostView->ClipLine2D(&s, &t)) hostView->DrawLine2D(s, t);
}

// Uses whatever pen is set and does no clipping here, so the caller chooses the colour beforehand.
void C4dViewport::DrawLine2DPlain(const V2& a, const V2& b) {
  if (hostView != nullptr) hostView->DrawLine2D(H(a), H(b));
}

void C4dViewport::DrawDottedLine2D(int spacing, int size, int colour, const V2& a, const V2& b) {
  // A spacing below one pixel would ask for unbounded markers.
  if (hostView == nullptr || spacing < 1) return;
  SetColour(colour);
  maxon::HVec3 s = H(a), t = H(b);
  if (!hostView->ClipLine2D(&s, &t)) return;
  const V3 from = V(s), along = V(t) - from;
  // The marker count is the clipped length over the spacing, rounded to nearest: 100 pixels at
  // spacing 10 give 10 markers. The negated comparison below also turns away a NaN.
  const double m = std::floor(Length(along) / spacing + 0.5);
  if (!(m >= 1)) return;
  const std::int32_t marker = MarkerSize(size);
  hostView->DrawMarker2D(s, marker);
  const auto count = static_cast<std::int32_t>(m);
  // The first marker is already drawn at the start; the rest are spread evenly so that the last
  // falls on the end. With 10 markers they sit at 1/9, 2/9 up to 9/9. A count of 1 skips the loop,
  // so count - 1 is not zero where it divides.
  for (std::int32_t j = 1; j < count; ++j)
    hostView->DrawMarker2D(H(from + along * (static_cast<double>(j) / (count - 1))), marker);
}

void C4dViewport::DrawDashedLine2D(int gap, int dash, int colour, const V2& a, const V2& b) {
  // Dashes of no length, or a period that does not advance, draw nothing.
  if (hostView == nullptr || dash < 1 || gap < 0) return;
  SetColour(colour);
  maxon::HVec3 s = H(a), t = H(b);
  if (!hostView->ClipLine2D(&s, &t)) return;
  const V3 from = V(s), along = V(t) - from;
  const double l = Length(along);
  if (!(l > 0)) return;
  const double period = static_cast<double>(gap) + dash;
  // Walks the line in pixels and cuts the last dash at its end. Gap 4 and dash 6 on 25 pixels give
  // the dashes 0 to 6, 10 to 16 and 20 to 25. The period is at least 1, so the loop advances.
  for (double o = 0; o < l; o += period) {
    const double end = o + dash < l ? o + dash : l;
    hostView->DrawLine2D(H(from + along * (o / l)), H(from + along * (end / l)));
  }
}

void C4dViewport::DrawPoint3D(const V3& p, int size, int colour) {
  DrawPoint2D(WorldToScreen(p), size, colour);
}

void C4dViewport::DrawPoint2D(const V2& s, int size, int colour) {
  // This test also covers a missing view, which is why hostView is used below without a check of
  // its own.
  if (!IsVisible2D(s)) return;
  SetColour(colour);
  hostView->DrawMarker2D(H(s), MarkerSize(size));
}

void C4dViewport::DrawPoint2DPlain(const V2& s, int size) {
  if (hostView != nullptr) hostView->DrawMarker2D(H(s), MarkerSize(size));
}

// Shows the bitmap at half its pixel size and shifts it by whole pixels according to the anchor;
// anchor 3 is not shifted. For s = (100.6, 50.2), anchor 8 and a bitmap of 81 by 20, the size is
// 40.5 by 10, x is 101 - 20 = 81 and y is 50 - 5 = 45.
C4dViewport::TextQuad C4dViewport::PlaceText(const V2& s, int anchor, std::int32_t width,
                                             std::int32_t height) {
  TextQuad q;
  q.w = width * 0.5;
  q.h = height * 0.5;
  q.x = std::trunc(s.x + 0.5);
  q.y = std::trunc(s.y);
  if (anchor == 1 || anchor == 2 || anchor == 5) q.x -= std::trunc(q.w);
  if (anchor == 4 || anchor == 6 || anchor == 8) q.x -= std::trunc(q.w / 2);
  if (anchor == 0 || anchor == 1 || anchor == 4) q.y -= std::trunc(q.h);
  if (anchor == 5 || anchor == 7 || anchor == 8) q.y -= std::trunc(q.h / 2);
  return q;
}

// Renders a label on its first use and afterwards finds it by key. Text "A" in colour 3 has the
// key "Acol_3", and "Afnt_14col_3" at font size 14, so whatever changes the rendered pixels must
// also go into the key.
void C4dViewport::DrawText2D(const V2& s, int anchor, const char* text, int fontSize, int colour) {
  if (hostView == nullptr) return;
  const char* label = text != nullptr ? text : "";
  std::string key = label;
  if (fontSize != 0) key += "fnt_" + std::to_string(fontSize);
  key += "col_" + std::to_string(colour);
  HostBitmap* bitmap = ViewportBitmapCache::Find(key.c_str());
  if (bitmap == nullptr) {
    const std::int32_t points = 2 * (fontSize != 0 ? fontSize : kDefaultPointSize);
    bitmap = MakeTextBitmap(label, kTextColour[PaletteIndex(colour)], points);
    if (bitmap == nullptr || !ViewportBitmapCache::Add(key.c_str(), bitmap)) return;
  }
  DrawBitmapQuad(bitmap, PlaceText(s, anchor, bitmap->GetWidth(), bitmap->GetHeight()));
}

void C4dViewport::DrawBitmapQuad(const HostBitmap* bitmap, const TextQuad& q) {
  const maxon::HVec3 corners[4] = {
      {q.x, q.y, 0}, {q.x + q.w, q.y, 0}, {q.x + q.w, q.y + q.h, 0}, {q.x, q.y + q.h, 0}};
  bool visible = false;
  for (const maxon::HVec3& c : corners) visible = visible || hostView->IsVisible(c.x, c.y);
  if (!visible) return;
  hostView->DrawTexture(bitmap, corners, nullptr, nullptr, kQuadUv, 4, kAlphaModeBlend,
                        kTextureScreen);
}

HostBitmap* C4dViewport::MakeTextBitmap(const char* text, const std::uint8_t colour[4],
                                        std::int32_t pointSize) {
  const maxon::HString label = C4dSysIO::MakeHostString(maxon::HString(), text);
  TextCanvas* canvas = AllocTextCanvas();
  if (canvas == nullptr) return nullptr;
  ParamSet font;
  HostBitmap* result = nullptr;
  HostBitmap* work = nullptr;
  // This first round on an empty canvas serves only to measure the text, since the bitmaps below
  // need its width and height. The font must be set before measuring.
  canvas->Init(0, 0, 24);
  canvas->BeginDraw();
  if (!GetDefaultFont(kFontDefault, &font)) {
    canvas->EndDraw();
    FreeTextCanvas(canvas);
    return nullptr;
  }
  font.SetInt32(kFontSize, pointSize);
  canvas->SetFont(font);
  const std::int32_t w = canvas->GetTextWidth(label);
  const std::int32_t h = canvas->GetTextHeight();
  canvas->EndDraw();
  result = AllocBitmap(w, h, 32, 1);
  // The text is drawn into a 24-bit bitmap, then copied pixel by pixel into the 32-bit result,
  // which carries the alpha.
  work = result != nullptr ? AllocBitmap(w, h, 24, 0) : nullptr;
  if (work != nullptr && canvas->InitOnBitmap(work)) {
    canvas->BeginDraw();
    canvas->SetColor(colour[0], colour[1], colour[2], colour[3]);
    canvas->SetFont(font);
    canvas->DrawText(label, 0, 0);
    canvas->EndDraw();
    // The black background becomes translucent.
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        std::uint8_t r = 0, g = 0, b = 0;
        work->GetPixel(x, y, &r, &g, &b);
        result->SetPixel(x, y, r, g, b);
        result->SetAlpha(x, y, r * g * b > 1 ? 255 : 100);
      }
    }
  } else if (result != nullptr) {
    FreeBitmap(result);
  }
  if (work != nullptr) FreeBitmap(work);
  FreeTextCanvas(canvas);
  return result;
}

void C4dViewport::DrawUcsQuad(const V3& a, const V3& b, const V3& c, const V3& d, int tint) {
  if (hostView == nullptr || tint < 0 || tint > 5) return;
  const Tint& t = kTints[tint];
  HostBitmap* bitmap = ViewportBitmapCache::Find(t.key);
  if (bitmap == nullptr) {
    bitmap = AllocBitmap(kTintPixels, kTintPixels, 32, 1);
    if (bitmap == nullptr) return;
    for (std::int32_t y = 0; y < kTintPixels; ++y) {
      for (std::int32_t x = 0; x < kTintPixels; ++x) {
        bitmap->SetPixel(x, y, t.r, t.g, t.b);
        bitmap->SetAlpha(x, y, t.alpha);
      }
    }
    if (!ViewportBitmapCache::Add(t.key, bitmap)) return;
  }
  const maxon::HVec3 corners[4] = {H(a), H(b), H(c), H(d)};
  // The corners are world points, unlike those of the labels. Screen space is set again afterwards
  // because the other drawing calls pass screen coordinates.
  hostView->SetWorldSpace();
  hostView->DrawTexture(bitmap, corners, nullptr, nullptr, kQuadUv, 4, kAlphaModeBlend,
                        kTextureWorld);
  hostView->SetScreenSpace();
}

double C4dViewport::GetPixelScaleAt(const V3& p) const {
  return hostView != nullptr ? hostView->PixelsPerUnit(H(p)) : 0;
}

int C4dViewport::GetWeightDigits() const {
  return ReadSnapSettings().weightDigits;
}

// Measures the world distance between two neighbouring pixels at P's distance from the camera. The
// camera position is the one copied by the last update. Without a view, out stays untouched.
bool C4dViewport::GetPixelSizeAt(double& out, const V3& p) const {
  if (hostView == nullptr) return false;
  const double d = Length(V(camera.off) - p);
  const V3 a = V(hostView->ScreenToWorld({0, 0, d}));
  const V3 b = V(hostView->ScreenToWorld({1, 0, d}));
  out = Length(b - a);
  return true;
}

}  // namespace cinema
