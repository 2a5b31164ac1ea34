#pragma once
// The process-wide source of element edge ids: each draw takes the current
// value and advances it, so no id is handed out twice while the plug-in
// stays loaded. Not synchronised: ids are drawn by one thread at a time.
#include <cstdint>

class EdgeIdCounter {
 public:
  // Wraps past the largest int32 instead of overflowing.
  static std::int32_t Next() {
    const std::int32_t id = value;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
    return id;
  }
  static std::int32_t Peek() { return value; }

 private:
  static inline std::int32_t value = 0;
};
