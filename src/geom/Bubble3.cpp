#include "geom/Bubble3.h"

#include <cmath>

#include "geom/ViewAxis.h"

template <class T>
void Bubble3<T>::SetFromBox(const Box3<T>& box, int k) {
  for (int i = 0; i < 3; ++i) centre[i] = (box.min[i] + box.max[i]) / 2;
  if (IsAxisView(k)) {
    int a = ViewAxisPair[k][0], b = ViewAxisPair[k][1];
    T da = centre[a] - box.min[a], db = centre[b] - box.min[b];
    kind = k;
    radius2 = da * da + db * db;
  } else {
    kind = 6;
    radius2 = Length2(centre - box.min);
  }
  radius = std::sqrt(radius2);
}

template class Bubble3<double>;
