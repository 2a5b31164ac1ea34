/*
 * Builds eight numbered corners centred on the origin and makes Quads from them, so neighbouring
 * faces carry the same point numbers.
 */
#include "model/RectBox.h"

#include "element/Quad.h"
#include "geom/NewPntCnt.h"
#include "geom/PRef.h"

Container<Element>* MakeRectBox(double width, double height, double low, double high,
                                Nurbs* model, NewPntCnt& counter) {
  auto* out = new Container<Element>;
  // Negated tests, so a NaN side also ends here.
  if (!(width > 0) || !(height > 0)) return out;
  const double x = width / 2, y = height / 2;
  const double corners[4][2] = {{-x, -y}, {x, -y}, {x, y}, {-x, y}};
  PntPos<double> p[8];
  for (int k = 0; k < 8; ++k) {
    p[k] = PntPos<double>(corners[k % 4][0], corners[k % 4][1], k < 4 ? low : high);
    p[k].kind = 3;
    p[k].index = counter.Take();
  }
  auto add = [&](int a, int b, int c, int d) {
    auto* q = new Quad(model, p[a], p[b], p[c], p[d]);
    if (!out->Add(q, 6)) delete q;
  };
  if (high > low) {
    add(0, 1, 2, 3);
    add(4, 7, 6, 5);
    add(0, 4, 5, 1);
    add(1, 5, 6, 2);
    add(2, 6, 7, 3);
    add(3, 7, 4, 0);
  } else {
    // Equal or inverted depths land here; the face uses P0 to P3, yet all eight numbers are taken.
    add(0, 3, 2, 1);
  }
  return out;
}
