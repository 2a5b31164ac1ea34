#pragma once
// The picking workers: the only threads the plug-in starts. A stage splits
// n items into contiguous chunks, one per worker, and waits for them all
// before it returns; a chunk whose worker cannot be started runs on the
// calling thread after the others have ended, and one whose worker is slow
// to wake on the calling thread at once: each chunk runs once, whole, with
// its own number, so the result does not change. The workers are started once and kept asleep
// between stages; they are joined when the library's statics are destroyed. A stage started while
// another holds them (from another thread, or from inside a chunk) starts a
// thread per chunk instead.
#include <cstdint>

// The chunk number of the running worker, -1 on every other thread and on
// the calling thread outside a chunk.
extern thread_local std::int32_t PickThreadIndex;
// The thread count the last stage chose; written and read on the calling
// thread only.
extern std::int32_t PickThreadCount;

// One chunk of a stage: items start … start + count - 1 of chunk number k,
// run with PickThreadIndex set to k.
using PickChunkFn = void (*)(void* context, std::int32_t k, std::int32_t start, std::int32_t count);

// The standard library's hardware thread count (0 when it cannot tell).
std::int32_t PickHardwareThreads();

// Joins the sleeping workers now rather than when the statics go: a host
// that unloads the library (a Windows DLL unloads under the loader's lock,
// where a worker cannot end) calls it from the plug-in's end. A later stage
// starts them again.
void StopPickWorkers();

// Splits [0, n) into chunks of ceil(n / threads), hands chunk k to worker k
// (threads >= 2) and waits for them all; the calling thread runs a chunk
// its worker has not yet taken once all are handed. Returns the number of
// chunks.
std::int32_t RunPickChunks(std::int32_t threads, std::int32_t n, PickChunkFn fn, void* context);
// Task k (0 to tasks - 1, start k, count 1) on worker k, as RunPickChunks
// runs chunks: the work a stage does on its per-chunk lists once they are
// all written (placing them in the result). The seam is not told of tasks,
// since they split no stage.
std::int32_t RunPickTasks(std::int32_t tasks, PickChunkFn fn, void* context);
