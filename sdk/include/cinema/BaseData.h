#pragma once
// Root of every plug-in class the host calls. Plug-in objects live in host
// heap memory: the plug-in zero-fills and constructs them in place (HostNew),
// the host runs the virtual destructor and frees the memory.
#include <new>

#include "maxon/HostHeap.h"

namespace cinema {

class BaseData {
 public:
  BaseData() = default;
  BaseData(const BaseData&) = delete;
  BaseData& operator=(const BaseData&) = delete;
  virtual ~BaseData();
};

// A plug-in object of class T in zero-filled host heap memory; null when the
// host gives no memory.
template <class T>
T* HostNew() {
  void* memory = maxon::HostAllocClear(static_cast<std::int64_t>(sizeof(T)));
  return memory ? new (memory) T() : nullptr;
}

}  // namespace cinema
