#pragma once
// The host-free half of a viewport: the view state that the host adapter
// writes at each update (view type, pixel size, eye point, view direction,
// view plane), the projection of points and rays onto the view plane, the
// label placements, the cross marker and the pixel-based radii. The host
// viewport derives from it and draws; every operation here assumes an update
// has run. Short-lived: the scene's focus keeps one refreshed before every
// event, the draw handlers make one per call. One thread at a time.
#include <cstdint>

#include "base/DynamicString.h"
#include "geom/Vpt.h"

// Two points of an axis view whose view-plane coordinates lie closer than
// this see their segment end-on: the parametric builders' 1e-5, held in
// single precision.
inline constexpr double kDimEndOnSlack = static_cast<double>(1e-5f);
// Points closer than this are one point (model units).
inline constexpr double kDimPointSlack = 1e-10;

class Viewport : public Vpt<double> {
 public:
  using V2 = Vec2<double>;
  using V3 = Vec3<double>;

  Viewport() = default;
  ~Viewport() override;

  // The plane coordinates (u, v) of p, scaled to pixels and, when the plane
  // box is valid, placed on the screen with y downwards. Only a viewport
  // without a host view uses it.
  V2 WorldToScreen(const V3& p) const override;
  // No host view: false, both zero.
  bool GetHostViewValues(std::int64_t& a, std::int64_t& b) const override;
  // Axis views drop the component along the view's axis; the perspective
  // view casts eye rays through the two ray points onto the view plane; view
  // 7 moves both along the plane's normal onto it. Other view types leave
  // out as it is.
  void ProjectRayToViewPlane(BRay3<double>& out, const BRay3<double>& in) const override;

  // Default font, colour 4 (white).
  void DrawLabel3DAt(const V3& p, const char* label, int anchor) override;
  void DrawLabelOnPlane(const V2& uv, const char* label, int anchor) override;
  void DrawLabelAbove(const V3& p, int pixels, const char* label) override;
  void DrawLabelRight(const V3& p, int pixels, const char* label) override;
  void DrawCross(const V3& p, int pixels, const CSys<double>& frame, int colour) override;

  // A hundredth of a pixel; "GripPix" and "SnapPix" pixels of the option
  // store.
  double GetTolerance() const override;
  double GetGripRadius() const override;
  double GetSnapRadius() const override;
  V3 GetEyePoint() const override { return eyePoint; }
  double GetPixelSize() const override { return pixelSize; }
  int GetViewType() const override { return viewType; }
  CSys<double> GetViewPlane() const override { return viewPlane; }
  bool IsHostFlagA() const override { return false; }
  bool IsHostFlagB() const override { return false; }

  // Live dimensions, built on the viewport interface alone.
  // The length of a-b as a centred label at its midpoint, or, with a side
  // point off the segment, 25 pixels from it on the side away from that
  // point. False, and nothing drawn, for coincident points or a segment an
  // axis view sees end-on.
  bool DrawDistance(const V3& a, const V3& b, const V3* side = nullptr);
  // The angle between the legs v->a and v->b: an arc of 8 lines in colour
  // and its degrees ("%.2f") as a centred label. Nothing for a leg of no
  // length, which has no angle.
  void DrawAngle(const V3& a, const V3& v, const V3& b, int colour);
  // The angle in radians (-1 for a leg of no length), the label point on
  // the bisector at r / 1.75 and the arc ends at r = the shorter leg / 2.5
  // along each leg.
  static double AngleArcEnds(const V3& a, const V3& v, const V3& b, V3& label, V3& start,
                             V3& end);
  // Nine points of the arc about centre from start to end, by halving the
  // angle three times; a zero sum of directions gives the centre.
  static void ArcPoints(const V3& centre, const V3& start, const V3& end, V3 (&out)[9]);

  // The camera's viewing direction (its third axis).
  V3 GetViewDir() const { return viewDir; }
  // (u, v) of world point p on the view plane for the current view type;
  // false, out unchanged, for a view type outside 0 to 7.
  bool PlaneCoords(V2& out, const V3& p) const;

  // The view state, written only by the host adapter's update.
  std::int32_t viewType = -1;
  // World length of one screen pixel at the reference depth.
  double pixelSize = 0;
  V3 eyePoint{0, 0, 0};
  V3 viewDir{0, 0, 0};
  // X, Y along the screen's right and up, Z towards the viewer; origin on
  // the viewing axis at the reference depth. All zero until an update.
  CSys<double> viewPlane{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  // The viewport's text buffer.
  DynamicString<char> text;
};
