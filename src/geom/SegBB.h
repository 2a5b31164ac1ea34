#pragma once
// A segment's tree of parameter ranges with their bounding volumes; built on
// first use and released by every change of the segment's geometry.
template <class T>
class SegBB {
 public:
  SegBB() = default;
  SegBB(const SegBB&) = delete;
  SegBB& operator=(const SegBB&) = delete;
  virtual ~SegBB() = default;
};
