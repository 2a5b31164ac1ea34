#pragma once
// A parameter or description element id with up to three levels; the first
// level is the parameter.
#include <cstdint>

namespace cinema {

// One level: the id, its description data type and its creator (0 when
// unknown or not given).
struct ElemLevel {
  std::int32_t id = 0;
  std::int32_t dataType = 0;
  std::int32_t creator = 0;
};

struct ElemId {
  static constexpr std::int32_t kMaxDepth = 3;

  ElemLevel levels[kMaxDepth] = {};
  std::int32_t depth = 0;

  ElemId() = default;
  explicit ElemId(std::int32_t first) : depth(1) { levels[0].id = first; }
  ElemId(std::int32_t first, std::int32_t second) : depth(2) {
    levels[0].id = first;
    levels[1].id = second;
  }
  explicit ElemId(const ElemLevel& level) : depth(1) { levels[0] = level; }

  std::int32_t First() const { return depth > 0 ? levels[0].id : 0; }

  // True when this id leads whole: every level of this id matches whole's
  // level at the same depth, where a data type of 0 matches any type.
  bool IsPartOf(const ElemId& whole) const {
    if (depth < 1 || depth > kMaxDepth || depth > whole.depth) return false;
    for (std::int32_t i = 0; i < depth; ++i) {
      const ElemLevel& a = levels[i];
      const ElemLevel& b = whole.levels[i];
      if (a.id != b.id) return false;
      if (a.dataType != 0 && b.dataType != 0 && a.dataType != b.dataType) return false;
    }
    return true;
  }
};

}  // namespace cinema
