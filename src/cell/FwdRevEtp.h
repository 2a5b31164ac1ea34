#pragma once
// An edge reference with a direction, with which a loop walk names the edge
// it takes and whether it takes it reversed.
#include <cstdint>

#include "cell/EdgTopo.h"

struct FwdRevEtp {
  FwdRevEtp() = default;
  FwdRevEtp(const EdgTopo& e, std::int32_t dir) : edge(e), direction(dir) {}
  FwdRevEtp(const FwdRevEtp&) = default;
  FwdRevEtp& operator=(const FwdRevEtp&) = default;
  virtual ~FwdRevEtp() = default;

  // 0 and -1 take the edge as it runs; any other value reverses it.
  bool Reversed() const { return direction != 0 && direction != -1; }

  EdgTopo edge{-1, 0, 0};
  std::int32_t direction = 0;
};
