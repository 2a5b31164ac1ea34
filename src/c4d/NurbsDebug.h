#pragma once
// The developer displays of an object's model: segment flag labels,
// curvature combs, surface derivatives and the timed kernel tests, as the
// option block "DebugOpt" of the objects' settings asks.
#include "geom/CSys.h"

class DebugNurbsOpt;
class Nurbs;
template <class T>
class Vpt;

namespace cinema {

// What every debug display draws with: the draw's viewport, the object's
// output model, the debug settings and the frame from model to world.
struct NurbsDebugCtx {
  Vpt<double>& viewport;
  const Nurbs& model;
  const DebugNurbsOpt& options;
  CSys<double> frame;
};

// The entry point of the object draw. Draws nothing yet.
void DrawNurbsDebug(const NurbsDebugCtx& ctx);

}  // namespace cinema
