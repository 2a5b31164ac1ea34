#pragma once
// The flat face a closed or open polyline bounds.
class NewPntCnt;
class Nurbs;
class NurbsCurve;
class PolygonIsland;

// A new PolygonIsland of model, owned by the caller, on the first point of
// every segment and, for an open curve, the last point of the last; the
// points numbered from the counter. Null when the curve has no segment or
// any segment is not a two-point line.
PolygonIsland* MakeFaceFromPolyline(Nurbs* model, NewPntCnt& counter, const NurbsCurve& curve);
