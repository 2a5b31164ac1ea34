#pragma once
// The outline a stairs object reads from a drawn path: two rails along its
// sides and the two end caps, with the edge keys that carry the stairs'
// values.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "cell/EdgTopo.h"
#include "geom/CSys.h"

class Element;
class NewPntCnt;
class Nurbs;
class NurbsCurve;

// A new container of four curves of model, owned by the caller: the rails
// (elements 0 and 1, attribute 1003) offset from curve by side 0 (w, 0),
// 1 (0, -w) or 2 (w/2, -w/2) in the drawing frame's plane, then the start
// cap (rail 0's first point to rail 1's) and the end cap (their last
// points). Orientation 0 keys the caps (2, 0, 0, 0) and (3, 0, 0, 1);
// orientation 1 keys every rail segment instead. Keys are appended in that
// order and name the outline's positions in an empty model. Null, nothing
// keyed, for another side, or when an offset gives other than one curve or
// the rails differ in closure.
Container<Element>* BuildStairsOutline(Nurbs* model, NewPntCnt& counter,
                                       DynamicArray<IdEtp>& keys, const NurbsCurve& curve,
                                       std::int32_t side, std::int32_t orientation, double width,
                                       double tol, const CSys<double>& drawing);
