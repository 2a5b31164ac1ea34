// Rebuilding a cut face into its pieces.
#include "element/Nurbs.h"
#include "surface/SurCurveCut.h"

bool CutSurface::Rebuild(Nurbs* /*result*/, Container<Element>& /*out*/, double /*tol*/) {
  return false;
}
