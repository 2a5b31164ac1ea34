#pragma once
// The geometry kernel's one random sequence: random points on faces and the
// analysis display's sample points draw from it. A 64-bit linear
// congruential state, process-wide and unlocked; relaxed atomic loads and
// stores keep one thread's sequence exact and make concurrent draws
// harmless (they may repeat a value).
#include <atomic>
#include <cstdint>

class GeomRandomState {
 public:
  static constexpr std::uint64_t kSeed = 0x9E3779B97F4A7C15ull;
  static constexpr std::uint64_t kMul = 6364136223846793005ull;
  static constexpr std::uint64_t kAdd = 1442695040888963407ull;

  // Steps the state and answers its high 32 bits as a fraction in [0, 1).
  static double Draw() { return static_cast<double>(DrawBits()) * (1.0 / 4294967296.0); }
  // Steps the state and answers its high 32 bits.
  static std::uint32_t DrawBits() {
    const std::uint64_t s = Step(state.load(std::memory_order_relaxed));
    state.store(s, std::memory_order_relaxed);
    return static_cast<std::uint32_t>(s >> 32);
  }
  // Back to the first value of the sequence.
  static void Reset() { state.store(kSeed, std::memory_order_relaxed); }
  // The state as it stands (the quad picks its half by bit 32 of it).
  static std::uint64_t Peek() { return state.load(std::memory_order_relaxed); }
  static constexpr std::uint64_t Step(std::uint64_t s) { return s * kMul + kAdd; }

 private:
  static inline std::atomic<std::uint64_t> state{kSeed};
};
