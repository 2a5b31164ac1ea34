#pragma once
// A host selection of point, edge or polygon indices. The host checks every
// index against the current count of its object.
#include <cstdint>

namespace cinema {

class HostSelection {
 public:
  // Number of selected indices.
  virtual std::int32_t GetCount() const = 0;
  // Runs of consecutive selected indices, ascending.
  virtual std::int32_t GetRangeCount() const = 0;
  // False outside 0 .. range count - 1.
  virtual bool GetRange(std::int32_t range, std::int32_t* first, std::int32_t* last) const = 0;
  virtual bool IsSelected(std::int32_t index) const = 0;
  virtual void DeselectAll() = 0;
  // False, with nothing changed, for an index outside the current count.
  virtual bool Select(std::int32_t index) = 0;

 protected:
  ~HostSelection() = default;
};

}  // namespace cinema
