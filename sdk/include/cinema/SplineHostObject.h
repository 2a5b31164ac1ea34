#pragma once
// A host spline object (type kTypeSpline; the host's line objects have the
// same data): points, segments and tangents. Interpolation and closed flag
// are the parameters kParamSplineInterpolation and kParamSplineClosed.
#include <cstdint>

#include "cinema/HostGeometry.h"
#include "cinema/PointHostObject.h"

namespace cinema {

class SplineHostObject : public virtual PointHostObject {
 public:
  virtual std::int32_t GetSegmentCount() const = 0;
  virtual const HostSegment* GetSegmentsR() const = 0;
  virtual HostSegment* GetSegmentsW() = 0;
  // One per point; null without points.
  virtual const HostTangent* GetTangentsR() const = 0;
  virtual HostTangent* GetTangentsW() = 0;
  // New point and segment counts; false, with nothing changed, for negative
  // counts or a failure.
  virtual bool Resize(std::int32_t points, std::int32_t segments) = 0;
  // The call that follows a new spline's data.
  virtual void InitRecord(const SplineInitRecord& record) = 0;

 protected:
  ~SplineHostObject() = default;
};

}  // namespace cinema
