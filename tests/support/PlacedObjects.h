#pragma once
// The host frees plug-in objects it owns; a test frees what it placed in
// host memory itself.
#include "maxon/HostHeap.h"

template <class T>
void FreePlaced(T* object) {
  if (object == nullptr) return;
  object->~T();
  maxon::HostFree(object);
}
