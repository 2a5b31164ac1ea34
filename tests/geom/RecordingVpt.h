#pragma once
// A viewport that records every drawing call as a line of text, for the
// drawing tests. World to screen is x·10, −y·10 (z dropped); the screen is
// 0..800 by 0..600. The view state is the test's to set; by default a top
// view (1) with the world frame as view plane, pixel size 0.1, 8 curve
// steps, 2 value and 3 weight digits; the radii are the base viewport's
// default ones (0.01, 10 and 8 pixel sizes).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "geom/Vpt.h"

// One logged call: name, the coordinates (%g), " |", then the integers.
inline std::string CallLine(const std::string& name, const std::vector<double>& values,
                            const std::vector<int>& ints) {
  std::string line = name;
  char buf[64];
  for (double v : values) {
    // -0 prints as 0: the sign of a zero is no drawing difference.
    std::snprintf(buf, sizeof buf, " %g", v == 0 ? 0.0 : v);
    line += buf;
  }
  line += " |";
  for (int i : ints) line += " " + std::to_string(i);
  return line;
}

// The host's drawing calls of a viewport, each logged as one line in calls:
// the pen, lines, dotted and dashed lines, markers and text. Base is the
// viewport class the rest of the test viewport derives from.
template <class Base>
class DrawRecorder : public Base {
 public:
  using V2 = Vec2<double>;
  using V3 = Vec3<double>;

  void SetColour(int colour) override { Log("SetColour", {}, {colour}); }
  void DrawLine3D(const V3& a, const V3& b, int colour) override {
    Log("Line3D", {a.x, a.y, a.z, b.x, b.y, b.z}, {colour});
  }
  void DrawShadowLine3D(const V3& a, const V3& b, int colour) override {
    Log("ShadowLine3D", {a.x, a.y, a.z, b.x, b.y, b.z}, {colour});
  }
  void DrawLine2D(const V2& a, const V2& b, int colour) override {
    Log("Line2D", {a.x, a.y, b.x, b.y}, {colour});
  }
  void DrawLine2DPlain(const V2& a, const V2& b) override {
    Log("Line2DPlain", {a.x, a.y, b.x, b.y}, {});
  }
  void DrawDottedLine2D(int spacing, int size, int colour, const V2& a, const V2& b) override {
    Log("Dotted2D", {a.x, a.y, b.x, b.y}, {spacing, size, colour});
  }
  void DrawDashedLine2D(int gap, int dash, int colour, const V2& a, const V2& b) override {
    Log("Dashed2D", {a.x, a.y, b.x, b.y}, {gap, dash, colour});
  }
  void DrawPoint3D(const V3& p, int size, int colour) override {
    Log("Point3D", {p.x, p.y, p.z}, {size, colour});
  }
  void DrawPoint2D(const V2& p, int size, int colour) override {
    Log("Point2D", {p.x, p.y}, {size, colour});
  }
  void DrawPoint2DPlain(const V2& p, int size) override { Log("Point2DPlain", {p.x, p.y}, {size}); }
  // "Text2D <text>" with the screen point, then anchor, font size, colour.
  void DrawText2D(const V2& p, int anchor, const char* text, int fontSize, int colour) override {
    Log(std::string("Text2D ") + text, {p.x, p.y}, {anchor, fontSize, colour});
  }
  void DrawUcsQuad(const V3& a, const V3& b, const V3& c, const V3& d, int tint) override {
    Log("UcsQuad", {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, d.x, d.y, d.z}, {tint});
  }
  // Visible: within the screen box.
  bool IsVisible2D(const V2& p) const override {
    const Box2<double> b = this->GetScreenBox();
    return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y;
  }

  // One line per call: name, the coordinates (%g), then the integers.
  std::vector<std::string> calls;

 protected:
  void Log(const std::string& name, std::vector<double> values, std::vector<int> ints) {
    calls.push_back(CallLine(name, values, ints));
  }
};

class RecordingVpt : public DrawRecorder<Vpt<double>> {
 public:
  using V2 = Vec2<double>;
  using V3 = Vec3<double>;

