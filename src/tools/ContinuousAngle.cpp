#include "tools/ContinuousAngle.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "tools/PlanarAngle.h"

namespace {
// Half turns counted exactly in a double and held by an int64.
constexpr double kMaxHalfTurns = 9007199254740992.0;
}  // namespace

double ContinuousAngle(double previous, const CSys<double>& frame, const Vec3<double>& p) {
  constexpr double pi = std::numbers::pi;
  const double a = PlanarAngle(frame, p);
  double r = a > pi ? a - 2 * pi : a;
  if (r > -kAngleSnapSlack && r < kAngleSnapSlack) r = 0;
  if (r > pi - kAngleSnapSlack && r < pi + kAngleSnapSlack) r = pi;
  // Completed half turns of the previous angle, toward zero. A previous
  // angle beyond what an int64 counts (or not finite) starts afresh.
  const double turns = std::trunc(previous / pi);
  if (!(std::fabs(turns) < kMaxHalfTurns)) return ContinuousAngle(0, frame, p);
  const auto k = static_cast<std::int64_t>(turns);
  const bool kEven = k % 2 == 0;
  const bool positiveSide =
      k >= 1 || (k == 0 && previous > 0) || (k == 0 && previous == 0 && r > 0);
  std::int64_t j = k;
  if (positiveSide) {
    if (r < 0) {
      if (r < -pi / 2 && kEven) j = k + 1;
      if (r > -pi / 2 && j % 2 == 0) j -= 1;
      return r + pi + static_cast<double>(j) * pi;
    }
    if (r > pi / 2 && !kEven)
      j = k - 1;
    else if (r < pi / 2 && !kEven)
      j = k + 1;
    return static_cast<double>(j) * pi + r;
  }
  if (r > 0) {
    if (r > pi / 2 && kEven)
      j = k - 1;
    else if (r < pi / 2 && kEven)
      j = k + 1;
    return static_cast<double>(j - 1) * pi + r;
  }
  if (r < -pi / 2 && !kEven)
    j = k + 1;
  else if (r > -pi / 2 && !kEven)
    j = k - 1;
  return static_cast<double>(j) * pi + r;
}
