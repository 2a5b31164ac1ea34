// Built with exceptions (see CMakeLists.txt): std::thread reports a failed
// start only by throwing std::system_error. That one exception is caught
// here; nothing leaves this file by an exception.
#include "scene/PickThreads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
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

struct Chunk {
  PickChunkFn fn = nullptr;
  void* context = nullptr;
  std::int32_t k = 0, start = 0, count = 0;
};

void RunChunk(const Chunk& c) {
  PickThreadIndex = c.k;
  c.fn(c.context, c.k, c.start, c.count);
  PickThreadIndex = -1;
}

// Whether chunk k's thread is to fail to start (tests only).
bool SeamFails(std::int32_t k) {
  const PickThreadSeam& seam = PickThreadSeamRef();
  return k < 64 && ((seam.failStart >> k) & 1u) != 0;
}

// Until ready() or the time is up; false when it is up. It yields between
// looks rather than spin on the core: on a loaded machine the thread that
// would make it ready may be waiting for this very core.
template <class Ready>
bool SpinUntil(Ready ready) {
  // A stage that follows the last within this time finds its workers
  // awake (a wake-up costs some 10 to 60 us a thread here); kept short, as
  // a worker watching burns its core's time.
  constexpr auto kSpin = std::chrono::microseconds(20);
  const auto until = std::chrono::steady_clock::now() + kSpin;
  for (;;) {
    for (int i = 0; i < 16; ++i) {
      if (ready()) return true;
      std::this_thread::yield();
    }
    if (std::chrono::steady_clock::now() >= until) return ready();
  }
}

// Workers started by the first threaded stage that needs them and kept for
// the later ones: a thread start costs far more than a stage's wake-up.
// Chunk w of a stage is handed to worker w; each waits on its own slot until
// the calling thread hands it a chunk, and the stage waits for every handed
// chunk to have run before it returns. A sleeping worker may take a
// millisecond or more to be running again on a busy machine, longer than
// many chunks: the calling thread, once it has handed them all, runs
// itself every chunk whose worker has not yet taken it, and a worker that
// comes late finds its chunk taken and does nothing. Each chunk is taken
// once, whole, so the result does not change. A worker that has run a
// chunk watches its slot for a short while before it sleeps, as the
// calling thread watches the count of chunks still running: the stages of
// one pick follow each other closely. A slot's mutex and condition variable put it to sleep, rather
// than atomic waits: the Windows runtime's atomic wait can lose a wake-up,
// which hangs the stage.
class PickPool {
 public:
  static constexpr std::int32_t kMaxWorkers = 1024;

  PickPool() = default;
  PickPool(const PickPool&) = delete;
  PickPool& operator=(const PickPool&) = delete;

  ~PickPool() { Stop(); }

  // Wakes and joins every worker; the next stage starts them again. Called
  // only between stages, on the thread that runs them.
  void Stop() {
    // A worker still to see a hand-off whose chunk was taken.
    for (std::int32_t w = 0; w < started; ++w)
      while (slots[w].state.load(std::memory_order_acquire) != kIdle) std::this_thread::yield();
    for (std::int32_t w = 0; w < started; ++w) Post(slots[w], kStop);
    for (std::int32_t w = 0; w < started; ++w)
      if (slots[w].thread.joinable()) slots[w].thread.join();
    for (std::int32_t w = 0; w < started; ++w)
      slots[w].state.store(kIdle, std::memory_order_relaxed);
    started = 0;
  }

  // One stage at a time: false while another thread's stage, or a stage
  // started from inside a chunk, holds the pool.
  bool Claim() { return !busy.exchange(true, std::memory_order_acquire); }
  void Free() { busy.store(false, std::memory_order_release); }

  // Starts workers up to w; false when worker w is not running (a start
  // that failed is tried again by the next stage).
  bool Ensure(std::int32_t w) {
    if (w >= kMaxWorkers) return false;
    while (started <= w) {
      Slot& s = slots[started];
      try {
        s.thread = std::thread(&PickPool::Loop, this, started);
      } catch (const std::system_error&) {
        return false;
      }
      ++started;
    }
    return true;
  }

  // Before Wait: the chunk goes to worker c.k. Only the thread that takes
  // a chunk reads it, so a worker still to see its last hand-off (whose
  // chunk was taken) may be handed the next: it takes this one, or finds
  // it taken, or its own end of the last overwrites the post and the caller
  // takes it.
  void Hand(const Chunk& c) {
    Slot& s = slots[c.k];
    pending.fetch_add(1, std::memory_order_relaxed);
    s.chunk = c;
    s.taken.store(false, std::memory_order_release);
    Post(s, kWork);
  }

  // Runs chunk k here unless its worker has taken it; the last handed
  // first, as the least likely to have started.
  void TakeLate(std::int32_t chunks, const bool* onCaller) {
    for (std::int32_t k = chunks - 1; k >= 0; --k) {
      if (onCaller[k]) continue;
      Slot& s = slots[k];
      if (s.taken.exchange(true, std::memory_order_acq_rel)) continue;
      RunChunk(s.chunk);
      pending.fetch_sub(1, std::memory_order_release);
    }
  }

  // Until every handed chunk has run.
  void Wait() {
    const auto ran = [this] { return pending.load(std::memory_order_acquire) == 0; };
    if (SpinUntil(ran)) return;
    std::unique_lock<std::mutex> lock(doneMutex);
    done.wait(lock, ran);
  }

 private:
  static constexpr std::int32_t kIdle = 0, kWork = 1, kStop = 2;

