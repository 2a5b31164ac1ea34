/*
 * Converts head sizes from pixels to model lengths with the viewport's pixel size, then draws up
 * to four lines.
 */
#include "geom/DrawArrow.h"

void DrawArrow(Vpt<double>& vpt, const BRay3<double>& ray, const Vec3<double>& side,
               double headLength, double headWidth, int style) {
  const Vec3<double> u = Unit(ray.direction);
  const Vec3<double> tip = ray.origin + ray.direction;
  const double pixel = vpt.GetPixelSize();
  const Vec3<double> base = tip - u * (headLength * pixel);
  if (headLength >= 2) vpt.DrawLine3D(ray.origin, base, style);
  if (headWidth >= 3) {
    // Half the width goes to each side: headWidth 6 puts the corners 3 pixels off the axis.
    const Vec3<double> across = Unit(Cross(u, side)) * (headWidth / 2 * pixel);
    vpt.DrawLine3D(base - across, base + across, style);
    vpt.DrawLine3D(tip, base - across, style);
    vpt.DrawLine3D(tip, base + across, style);
  }
}
