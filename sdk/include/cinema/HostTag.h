#pragma once
// A tag on a host object: polygon selection tags keep a polygon selection,
// texture tags a material link and their selection restriction (1006).
#include <cstdint>

#include "cinema/HostNode.h"
#include "maxon/HString.h"

namespace cinema {

class HostMaterial;
class HostSelection;

class HostTag : public HostNode {
 public:
  virtual std::int32_t GetType() const = 0;
  virtual maxon::HString GetName() const = 0;
  virtual void SetName(const maxon::HString& name) = 0;
  virtual HostTag* GetNext() const = 0;
  virtual HostObject* GetObject() const = 0;
  // The polygon selection of a selection tag; null for other tags.
  virtual HostSelection* GetSelection() = 0;
  // Texture tags: the linked material, resolved in the object's document.
  virtual bool SetMaterial(HostMaterial* material) = 0;
  virtual HostMaterial* GetMaterial() const = 0;

 protected:
  ~HostTag() = default;
};

}  // namespace cinema
