// Built with exceptions (see CMakeLists.txt): std::thread reports a failed
// start only by throwing std::system_error. That one exception is caught
// here; nothing leaves this file by an exception.
#include "scene/PickThreads.h"

#include <new>
#include <system_error>
#include <thread>

#include "scene/PickThreadSeam.h"

thread_local std::int32_t PickThreadIndex = -1;
std::int32_t PickThreadCount = 1;

PickThreadSeam& PickThreadSeamRef() {
  static PickThreadSeam seam;
  return seam;
}

std::int32_t PickHardwareThreads() {
  const PickThreadSeam& seam = PickThreadSeamRef();
  if (seam.hardwareThreads >= 0) return seam.hardwareThreads;
  const unsigned n = std::thread::hardware_concurrency();
  return n > 1024 ? 1024 : static_cast<std::int32_t>(n);
}

namespace {

void RunChunk(PickChunkFn fn, void* context, std::int32_t k, std::int32_t start,
              std::int32_t count) {
  PickThreadIndex = k;
  fn(context, k, start, count);
  PickThreadIndex = -1;
}

void StartChunk(std::thread& slot, PickChunkFn fn, void* context, std::int32_t k,
                std::int32_t start, std::int32_t count) {
  const PickThreadSeam& seam = PickThreadSeamRef();
  if (k < 64 && ((seam.failStart >> k) & 1u) != 0)
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                            "thread constructor failed");
  slot = std::thread(RunChunk, fn, context, k, start, count);
}

}  // namespace

std::int32_t RunPickChunks(std::int32_t threads, std::int32_t n, PickChunkFn fn, void* context) {
  if (threads < 1 || n <= 0) return 0;
  const std::int64_t c = (std::int64_t{n} + threads - 1) / threads;
  const PickThreadSeam& seam = PickThreadSeamRef();
  std::int32_t chunks = 0;
  while (chunks < threads && chunks * c < n) ++chunks;
  // Default-constructed threads do not throw. Without storage every chunk
  // runs on this thread.
  std::thread* pool = new (std::nothrow) std::thread[static_cast<std::size_t>(chunks)];
  bool* started = new (std::nothrow) bool[static_cast<std::size_t>(chunks)]();
  const auto range = [&](std::int32_t k, std::int32_t& start, std::int32_t& count) {
    start = static_cast<std::int32_t>(k * c);
    count = static_cast<std::int32_t>(n - k * c < c ? n - k * c : c);
  };
  for (std::int32_t k = 0; k < chunks; ++k) {
    std::int32_t start, count;
    range(k, start, count);
    if (seam.onChunk != nullptr) seam.onChunk(seam.context, k, start, count);
    if (pool == nullptr || started == nullptr) continue;
    try {
      StartChunk(pool[k], fn, context, k, start, count);
      started[k] = true;
    } catch (const std::system_error&) {
      // Left for this thread, after the others are joined.
    }
  }
  for (std::int32_t k = 0; k < chunks; ++k)
    if (started != nullptr && started[k]) pool[k].join();
  for (std::int32_t k = 0; k < chunks; ++k) {
    if (started != nullptr && started[k]) continue;
    std::int32_t start, count;
    range(k, start, count);
    RunChunk(fn, context, k, start, count);
  }
  delete[] started;
  delete[] pool;
  return chunks;
}
