#pragma once
// The workplane axes of an object at its frame's origin, pixels long at the
// viewport's pixel size: all three axes for view index 6 or 7, the two that
// lie in the view plane for the axis views 0 to 5, signed as the view shows
// them. Colour -1 draws X, Y and Z in 7, 3 and 11 (red, green, light blue);
// any other value draws every axis in that colour. Another view index draws
// nothing.
template <class T>
class CSys;
template <class T>
class Vpt;

void DrawBoxEdges(Vpt<double>& vpt, const CSys<double>& frame, int viewIndex, int colour,
                  int pixels);
