// A plug-in whose entry takes a thread scratch buffer in the calling thread:
// the host unloads it while that thread still runs.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SMBuff.h"

#if defined(_WIN32)
#define PROBE_EXPORT __declspec(dllexport)
#else
#define PROBE_EXPORT __attribute__((visibility("default")))
#endif

// Answers how many values the calling thread's buffer holds after this call.
extern "C" PROBE_EXPORT std::int32_t c4d_main(std::int32_t action, std::int32_t, void*) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<double> > > scratch;
  SSlave<SMBuff<DynamicArray<double> > > hold = scratch->Take();
  hold->buffer.Add(action);
  return hold->buffer.GetCount();
}