  // Each on lines of its own: the caller writes one slot per worker.
  struct alignas(64) Slot {
    // kWork and kStop are posted under the mutex, kIdle by the worker.
    std::atomic<std::int32_t> state{kIdle};
    // Set by whichever thread runs the chunk: the worker or the caller.
    std::atomic<bool> taken{false};
    bool sleeping = false;  // under the mutex
    Chunk chunk;
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
  };

  // The chunk (or the stop) is in place: the worker sees it spinning, or
  // is woken.
  static void Post(Slot& s, std::int32_t state) {
    bool asleep;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      s.state.store(state, std::memory_order_release);
      asleep = s.sleeping;
    }
    if (asleep) s.wake.notify_one();
  }

  void Loop(std::int32_t w) {
    Slot& s = slots[w];
    const auto posted = [&s] { return s.state.load(std::memory_order_acquire) != kIdle; };
    for (;;) {
      if (!SpinUntil(posted)) {
        std::unique_lock<std::mutex> lock(s.mutex);
        s.sleeping = true;
        s.wake.wait(lock, posted);
        s.sleeping = false;
      }
      if (s.state.load(std::memory_order_acquire) == kStop) return;
      if (s.taken.exchange(true, std::memory_order_acq_rel)) {
        s.state.store(kIdle, std::memory_order_release);
        continue;
      }
      const Chunk c = s.chunk;
      RunChunk(c);
      s.state.store(kIdle, std::memory_order_release);
      if (pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard<std::mutex> lock(doneMutex);
        done.notify_one();
      }
    }
  }

  Slot slots[kMaxWorkers];
  std::int32_t started = 0;
  // Chunks handed and not yet run.
  alignas(64) std::atomic<std::int32_t> pending{0};
  std::mutex doneMutex;
  std::condition_variable done;
  std::atomic<bool> busy{false};
};

PickPool& Pool() {
  static PickPool pool;
  return pool;
}

// The old way, for a stage that finds the pool held: a thread per chunk,
// joined in start order; a chunk whose thread cannot start is marked for
// the caller.
void StartThreads(std::int32_t chunks, const Chunk* chunk, bool* onCaller) {
  std::thread* threads = new (std::nothrow) std::thread[static_cast<std::size_t>(chunks)];
  for (std::int32_t k = 0; k < chunks; ++k) {
    if (onCaller[k]) continue;
    if (threads == nullptr) {
      onCaller[k] = true;
      continue;
    }
    try {
      threads[k] = std::thread(RunChunk, chunk[k]);
    } catch (const std::system_error&) {
      onCaller[k] = true;
    }
  }
  for (std::int32_t k = 0; threads != nullptr && k < chunks; ++k)
    if (threads[k].joinable()) threads[k].join();
  delete[] threads;
}

}  // namespace

void StopPickWorkers() {
  PickPool& pool = Pool();
  if (!pool.Claim()) return;
  pool.Stop();
  pool.Free();
}

namespace {

// Both runners; tell says whether the seam hears of the chunks.
std::int32_t RunChunks(std::int32_t threads, std::int32_t n, PickChunkFn fn, void* context,
                       bool tell) {
  if (threads < 1 || n <= 0) return 0;
  const std::int64_t c = (std::int64_t{n} + threads - 1) / threads;
  const PickThreadSeam& seam = PickThreadSeamRef();
  std::int32_t chunks = 0;
  while (chunks < threads && chunks * c < n) ++chunks;
  Chunk* chunk = new (std::nothrow) Chunk[static_cast<std::size_t>(chunks)];
  bool* onCaller = new (std::nothrow) bool[static_cast<std::size_t>(chunks)]();
  const auto make = [&](std::int32_t k) {
    Chunk one;
    one.fn = fn;
    one.context = context;
    one.k = k;
    one.start = static_cast<std::int32_t>(k * c);
    one.count = static_cast<std::int32_t>(n - k * c < c ? n - k * c : c);
    return one;
  };
  if (chunk == nullptr || onCaller == nullptr) {
    // Without storage every chunk runs on this thread.
    for (std::int32_t k = 0; k < chunks; ++k) {
      const Chunk one = make(k);
      if (tell && seam.onChunk != nullptr) seam.onChunk(seam.context, k, one.start, one.count);
      RunChunk(one);
    }
    delete[] onCaller;
    delete[] chunk;
    return chunks;
  }
  for (std::int32_t k = 0; k < chunks; ++k) {
    chunk[k] = make(k);
    if (tell && seam.onChunk != nullptr)
      seam.onChunk(seam.context, k, chunk[k].start, chunk[k].count);
    onCaller[k] = SeamFails(k);
  }
  PickPool& pool = Pool();
  if (pool.Claim()) {
    for (std::int32_t k = 0; k < chunks; ++k)
      if (!onCaller[k]) {
        if (pool.Ensure(k))
          pool.Hand(chunk[k]);
        else
          onCaller[k] = true;
      }
    pool.TakeLate(chunks, onCaller);
    pool.Wait();
    pool.Free();
  } else {
    StartThreads(chunks, chunk, onCaller);
  }
  // Chunks without a thread, after the others have ended.
  for (std::int32_t k = 0; k < chunks; ++k)
    if (onCaller[k]) RunChunk(chunk[k]);
  delete[] onCaller;
  delete[] chunk;
  return chunks;
}

}  // namespace

std::int32_t RunPickChunks(std::int32_t threads, std::int32_t n, PickChunkFn fn, void* context) {
  return RunChunks(threads, n, fn, context, true);
}

std::int32_t RunPickTasks(std::int32_t tasks, PickChunkFn fn, void* context) {
  return RunChunks(tasks, tasks, fn, context, false);
}
