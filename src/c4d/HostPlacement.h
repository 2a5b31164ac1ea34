#pragma once
// The one way a plug-in object comes to be: the host owns and frees plug-in
// objects, so their memory is the host's, zero-filled before the object is
// built in place (fields the constructor leaves alone read as zero). Every
// allocation function and every object handed to a registration uses it.
#include <cstdint>
#include <new>
#include <utility>

#include "maxon/HostHeap.h"

namespace cinema {

// A T built from args in cleared host memory; null when the host refuses the
// memory, and then nothing is constructed.
template <class T, class... Args>
T* PlaceInHost(Args&&... args) {
  void* memory = maxon::HostAllocClear(static_cast<std::int64_t>(sizeof(T)));
  return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

}  // namespace cinema
