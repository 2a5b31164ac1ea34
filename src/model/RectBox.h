#pragma once
// The box a drawn rectangle spans between two depths.
#include "base/Container.h"

class Element;
class NewPntCnt;
class Nurbs;

// A new container of Quads of model, owned by the caller, in the drawing
// frame's local coordinates: eight points P0..P7 numbered from the counter,
// (-w/2, -h/2), (w/2, -h/2), (w/2, h/2), (-w/2, h/2) at z low, then the
// same at z high. For high > low the six faces of the closed box
// (P0 P1 P2 P3), (P4 P7 P6 P5), (P0 P4 P5 P1), (P1 P5 P6 P2), (P2 P6 P7 P3),
// (P3 P7 P4 P0); otherwise the one face (P0 P3 P2 P1) on its four points.
// Empty, no number taken, when a side is not above 0.
Container<Element>* MakeRectBox(double width, double height, double low, double high,
                                Nurbs* model, NewPntCnt& counter);
