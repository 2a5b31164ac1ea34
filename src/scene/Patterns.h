#pragma once
// Recognition of the active object's curves that have the shape of the
// creation tool on the bar, and the choice of the one under the cursor.
#include <cstdint>

#include "base/Container.h"
#include "element/Wrap.h"
#include "scene/BasePattern.h"

class BScene;
template <class T>
class Vpt;

// The focus recognises with the single-precision value of 1e-5 (model units
// for plane distances and arc fits, radians for tangent joints): what a
// float round trip of 1e-5 keeps.
inline constexpr double kPatternTolerance = 9.999999747378752e-6;

// Empties patterns, then, for a live active wrap of a plain NURBS object and
// a bar class that is exactly the line, rectangle, circle or arc creation
// tool, appends a pattern for each curve of the wrap's world model that has
// that shape and lies in the focus's working plane. Answers the active
// wrap's link whether or not anything was found.
WrapLink BuildPatterns(Container<BasePattern<double>>& patterns, BScene& scene, double tolerance);

// Empties current and sets every pattern to the preview style; patterns of
// a model that is no longer the live active wrap's world model are deleted.
// Then current links the first pattern holding the element of the event's
// best snap pick (else of its first candidate) on that model, in the
// current style.
void PickPattern(SSlave<BasePattern<double>>& current, Container<BasePattern<double>>& patterns,
                 BScene& scene);

// The model BuildPatterns scans and PickPattern matches: the active wrap's
// world model, empty without a live one. An edit replaces that copy (the old link
// reads empty), so a caller that keeps this link beside its patterns sees
// when they must be built again, also when none were found.
NurbsLink PatternModel(BScene& scene);

// Every pattern's elements, in its style.
void DrawPatterns(const Container<BasePattern<double>>& patterns, Vpt<double>& vpt);

// The distance of p from the plane through origin with normal n, measured
// as the recognisers measure it: |n·(p - o)| / (n·n), 0 for n of no length.
double PlaneOffset(const Vec3<double>& p, const Vec3<double>& origin, const Vec3<double>& n);
