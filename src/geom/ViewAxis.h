#pragma once
// View indices 0 to 5 select an axis view; the table gives the two coordinate
// axes (0 x, 1 y, 2 z) that span its plane. Any other view index means space.
inline constexpr int ViewAxisPair[6][2] = {{1, 2}, {0, 2}, {0, 1}, {1, 2}, {0, 2}, {0, 1}};

inline bool IsAxisView(int view) {
  return view >= 0 && view <= 5;
}
