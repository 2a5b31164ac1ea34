#pragma once
// A base viewport over no host, for the scene tests: exact axis views and one
// perspective view, mapped to an 800 × 600 screen through the base's
// host-free world to screen (plane box −40..40 × −30..30 at pixel size 0.1).
// Every host drawing call is logged as RecordingVpt logs it; the pixel scale
// (pixels per world unit) is the test's to set, 0 by default as the base
// answers.
#include <cstdint>
#include <string>
#include <vector>

#include "geom/RecordingVpt.h"
#include "geom/ViewAxis.h"
#include "scene/Viewport.h"

class TestViewport : public Viewport {
 public:
  TestViewport() {
    pixelSize = 0.1;
    SetAxisView(5);
  }

  // Axis view 0 to 5 with its plane frame exactly as the view tables name
  // it (X and Y the world axes of the view's u and v, signed; Z = Y × X),
  // origin o, the eye 100 units off along Z (towards the viewer).
  void SetAxisView(int view, const V3& o = {0, 0, 0}) {
    const int v = IsAxisView(view) ? view : 5;
    V3 x{0, 0, 0}, y{0, 0, 0};
    Coord(x, ViewUAxis[v]) = ViewUSign[v];
    Coord(y, ViewVAxis[v]) = ViewVSign[v];
    viewType = view;
    viewPlane = CSys<double>(x, y, Cross(y, x), o);
    eyePoint = o + viewPlane.zAxis * 100.0;
    viewDir = viewPlane.zAxis * -1.0;
  }
  // Perspective: X and Y the world's (so Z = Y × X = (0, 0, −1), towards
  // the viewer), the eye at (0, 0, −10) looking along +Z at the plane z = 0.
  void SetPerspective() {
    viewType = 6;
    viewPlane = CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 0});
    eyePoint = {0, 0, -10};
    viewDir = {0, 0, 1};
  }

  bool IsVisible2D(const V2& p) const override {
    return p.x >= 0 && p.x <= 800 && p.y >= 0 && p.y <= 600;
  }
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
  void DrawText2D(const V2& p, int anchor, const char* label, int fontSize, int colour) override {
    Log(std::string("Text2D ") + label, {p.x, p.y}, {anchor, fontSize, colour});
  }
  Box2<double> GetScreenBox() const override {
    Box2<double> b;
    b.SetPoint({0, 0});
    b.Add({800, 600});
    return b;
  }
  Box2<double> GetPlaneBox() const override {
    Box2<double> b;
    b.SetPoint({-400 * pixelSize, -300 * pixelSize});
    b.Add({400 * pixelSize, 300 * pixelSize});
    return b;
  }
  double GetPixelScaleAt(const V3& p) const override {
    scaleAskedAt = p;
    return pixelScale;
  }
  int GetCurveSteps() const override { return 8; }
  int GetWeightDigits() const override { return 3; }
  int GetValueDigits() const override { return 2; }
  bool GetPixelSizeAt(double& out, const V3&) const override {
    out = pixelSize;
    return true;
  }

  std::vector<std::string> calls;
  double pixelScale = 0;
  // Where GetPixelScaleAt was last asked.
  mutable V3 scaleAskedAt{0, 0, 0};

 private:
  static double& Coord(V3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
  void Log(const std::string& name, const std::vector<double>& values,
           const std::vector<int>& ints) {
    calls.push_back(CallLine(name, values, ints));
  }
};
