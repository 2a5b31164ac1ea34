#include "scene/DrawBoxEdges.h"

#include "geom/Vpt.h"

namespace {

// Per axis view: the two frame axes (0 X, 1 Y, 2 Z) that lie in the view
// plane with their signs; each axis keeps its own colour.
struct ViewAxes {
  int a1, s1, a2, s2;
};
constexpr ViewAxes kViewAxes[6] = {
    {2, 1, 1, 1},   // right: Z, Y
    {0, 1, 2, 1},   // top: X, Z
    {0, -1, 1, 1},  // back: -X, Y
    {2, -1, 1, 1},  // left: -Z, Y
    {0, 1, 2, -1},  // bottom: X, -Z
    {0, 1, 1, 1},   // front: X, Y
};

}  // namespace

void DrawBoxEdges(Vpt<double>& vpt, const CSys<double>& frame, int viewIndex, int colour,
                  int pixels) {
  const double l = pixels * vpt.GetPixelSize();
  const Vec3<double>& o = frame.origin;
  const Vec3<double> axes[3] = {frame.xAxis, frame.yAxis, frame.zAxis};
  const int colours[3] = {colour == -1 ? 7 : colour, colour == -1 ? 3 : colour,
                          colour == -1 ? 11 : colour};
  if (viewIndex == 6 || viewIndex == 7) {
    for (int i = 0; i < 3; ++i) vpt.DrawLine3D(o, o + axes[i] * l, colours[i]);
    return;
  }
  if (viewIndex < 0 || viewIndex > 5) return;
  const ViewAxes& v = kViewAxes[viewIndex];
  vpt.DrawLine3D(o, o + axes[v.a1] * (v.s1 * l), colours[v.a1]);
  vpt.DrawLine3D(o, o + axes[v.a2] * (v.s2 * l), colours[v.a2]);
}
