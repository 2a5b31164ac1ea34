#pragma once
// Plug-in data of a host object.
#include <cstdint>

#include "cinema/NodeData.h"
#include "maxon/HVec3.h"

namespace cinema {

class ObjectData : public NodeData {
 public:
  // Leaves centre and half size as given.
  virtual void GetDimension(HostObject* object, maxon::HVec3* centre, maxon::HVec3* halfSize);
  // Pass kDrawPassObject answers kDrawSkip, the other passes kDrawDone.
  virtual std::int32_t Draw(HostObject* object, std::int32_t pass, View* view, DrawInfo* info);
  // A returned object belongs to the host.
  virtual HostObject* GetVirtualObjects(HostObject* object, HierarchyHelp* help);
  virtual HostObject* GetContour(HostObject* object, Document* document, double detail,
                                 HostThread* thread);
};

}  // namespace cinema
