#pragma once
// The patch tree of a freeform surface: built on first use by the surface
// queries and dropped whenever the surface's grid or knots change. The
// surface holds it through a single-owner pointer that stays empty until
// the queries build one.
class SurTree {
 public:
  SurTree() = default;
  SurTree(const SurTree&) = delete;
  SurTree& operator=(const SurTree&) = delete;
  virtual ~SurTree() = default;
};