  V2 WorldToScreen(const V3& p) const override { return {p.x * 10, -p.y * 10}; }
  bool GetHostViewValues(std::int64_t& a, std::int64_t& b) const override {
    a = 0;
    b = 0;
    return false;
  }
  Box2<double> GetScreenBox() const override {
    Box2<double> b;
    b.SetPoint({0, 0});
    b.Add({800, 600});
    return b;
  }
  void DrawLabel3DAt(const V3& p, const char* text, int anchor) override {
    Log(std::string("Label3DAt ") + text, {p.x, p.y, p.z}, {anchor});
  }
  void DrawLabelOnPlane(const V2& uv, const char* text, int anchor) override {
    Log(std::string("LabelOnPlane ") + text, {uv.x, uv.y}, {anchor});
  }
  void DrawLabelRight(const V3& p, int pixels, const char* text) override {
    Log(std::string("LabelRight ") + text, {p.x, p.y, p.z}, {pixels});
  }
  // Logged, then drawn as the interface does, so the clipped Line2D follows.
  void DrawLineThrough(const V3& a, const V3& b, int colour) override {
    Log("LineThrough", {a.x, a.y, a.z, b.x, b.y, b.z}, {colour});
    Vpt<double>::DrawLineThrough(a, b, colour);
  }
  // "Cross" with the point, the frame's X and Y axes, then pixels, colour.
  void DrawCross(const V3& p, int pixels, const CSys<double>& f, int colour) override {
    Log("Cross", {p.x, p.y, p.z, f.xAxis.x, f.xAxis.y, f.xAxis.z, f.yAxis.x, f.yAxis.y, f.yAxis.z},
        {pixels, colour});
  }
  void DrawLabelAbove(const V3& p, int pixels, const char* text) override {
    Log(std::string("Label ") + text, {p.x, p.y, p.z}, {pixels});
  }

  // "FormatDistance" with the length; the text is the length as %g.
  const char* FormatDistance(double d) override {
    Log("FormatDistance", {d}, {});
    return Vpt<double>::FormatDistance(d);
  }

  double GetTolerance() const override { return pixelSize * 0.01; }
  double GetGripRadius() const override { return pixelSize * 10; }
  double GetSnapRadius() const override { return pixelSize * 8; }
  Box2<double> GetPlaneBox() const override { return planeBox; }
  int GetWeightDigits() const override { return weightDigits; }
  bool IsHostFlagA() const override { return false; }
  bool IsHostFlagB() const override { return false; }
  CSys<double> GetViewPlane() const override { return viewPlane; }
  int GetViewType() const override { return viewType; }
  V3 GetEyePoint() const override { return eyePoint; }
  double GetPixelSize() const override { return pixelSize; }
  bool GetPixelSizeAt(double& out, const V3&) const override {
    out = pixelSize;
    return true;
  }
  double GetPixelScaleAt(const V3&) const override { return pixelSize > 0 ? 1 / pixelSize : 0; }
  // Axis views drop the component along the view's world axis; view 7 moves
  // both points along the plane's Z onto it; others leave out unchanged.
  void ProjectRayToViewPlane(BRay3<double>& out, const BRay3<double>& in) const override {
    if (viewType >= 0 && viewType <= 5) {
      out = in;
      const int axis = viewType % 3;
      Coord(out.origin, axis) = 0;
      Coord(out.direction, axis) = 0;
    } else if (viewType == 7) {
      const V3 z = viewPlane.zAxis, o = viewPlane.origin;
      const double zz = Dot(z, z);
      auto onPlane = [&](const V3& p) { return zz == 0 ? p : p - z * (Dot(p - o, z) / zz); };
      out.origin = onPlane(in.origin);
      out.direction = onPlane(in.origin + in.direction) - out.origin;
    } else {
      return;
    }
    const double l = Length(out.direction);
    out.direction = l > 0 ? out.direction / l : V3{0, 0, 0};
  }
  int GetCurveSteps() const override { return curveSteps; }
  int GetValueDigits() const override { return valueDigits; }

  int viewType = 1;
  CSys<double> viewPlane;
  V3 eyePoint{0, 0, 0};
  double pixelSize = 0.1;
  int curveSteps = 8;
  int valueDigits = 2;
  int weightDigits = 3;
  // Invalid unless the test sets it.
  Box2<double> planeBox;

 private:
  static double& Coord(V3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
};
