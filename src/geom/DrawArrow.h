#pragma once
// An arrow in a viewport: a shaft along a ray to its tip and a flat head,
// sized in pixels so that it reads the same at any zoom.
#include "base/BRay3.h"
#include "geom/Vpt.h"

// The shaft from the ray's origin to the head's base (when the head is at
// least 2 pixels long) and the head (when at least 3 pixels wide): a
// triangle with its tip at origin + direction, its base across the ray in
// the plane that side spans with it. Lines in the style as colour.
void DrawArrow(Vpt<double>& vpt, const BRay3<double>& ray, const Vec3<double>& side,
               double headLength, double headWidth, int style);
