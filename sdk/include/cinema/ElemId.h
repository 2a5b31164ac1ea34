#pragma once
// A parameter id with up to three levels; the first level is the parameter.
#include <cstdint>

namespace cinema {

struct ElemId {
  static constexpr std::int32_t kMaxDepth = 3;

  std::int32_t levels[kMaxDepth] = {0, 0, 0};
  std::int32_t depth = 0;

  ElemId() = default;
  explicit ElemId(std::int32_t first) : levels{first, 0, 0}, depth(1) {}
  ElemId(std::int32_t first, std::int32_t second) : levels{first, second, 0}, depth(2) {}

  std::int32_t First() const { return depth > 0 ? levels[0] : 0; }
};

}  // namespace cinema
