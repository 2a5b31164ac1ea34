#pragma once
// Drawing helpers that curves and surfaces share for their analysis
// display, beside the segment's own Tessellate and Draw. Colours are the
// viewport's colour indices ("style").
#include "geom/CSys.h"
#include "geom/Seg3.h"
#include "geom/SegDerivs.h"
#include "geom/Vpt.h"

// Where a label beside a point with a direction goes: in an axis view, the
// point on the view plane moved pixels across the projected direction; in
// other views the point itself.
template <class T>
void ProjectToViewPlane(const Vpt<T>& vpt, Vec3<T>& out, const PntVec<T>& at, int pixels);

// A cross of three axis lines at the segment's point at t, half-length size
// pixels; nothing for a segment of fewer than three control points.
template <class T>
void DrawPointCross(const Seg3<T>& seg, Vpt<T>& vpt, int size, int style, const CSys<T>* frame,
                    T t);

// "text", then "count x " when count > 1, then |value| with the viewport's
// value digits, drawn at the position's screen point.
template <class T>
void DrawCountLabel(Vpt<T>& vpt, const Vec3<T>& pos, const char* text, int count, int style,
                    T value);

extern template void ProjectToViewPlane(const Vpt<double>&, Vec3<double>&, const PntVec<double>&,
                                        int);
extern template void DrawPointCross(const Seg3<double>&, Vpt<double>&, int, int,
                                    const CSys<double>*, double);
extern template void DrawCountLabel(Vpt<double>&, const Vec3<double>&, const char*, int, int,
                                    double);
