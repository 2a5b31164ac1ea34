#pragma once
// The boolean that splits without removing area: mode 0 (intersect) splits
// both sides where they cross and keeps every piece, with B's elements that
// nothing reached; mode 1 (cut) splits only A, and nothing of B is added.
#include "ops/BoolNurbs.h"

class IntCutNurbs : public BoolNurbs {
 public:
  using BoolNurbs::BoolNurbs;

  void Rebuild() override { Cut(); }
  void Cut();
};
