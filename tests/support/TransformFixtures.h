#pragma once
// Shared pieces of the transform result tests: selection cells filled from
// a list, and a vector compared coordinate by coordinate within a tolerance.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Vec3.h"
#include "cell/Cell.h"

namespace xformfix {

// A new selection cell of class C (a DArCell kind) holding the records.
template <class C, class R>
std::unique_ptr<Cell> ListCell(std::vector<R> records) {
  auto c = std::make_unique<C>();
  for (const R& r : records) c->array.Add(r);
  return c;
}

inline void ExpectNear(const Vec3<double>& got, const Vec3<double>& want, double tol = 1e-12,
                       const char* what = "") {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

}  // namespace xformfix
