#pragma once
// The bounding rectangle of a box's eight corners in the plane coordinates of
// a viewport's view plane (X·(p − origin), Y·(p − origin)): world units on
// the plane, not pixels. The region tests compare it with the rectangle a
// selection drag swept.
template <class T>
class Box2;
template <class T>
class Box3;
template <class T>
class CSys;
template <class T>
class Vpt;

// out becomes valid whether box is or not (its min and max are used).
void ProjectBoxToScreen(Box2<double>& out, const Vpt<double>& vpt, const Box3<double>& box);
// The same on the view plane f, read once for many boxes.
void ProjectBoxToScreen(Box2<double>& out, const CSys<double>& f, const Box3<double>& box);
