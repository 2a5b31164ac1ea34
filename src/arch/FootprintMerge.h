#pragma once
// The merged footprint of a plan builder's source model.
#include "model/CacheParam.h"
#include "model/MergeNurbs.h"

// With keyed edges in param, only the keyed edges the source holds (stored
// keys may name edges it lacks: a part of the parent's model, an edited
// document), merged with tol; null when it holds none, so that such a
// parameter builds nothing rather than every loop. Without keys, every edge
// of the curves. The result (owned by the caller) has its point topology.
MergeNurbs* MergeFootprint(Nurbs& source, const CacheParam* param, double tol);
