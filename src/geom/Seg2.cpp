#include "geom/Seg2.h"

template class Seg2<double>;
