#pragma once
// A weak link to an object by its stable id. It resolves within a document
// through a type filter, and gives null while the object is out of that
// document, after it is freed and once the document is closed.
#include <cstdint>

#include "cinema/HostTypes.h"

namespace cinema {

class HostLink {
 public:
  virtual void Set(HostObject* object) = 0;
  // Null unless the object lives in document and is an instance of type.
  virtual HostObject* Resolve(Document* document, std::int32_t type) const = 0;
  // True when the linked object lives in a generator's cache.
  virtual bool IsCacheLink() const = 0;

 protected:
  ~HostLink() = default;
};

HostLink* AllocHostLink();
void FreeHostLink(HostLink*& link);

}  // namespace cinema
