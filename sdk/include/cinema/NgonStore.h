#pragma once
// The host's builder of a polygon object's n-gons.
#include <cstdint>

#include "cinema/HostGeometry.h"

namespace cinema {

class NgonStore {
 public:
  // One n-gon of the polygons that the inner edge codes join; its outlines
  // are the other sides of those polygons, chained into closed loops. The
  // polygon and point data are the object's own (as write access gave them).
  // False, with nothing changed, for a bad edge code, a polygon already in an
  // n-gon, or sides that do not close into outlines.
  virtual bool BuildNgon(const std::int32_t* innerEdges, std::int32_t innerCount,
                         const std::int32_t* outerEdges, std::int32_t outerCount,
                         const HostPolygon* polygons, const maxon::HVec3* points) = 0;
  // The closing call after the last n-gon.
  virtual void Finish() = 0;
  virtual void SetFlags(std::int32_t flags) = 0;

 protected:
  ~NgonStore() = default;
};

}  // namespace cinema
