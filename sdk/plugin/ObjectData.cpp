// The host's default answers for object data.
#include "cinema/ObjectData.h"

#include "cinema/HostIds.h"

namespace cinema {

// Writes neither vector, so the caller keeps the values it put there.
void ObjectData::GetDimension(HostObject*, maxon::HVec3*, maxon::HVec3*) {}

// Draws nothing in any pass: the object pass answers kDrawSkip, every other pass kDrawDone.
std::int32_t ObjectData::Draw(HostObject*, std::int32_t pass, View*, DrawInfo*) {
  return pass == kDrawPassObject ? kDrawSkip : kDrawDone;
}

HostObject* ObjectData::GetVirtualObjects(HostObject*, HierarchyHelp*) {
  return nullptr;
}

HostObject* ObjectData::GetContour(HostObject*, Document*, double, HostThread*) {
  return nullptr;
}

}  // namespace cinema
