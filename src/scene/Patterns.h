#pragma once
// Recognition of the active object's curves that fit the bar's creation
// tool, for the focus's hover preview.
#include "base/Container.h"
#include "base/SSlave.h"
#include "element/Wrap.h"
#include "scene/BasePattern.h"

class BScene;

// Fills patterns with the shapes recognised in the scene's active object to
// the tolerance; the wrap they were built from.
WrapLink BuildPatterns(Container<BasePattern<double>>& patterns, BScene& scene, double tolerance);
// Points current at the pattern under the cursor, restyling every pattern.
void PickPattern(SSlave<BasePattern<double>>& current, Container<BasePattern<double>>& patterns,
                 BScene& scene);
