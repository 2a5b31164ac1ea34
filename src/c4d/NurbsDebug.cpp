#include "c4d/NurbsDebug.h"

namespace cinema {

void DrawNurbsDebug(const NurbsDebugCtx&) {}

}  // namespace cinema
