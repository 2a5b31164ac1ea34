#include "scene/ProjectBoxToScreen.h"

#include "geom/Box2.h"
#include "geom/Box3.h"
#include "geom/Vpt.h"

void ProjectBoxToScreen(Box2<double>& out, const Vpt<double>& vpt, const Box3<double>& box) {
  ProjectBoxToScreen(out, vpt.GetViewPlane(), box);
}

void ProjectBoxToScreen(Box2<double>& out, const CSys<double>& f, const Box3<double>& box) {
  // Each corner's plane point is Dot(corner - origin, axis), summed x, y,
  // then z: the six products per axis are made once and summed per corner
  // in that order, which gives the corner's own bits.
  const Vec3<double>& o = f.origin;
  const double dx[2] = {box.min.x - o.x, box.max.x - o.x};
  const double dy[2] = {box.min.y - o.y, box.max.y - o.y};
  const double dz[2] = {box.min.z - o.z, box.max.z - o.z};
  const Vec3<double>& u = f.xAxis;
  const Vec3<double>& v = f.yAxis;
  const double ux[2] = {dx[0] * u.x, dx[1] * u.x}, uy[2] = {dy[0] * u.y, dy[1] * u.y},
               uz[2] = {dz[0] * u.z, dz[1] * u.z};
  const double vx[2] = {dx[0] * v.x, dx[1] * v.x}, vy[2] = {dy[0] * v.y, dy[1] * v.y},
               vz[2] = {dz[0] * v.z, dz[1] * v.z};
  out.Invalidate();
  for (int k = 0; k < 8; ++k) {
    const int i = k & 1, j = (k >> 1) & 1, l = (k >> 2) & 1;
    out.Add({ux[i] + uy[j] + uz[l], vx[i] + vy[j] + vz[l]});
  }
}
