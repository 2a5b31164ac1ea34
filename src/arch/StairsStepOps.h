#pragma once
// The geometric operations of the step undersides and faces: the frame of
// a sloped plane, the projection of a curve onto a frame's plane along a
// direction, and the turning of a surface toward a direction.
#include "base/Container.h"
#include "base/Vec3.h"
#include "element/BaseCurve.h"
#include "element/Surface.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"

class Element;
class Nurbs;
class NurbsCurve;

// x along d, y = x cross up, z = y cross x, each made unit (a zero vector
// stays zero); the origin as given. The plane through origin that holds d
// and is level across it.
CSys<double> MakeSlopeFrame(const Vec3<double>& origin, const Vec3<double>& d,
                            const Vec3<double>& up);

// Every control point moves along u onto the x-y plane of frame; points
// where u runs (within 1e-10) parallel to the plane stay. Bounds renewed.
void ProjectCurveAlong(BaseCurve& curve, const CSys<double>& frame, const Vec3<double>& u);

// True when the surface's normal makes at most a right angle with d;
// otherwise the surface is reversed and the answer is whether it then
// does. False without a normal.
bool OrientSurfaceToward(Surface& surface, const Vec3<double>& d);

// The faces of a flat face extruded by the signed depth along its normal
// (the base kept, reversed for a positive depth), as surfaces of model in a
// new container; the face stays the caller's. (StairsStepFaces.cpp)
Container<Element>* ExtrudeFace(Nurbs* model, NewPntCnt& counter, const Element& face,
                                double depth);
// A face of the closed curve (taken over) turned toward dir, its points
// numbered from the counter, extruded by depth; the face is let go.
Container<Element>* ExtrudeClosedCurve(Nurbs* model, NewPntCnt& counter, const Vec3<double>& dir,
                                       NurbsCurve* curve, double depth);
