#pragma once
// A material of a document (type kTypeMaterial).
#include <cstdint>

#include "cinema/HostTypes.h"
#include "maxon/HString.h"

namespace cinema {

class HostMaterial {
 public:
  virtual std::int32_t GetType() const = 0;
  virtual maxon::HString GetName() const = 0;
  virtual void SetName(const maxon::HString& name) = 0;
  // Null while it is in no document.
  virtual Document* GetDocument() const = 0;
  virtual HostMaterial* GetNext() const = 0;

 protected:
  ~HostMaterial() = default;
};

// A new material outside any document; null for an unknown type or a failure.
HostMaterial* AllocMaterial(std::int32_t type);
// Frees a material that is in no document; null is fine.
void FreeMaterial(HostMaterial*& material);

}  // namespace cinema
