/*
 * Creates the shared point list on the first call and returns that same list afterwards.
 */
#include "cell/ProjPnt.h"

Container<ProjPnt>& ProjPnts() {
  static Container<ProjPnt> points;
  return points;
}
