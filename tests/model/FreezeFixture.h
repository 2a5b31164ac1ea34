#pragma once
// Models for the freezing tests: a face bounded by curves over model
// points, a quad, a curve, and two coplanar faces on either side of one
// cubic.
#include <cstdint>
#include <memory>

#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "element/QuadFixture.h"
#include "model/FreezeNurbs.h"

namespace freezefix {

using curvefix::V3;

// A closed face of the segments, counter-clockwise seen from +z: winding 0
// (its loop runs counter-clockwise about its normal).
inline CurSurface* Face(Nurbs& m, std::initializer_list<Seg3<double>*> segs) {
  Container<Seg3<double>> list;
  for (Seg3<double>* s : segs) list.Append(s);
  return new CurSurface(&m, 5, new NurbsCurve(&m, list, true), 0);
}

// Points 0-3 the unit square, 4-7 a square at x 2..3, 8-11 an open cubic.
// Elements: 0 a quad over 4-7, 1 the unit square face, 2 the cubic curve.
inline std::unique_ptr<Nurbs> QuadFaceCurve() {
  auto m = curvefix::Model({{0, 0, 0},
                            {1, 0, 0},
                            {0, 1, 0},
                            {1, 1, 0},
                            {2, 0, 0},
                            {3, 0, 0},
                            {3, 1, 0},
                            {2, 1, 0},
                            {0, 2, 0},
                            {1, 3, 0},
                            {2, 3, 0},
                            {3, 2, 0}});
  m->elements.Append(quadfix::MakeQuad(*m, 4, 5, 6, 7).release());
  using curvefix::Line;
  m->elements.Append(Face(*m, {Line(*m, 0, 1), Line(*m, 1, 3), Line(*m, 3, 2), Line(*m, 2, 0)}));
  auto c = curvefix::Curve(*m, {curvefix::Cubic(*m, 8, 9, 10, 11)}, false);
  c->id = 42;
  c->attr = 5;
  m->elements.Append(c.release());
  return m;
}

// A cubic from 0 (0,0) to 3 (3,0) through 1 (1,1), 2 (2,-1); face A above
// it (4 (3,3), 5 (0,3)), face B below it, running the cubic backwards (6
// (0,-3), 7 (3,-3)).
inline std::unique_ptr<Nurbs> TwoFacesOneCubic() {
  auto m = curvefix::Model(
      {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {0, -3, 0}, {3, -3, 0}});
  using curvefix::Line;
  m->elements.Append(
      Face(*m, {curvefix::Cubic(*m, 0, 1, 2, 3), Line(*m, 3, 4), Line(*m, 4, 5), Line(*m, 5, 0)}));
  m->elements.Append(
      Face(*m, {curvefix::Cubic(*m, 3, 2, 1, 0), Line(*m, 0, 6), Line(*m, 6, 7), Line(*m, 7, 3)}));
  return m;
}

// Freezes source with a fresh option block; the freezer keeps a link on it.
struct Frozen {
  FreezeOpt opt;
  FreezeNurbs freeze;
  Frozen(Nurbs& source, std::int32_t mode, std::int32_t div) {
    opt.SetMode(mode);
    opt.SetDiv(div);
    freeze.ProcessObj(&source);
    freeze.ProcessObj(&opt);
    freeze.Rebuild();
  }
};

}  // namespace freezefix
