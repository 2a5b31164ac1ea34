#pragma once
// The approximate surface/surface intersection: IntersectSurfacesApprox and
// the CutSurface members that link its new points (declared with the record
// in SurCurveCut.h).
#include "base/SMBuff.h"
#include "surface/SurCurveCut.h"

// This thread's scratch buffer of type X named by Tag, emptied: one buffer
// per tag, so that the lists of one operation never share storage.
template <class Tag, class X>
SSlave<SMBuff<X>> TakeScratch() {
  static thread_local ThreadLocal<SMBuff<X>> buffer;
  return buffer->Take();
}
