// A host thread that used a plug-in's thread scratch buffer ends after the host
// unloaded the plug-in: the buffer's destruction must not jump into the
// unmapped library.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "headless/PluginLibrary.h"

#if !defined(_WIN32)
#include <dlfcn.h>

namespace {

// True when the library at path is mapped in the process; the look itself is
// a dlopen and a dlclose.
bool IsLoaded(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

}  // namespace
#endif

TEST(ThreadExit, APluginUnloadedWhileItsThreadRunsLeavesTheThreadAnEndThatWorks) {
  headless::PluginLibrary library;
  std::string error;
  ASSERT_TRUE(library.Open(HOST_TEST_THREAD_PROBE, &error)) << error;
  const PluginEntryFunction entry = library.Entry();
  ASSERT_NE(entry, nullptr);

  std::mutex mutex;
  std::condition_variable changed;
  int stage = 0;
  int counts[2] = {0, 0};
  std::thread worker([&] {
    counts[0] = entry(1, 0, nullptr);
    counts[1] = entry(2, 0, nullptr);  // the same buffer, emptied by its take
    std::unique_lock<std::mutex> lock(mutex);
    stage = 1;
    changed.notify_all();
    changed.wait(lock, [&] { return stage == 2; });
  });  // the buffer is destroyed here, after the host closed the library
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return stage == 1; });
  }
  library.Close();
#if !defined(_WIN32)
  // The C runtime keeps the library while the thread's destructor is pending.
  EXPECT_TRUE(IsLoaded(HOST_TEST_THREAD_PROBE));
#endif
  {
    std::lock_guard<std::mutex> lock(mutex);
    stage = 2;
  }
  changed.notify_all();
  worker.join();
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 1);
#if !defined(_WIN32)
  // Nothing pins it for good: glibc unmaps it at the next dlclose (the one in
  // the first look), once the destructor has run.
  IsLoaded(HOST_TEST_THREAD_PROBE);
  EXPECT_FALSE(IsLoaded(HOST_TEST_THREAD_PROBE));
#endif
}
