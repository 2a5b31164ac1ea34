/*
 * Lends out scratch arrays from one buffer per element type and thread; the template body is
 * visible only here, so a further type needs its own instantiation below.
 */
#include "element/TopoScratch.h"

#include "base/ThreadLocal.h"

template <class T>
ScratchHold<T> TakeScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<T>>> buffer;
  return buffer->Take();
}

template ScratchHold<PntTopo> TakeScratch<PntTopo>();
template ScratchHold<EdgTopo> TakeScratch<EdgTopo>();
template ScratchHold<IdEtp> TakeScratch<IdEtp>();
template ScratchHold<std::int32_t> TakeScratch<std::int32_t>();
template ScratchHold<std::uint8_t> TakeScratch<std::uint8_t>();
