#include "scene/ProjectBoxToScreen.h"

#include "geom/Box2.h"
#include "geom/Box3.h"
#include "geom/Vpt.h"

void ProjectBoxToScreen(Box2<double>& out, const Vpt<double>& vpt, const Box3<double>& box) {
  ProjectBoxToScreen(out, vpt.GetViewPlane(), box);
}

void ProjectBoxToScreen(Box2<double>& out, const CSys<double>& f, const Box3<double>& box) {
  out.Invalidate();
  for (int k = 0; k < 8; ++k) {
    const Vec3<double> p{(k & 1) != 0 ? box.max.x : box.min.x, (k & 2) != 0 ? box.max.y : box.min.y,
                         (k & 4) != 0 ? box.max.z : box.min.z};
    out.Add(f.PlanePoint(p));
  }
}
