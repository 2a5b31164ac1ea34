#pragma once
// A host-made list of objects (selections). Made and freed through the host.
#include <cstdint>

#include "cinema/HostTypes.h"

namespace cinema {

class HostObjectArray {
 public:
  virtual std::int32_t GetCount() const = 0;
  // Null outside 0 .. count - 1.
  virtual HostObject* GetAt(std::int32_t index) const = 0;
  // -1 when absent.
  virtual std::int32_t IndexOf(const HostObject* object) const = 0;
  // Same objects in the same order.
  virtual bool IsEqual(const HostObjectArray* other) const = 0;

 protected:
  ~HostObjectArray() = default;
};

HostObjectArray* AllocObjectArray();
void FreeObjectArray(HostObjectArray*& array);

}  // namespace cinema
