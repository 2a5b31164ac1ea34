#pragma once
// Routines on chains: ordered segment lists with a closed flag, as a curve
// or a boundary loop holds them. Joints are shared control points: the end
// of a segment and the start of the next name one model point.
//
// Per-point flag tables are indexed by model point; a reference whose index
// is negative or past the table counts as not flagged and is never written.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "geom/NewPntCnt.h"
#include "geom/Seg3.h"

// Gives one reference the counter's next number, as a point the current
// operation makes (kind 3); a counter that has run out leaves the kind.
template <class T>
void NumberRef(PRef<T>& ref, NewPntCnt& counter) {
  ref.index = counter.Take();
  if (ref.index >= 0) ref.kind = 3;
}

// Gives the free control points of a chain model point numbers from the
// counter, joints first linked so that each joint gets one number.
template <class T>
void NumberChainPoints(NewPntCnt& counter, Container<Seg3<T>>& segs, bool closed);

// Each segment's start copies the end of the one before (closed: the first
// copies the last's end too; a single periodic segment of degree above 1
// copies its wrapped points).
template <class T>
void RelinkChainEnds(Container<Seg3<T>>& segs, bool closed);

// Whether every joint names one point: kind, index and UV range equal. A
// single open segment and an empty chain are linked.
template <class T>
bool ChainIsLinked(const Container<Seg3<T>>& segs, bool closed);

// n pieces of equal arc length (a periodic segment is also opened at its
// start; a segment without length is cut at equal parameter steps),
// appended to out as Seg3::SplitAtParams does.
template <class T>
Interval SplitByLength(const Seg3<T>& seg, Container<Seg3<T>>& out, NewPntCnt& counter, int n,
                       int step);

// Runs of consecutive two-point segments that meet at an unselected joint
// (flag bit 0) within tol radians become single lines; other segments are
// cloned. Points that stay in use get flag bit 1. Degenerate results are
// dropped; in a closed chain a result that closes on itself is made
// periodic.
template <class T>
void MergeCollinearLines(Container<Seg3<T>>& out, DynamicArray<std::int32_t>& flags,
                         const Container<Seg3<T>>& segs, bool closed, T tol);

// Normal of the plane the chain lies in. A single periodic segment sums the
// corner normals of its distinct control points (length: the sum's length
// before normalising); otherwise the first corner that is not straight,
// between the chain's first point, a following point of the first segment
// and a point of the last, gives it (length 1). False when every corner is
// straight.
template <class T>
bool ChainPlaneNormal(Vec3<T>& out, T& length, const Container<Seg3<T>>& segs);
// The area (Newell) normal of a closed chain, from a few points along each
// curved segment (a line's start): its direction follows the chain's winding whatever its
// first corner is (reflex, straight or convex); its length is twice the
// enclosed area. False when the chain encloses no area or holds a null.
template <class T>
bool ChainAreaNormal(Vec3<T>& out, const Container<Seg3<T>>& segs);

extern template void NumberChainPoints(NewPntCnt&, Container<Seg3<double>>&, bool);
extern template void RelinkChainEnds(Container<Seg3<double>>&, bool);
extern template bool ChainIsLinked(const Container<Seg3<double>>&, bool);
extern template Interval SplitByLength(const Seg3<double>&, Container<Seg3<double>>&, NewPntCnt&,
                                       int, int);
extern template void MergeCollinearLines(Container<Seg3<double>>&, DynamicArray<std::int32_t>&,
                                         const Container<Seg3<double>>&, bool, double);
extern template bool ChainPlaneNormal(Vec3<double>&, double&, const Container<Seg3<double>>&);
extern template bool ChainAreaNormal(Vec3<double>&, const Container<Seg3<double>>&);
