#pragma once
// A host polygon object (type kTypePolygon): points, polygons and n-gons.
// The translation map is derived from the n-gons on every request, so it is
// never stale.
#include <cstdint>

#include "cinema/HostGeometry.h"
#include "cinema/PointHostObject.h"

namespace cinema {

class NgonStore;

class PolygonHostObject : public virtual PointHostObject {
 public:
  virtual std::int32_t GetPolygonCount() const = 0;
  virtual const HostPolygon* GetPolygonsR() const = 0;
  // Write access counts as a change of the polygons.
  virtual HostPolygon* GetPolygonsW() = 0;
  // New counts; kept points and polygons keep their values, new ones are
  // zero. The n-gon count may only shrink. False, with nothing changed, for
  // negative counts or a failure.
  virtual bool Resize(std::int32_t points, std::int32_t polygons, std::int32_t ngons) = 0;

  virtual std::int32_t GetNgonCount() const = 0;
  // The edge codes of n-gon i (bit kEdgeOutlineEnd ends each outline); null
  // outside 0 .. count - 1.
  virtual const std::int32_t* GetNgonEdges(std::int32_t ngon, std::int32_t* count) const = 0;
  virtual maxon::HVec3 GetNgonNormal(std::int32_t ngon) const = 0;
  virtual NgonStore* GetNgonStore() = 0;
  // Per polygon: its index in the list of n-gons followed by the polygons
  // outside any n-gon. A host-heap array of the polygon count (free it with
  // FreeTranslationMap); null when empty or on failure.
  virtual std::int32_t* GetPolygonTranslationMap(std::int32_t* ngonCount) const = 0;

  virtual HostSelection* GetEdgeSelection() = 0;
  virtual HostSelection* GetPolygonSelection() = 0;
  // The call that follows a change of the edge selection.
  virtual void EdgeSelectionChanged() = 0;

 protected:
  ~PolygonHostObject() = default;
};

void FreeTranslationMap(std::int32_t*& map);

}  // namespace cinema
