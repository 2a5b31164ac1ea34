#pragma once
// A viewport that records every drawing call as a line of text, for the
// drawing tests. World to screen is x·10, −y·10 (z dropped); the screen is
// 0..800 by 0..600.
#include <cstdio>
#include <string>
#include <vector>

#include "geom/Vpt.h"

class RecordingVpt : public Vpt<double> {
 public:
  using V2 = Vec2<double>;
  using V3 = Vec3<double>;

  V2 WorldToScreen(const V3& p) const override { return {p.x * 10, -p.y * 10}; }
  Box2<double> GetScreenBox() const override {
    Box2<double> b;
    b.SetPoint({0, 0});
    b.Add({800, 600});
    return b;
  }
  void DrawLine3D(const V3& a, const V3& b, int colour) override {
    Log("Line3D", {a.x, a.y, a.z, b.x, b.y, b.z}, {colour});
  }
  void DrawLine2D(const V2& a, const V2& b, int colour) override {
    Log("Line2D", {a.x, a.y, b.x, b.y}, {colour});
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
  void DrawLabelAbove(const V3& p, int pixels, const char* text) override {
    Log(std::string("Label ") + text, {p.x, p.y, p.z}, {pixels});
  }

  // One line per call: name, the coordinates (%g), then the integers.
  std::vector<std::string> calls;

 private:
  void Log(const std::string& name, std::vector<double> values, std::vector<int> ints) {
    std::string line = name;
    char buf[64];
    for (double v : values) {
      // -0 prints as 0: the sign of a zero is no drawing difference.
      std::snprintf(buf, sizeof buf, " %g", v == 0 ? 0.0 : v);
      line += buf;
    }
    line += " |";
    for (int i : ints) line += " " + std::to_string(i);
    calls.push_back(line);
  }
};
