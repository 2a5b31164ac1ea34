#pragma once
// A weak link to a document: resolves to null once the document is closed.
#include "cinema/HostTypes.h"

namespace cinema {

class DocumentLink {
 public:
  virtual void Set(Document* document) = 0;
  virtual Document* Get() const = 0;

 protected:
  ~DocumentLink() = default;
};

DocumentLink* AllocDocumentLink();
void FreeDocumentLink(DocumentLink*& link);

}  // namespace cinema
