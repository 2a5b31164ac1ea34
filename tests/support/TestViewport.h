#pragma once
// A base viewport over no host, for the scene tests: exact axis views and one
// perspective view, mapped to an 800 × 600 screen through the base's
// host-free world to screen (plane box −40..40 × −30..30 at pixel size 0.1).
// Every host drawing call is logged in calls as RecordingVpt logs it; the
// pixel scale (pixels per world unit) is the test's to set, 0 by default as
// the base answers.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "geom/RecordingVpt.h"
#include "geom/ViewAxis.h"
#include "scene/Viewport.h"

class TestViewport : public DrawRecorder<Viewport> {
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
    viewType = view;
    viewPlane = AxisViewPlane(v, o);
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

  // A parallel view of type 7: the front view turned by deg degrees about
  // the world Y axis (X = (cos, 0, -sin), Y = (0, 1, 0)), origin o, the eye
  // 100 units off along Z.
  void SetTiltedParallel(double deg, const V3& o = {0, 0, 0}) {
    const double a = deg * std::numbers::pi / 180;
    const V3 x{std::cos(a), 0, -std::sin(a)}, y{0, 1, 0};
    viewType = 7;
    viewPlane = CSys<double>(x, y, Cross(y, x), o);
    eyePoint = o + viewPlane.zAxis * 100.0;
    viewDir = viewPlane.zAxis * -1.0;
  }
  // The front view of a host that answers no pixel scale (0).
  void SetNoPixelScale() {
    SetAxisView(5);
    pixelScale = 0;
  }

  Box2<double> GetScreenBox() const override {
    Box2<double> b;
    b.SetPoint({0, 0});
    b.Add({screenWidth, screenHeight});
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

  double pixelScale = 0;
  // The screen's size in pixels; the plane box keeps the 800 x 600 one.
  double screenWidth = 800, screenHeight = 600;
  // Where GetPixelScaleAt was last asked.
  mutable V3 scaleAskedAt{0, 0, 0};
};
