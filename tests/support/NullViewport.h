/*
 * Swallows colour, line, point and text calls without recording them, so drawing code can run with
 * no output; all other behaviour is inherited from TestViewport.
 */
#pragma once
#include "support/TestViewport.h"

// A test viewport whose drawing calls do nothing.
class NullViewport : public TestViewport {
 public:
  // Each override makes the build fail if the base signature changes, rather than leaving a
  // function here that no longer replaces it.
  void SetColour(int) override {}
  void DrawLine3D(const V3&, const V3&, int) override {}
  void DrawShadowLine3D(const V3&, const V3&, int) override {}
  void DrawLine2D(const V2&, const V2&, int) override {}
  void DrawLine2DPlain(const V2&, const V2&) override {}
  void DrawDottedLine2D(int, int, int, const V2&, const V2&) override {}
  void DrawDashedLine2D(int, int, int, const V2&, const V2&) override {}
  void DrawPoint3D(const V3&, int, int) override {}
  void DrawPoint2D(const V2&, int, int) override {}
  void DrawPoint2DPlain(const V2&, int) override {}
  void DrawText2D(const V2&, int, const char*, int, int) override {}
};
