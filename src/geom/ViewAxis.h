#pragma once
// View indices 0 to 5 select an axis view; the table gives the two coordinate
// axes (0 x, 1 y, 2 z) that span its plane. Any other view index means space.
inline constexpr int ViewAxisPair[6][2] = {{1, 2}, {0, 2}, {0, 1}, {1, 2}, {0, 2}, {0, 1}};

inline bool IsAxisView(int view) {
  return view >= 0 && view <= 5;
}

// Per axis view 0 to 5, the plane coordinates (u, v) of a world offset: u is
// the world component ViewUAxis (0 x, 1 y, 2 z) times ViewUSign, v likewise.
// Right (z, y), top (x, z), back (-x, y), left (-z, y), bottom (x, -z),
// front (x, y).
inline constexpr int ViewUAxis[6] = {2, 0, 0, 2, 0, 0};
inline constexpr double ViewUSign[6] = {1, 1, -1, -1, 1, 1};
inline constexpr int ViewVAxis[6] = {1, 2, 1, 1, 2, 1};
inline constexpr double ViewVSign[6] = {1, 1, 1, 1, -1, 1};
