#pragma once
// Parameters along two lines (origin + u · direction) of their closest
// points, in 2D or 3D; false, u untouched, for parallel lines.

template <class R, class T>
bool RayMeetParams(const R& a, const R& b, T u[2]) {
  const auto& d0 = a.direction;
  const auto& d1 = b.direction;
  const T aa = Length2(d0), bb = Dot(d0, d1), cc = Length2(d1);
  const T det = aa * cc - bb * bb;
  if (det == 0) return false;
  const auto w = a.origin - b.origin;
  u[0] = (bb * Dot(w, d1) - cc * Dot(w, d0)) / det;
  u[1] = (Dot(w, d1) * aa - Dot(w, d0) * bb) / det;
  return true;
}
