#pragma once
// The points of a polygon or spline object (and of the host's line objects).
#include <cstdint>

#include "cinema/HostObject.h"
#include "maxon/HVec3.h"

namespace cinema {

class HostSelection;

class PointHostObject : public virtual HostObject {
 public:
  virtual std::int32_t GetPointCount() const = 0;
  // Null when the object has no points.
  virtual const maxon::HVec3* GetPointsR() const = 0;
  // Write access counts as a change of the object's data (dirty flag 4).
  virtual maxon::HVec3* GetPointsW() = 0;
  // False, with nothing written, for an index outside the point count.
  virtual bool SetPoint(std::int32_t index, const maxon::HVec3& position) = 0;
  virtual HostSelection* GetPointSelection() = 0;

 protected:
  ~PointHostObject() = default;
};

}  // namespace cinema
