/*
 * Lets each geometry request through to the base only after PrepareRequest accepts it, with true
 * for surfaces and false for curves, so an object answers just one of the two.
 */
#include "c4d/ParamNurbsData.h"

namespace cinema {

HostObject* ParamNurbsData::GetVirtualObjects(HostObject* object, HierarchyHelp* help) {
  return PrepareRequest(object, true) ? NurbsData::GetVirtualObjects(object, help) : nullptr;
}

HostObject* ParamNurbsData::GetContour(HostObject* object, Document* document, double detail,
                                       HostThread* thread) {
  return PrepareRequest(object, false) ? NurbsData::GetContour(object, document, detail, thread)
                                       : nullptr;
}

}  // namespace cinema
