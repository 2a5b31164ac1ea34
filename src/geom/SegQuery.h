#pragma once
// Small queries on one 3D segment for the analysis display, the builders
// and the inflexion search: foot points under a strategy, curvature with its
// rate, and how far the tangent has turned from a reference parameter.
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/Approx.h"
#include "geom/CurFootPnt.h"
#include "geom/IterDebugCtx.h"

template <class T>
class Seg3;

// The foot points of seg under the strategy, appended to out (see
// SegFootWalk): a straight segment goes to TestPiece without a tree; the
// nearest-point query keeps only the first point found. With a watching
// debug context each searched range's sphere is drawn as a screen circle.
template <class T>
void SegFootPoints(VecApprox<T, Vec3<T>>& strategy, DynamicArray<CurFootPnt<T, Vec3<T>>>& out,
                   const Seg3<T>& seg, const IterDebugCtx* debug = nullptr);

// Curvature at t into out[0] and, for order above 0, its derivative in t
// into out[1]; order below 0 writes nothing. Zero curvature and rate where
// the first two derivatives are parallel. False, nothing written, for a
// segment of two control points.
template <class T>
bool SegCurvatureAndRate(const Seg3<T>& seg, T out[2], int order, T t);

// The unit tangent with which seg leaves t0: D1, else D2, else D3 at t0,
// normalised; zero when all three vanish.
template <class T>
Vec3<T> SegLimitTangent(const Seg3<T>& seg, T t0);

// c(t1) = the cosine between the tangents at t0 (SegLimitTangent) and at
// t1 into out[0]; for order 1 and more c' into out[1], for order 2 and more
// c'' into out[2]. Order below 0 writes nothing. Where the first derivative
// at t1 vanishes the outputs of the order are 0. Always true.
template <class T>
bool SegTangentCosAt(const Seg3<T>& seg, T out[3], int order, T t0, T t1);

// The same; false where the first derivative at t1 vanishes (order 0: the
// tangent there), true otherwise and for order below 0.
template <class T>
bool SegTangentCos(const Seg3<T>& seg, T out[3], int order, T t0, T t1);

extern template void SegFootPoints(VecApprox<double, Vec3<double>>&,
                                   DynamicArray<CurFootPnt<double, Vec3<double>>>&,
                                   const Seg3<double>&, const IterDebugCtx*);
extern template bool SegCurvatureAndRate(const Seg3<double>&, double[2], int, double);
extern template Vec3<double> SegLimitTangent(const Seg3<double>&, double);
extern template bool SegTangentCosAt(const Seg3<double>&, double[3], int, double, double);
extern template bool SegTangentCos(const Seg3<double>&, double[3], int, double, double);
