// The rebuilding of the trimmed flat faces of the edge offset.
#include "ops/FOSur.h"
#include "ops/OffsetEdgTrim.h"

void RebuildFlatRecord(FOSur& sur, GrpNewPntCnt&, Points<double>&, Container<Element>&,
                       OffsetEdges&, double, bool) {
  sur.failed = true;
}
