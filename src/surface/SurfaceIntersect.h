#pragma once
// The approximate surface/surface intersection: IntersectSurfacesApprox and
// the CutSurface members that link its new points (declared with the record
// in SurCurveCut.h).
#include "surface/SurCurveCut.h"
