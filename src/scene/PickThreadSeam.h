#pragma once
// For tests only: what the picking threads would otherwise take from the
// machine. Set before a stage and reset after it, on the calling thread.
#include <cstdint>

struct PickThreadSeam {
  // Replaces the hardware thread count when 0 or more.
  std::int32_t hardwareThreads = -1;
  // Chunk k's thread fails to start when bit k is set (k < 64).
  std::uint64_t failStart = 0;
  // Told on the calling thread of every chunk RunPickChunks starts (not of
  // RunPickTasks' tasks), before it starts.
  void (*onChunk)(void* context, std::int32_t k, std::int32_t start, std::int32_t count) = nullptr;
  void* context = nullptr;
};

// The one seam; all defaults in production.
PickThreadSeam& PickThreadSeamRef();
