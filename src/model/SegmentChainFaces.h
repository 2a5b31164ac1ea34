#pragma once
// Flat faces closed from a loose list of segments that share their end
// points exactly (the caps over wall tops and bottoms).
#include "base/Container.h"
#include "base/Vec3.h"
#include "geom/Seg3.h"

class Nurbs;

// Consumes segs. Each chain starts from the last remaining segment and
// takes, scanning from the start again after each take, a segment whose
// first point is the chain's end (as it is) or whose last point is (then
// reversed). A chain of more than two segments that ends where it starts
// becomes a flat face, given the model's element count as id and turned to
// face dir, appended to model's elements; a face that cannot be turned is
// dropped. Points are the same when kind, index and UV range are equal.
void NewFacesFromSegmentChains(Nurbs& model, Container<Seg3<double>>& segs,
                               const Vec3<double>& dir);
