#pragma once
// Axis-aligned box; valid == 0 means empty and the corners mean nothing.
#include <cstdint>

#include "base/Vec3.h"

template <class T>
class DynamicArray;
template <class T>
class Points;

template <class T>
class Box3 {
 public:
  Box3() = default;
  Box3(const Box3&) = default;
  Box3& operator=(const Box3&) = default;
  virtual ~Box3() = default;

  void SetPoint(const Vec3<T>& p);
  // min = max = p0, then widened by p1, p2, p3 in turn.
  void SetFrom4(const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2, const Vec3<T>& p3);
  // Bounds of a point set: the first point starts a valid box, every further
  // point widens it.
  void Add(const Vec3<T>& p);
  // The box spanned by a and b (componentwise minimum and maximum), valid.
  void SetFromTwoPoints(const Vec3<T>& a, const Vec3<T>& b);
  // Bounds of the listed model points (unweighted positions); indices the
  // table does not hold are passed over, and a list without a usable index
  // leaves the box invalid.
  void SetFromIndexedPoints(const Points<T>& table, const DynamicArray<std::int32_t>& indices);
  void Invalidate() { valid = 0; }
  bool IsValid() const { return valid != 0; }

  Vec3<T> min{0, 0, 0};
  Vec3<T> max{0, 0, 0};
  std::uint8_t valid = 0;
};

extern template class Box3<double>;
