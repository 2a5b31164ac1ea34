#pragma once
// One object per thread, made at its first use in the thread and destroyed
// when the thread ends. Declare it `static thread_local`:
//
//   static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> samples;
//   SSlave<SMBuff<DynamicArray<double>>> hold = samples->Take();
//
// POSIX: the thread_local's own destructor deletes the object. The C runtime
// registers it through __cxa_thread_atexit, which keeps the plug-in library
// loaded until the thread has run it, so a host may unload the plug-in while a
// thread that used a buffer still runs.
//
// Windows: MinGW's emulated TLS frees a thread's thread_local storage before
// it runs the C++ destructors of its thread_local objects (both are pthread
// key destructors, and the emulated TLS key is made first), which then read
// freed memory and hand garbage to the heap. There the thread_local holds only
// a pointer and has no destructor; the object lives on the heap and is
// destroyed by a thread-exit handler that is handed its address. So every
// object with a destructor that a thread keeps goes behind a ThreadLocal; the
// Windows flavour's thread_exit_check test finds any thread_local that
// registers a destructor of its own.
#include <type_traits>

#if defined(_WIN32)
// Calls destroy(object) when the calling thread ends, after the handlers
// registered later by the same thread. False when storage runs out; the
// object then outlives the thread (leaked rather than left dangling).
bool AtThreadExit(void* object, void (*destroy)(void*));
#endif

template <class T>
class ThreadLocal {
 public:
  constexpr ThreadLocal() = default;
  ThreadLocal(const ThreadLocal&) = delete;
  ThreadLocal& operator=(const ThreadLocal&) = delete;
#if !defined(_WIN32)
  // A use after the thread's destructors ran (a static destructor of the main
  // thread) makes a fresh object rather than reaching the deleted one.
  ~ThreadLocal() {
    T* gone = object;
    object = nullptr;
    delete gone;
  }
#endif

  T& Get() {
    if (!object) {
      object = new T();
#if defined(_WIN32)
      AtThreadExit(object, &Destroy);
#endif
    }
    return *object;
  }
  T& operator*() {
    return Get();
  }
  T* operator->() {
    return &Get();
  }

 private:
#if defined(_WIN32)
  static void Destroy(void* p) {
    delete static_cast<T*>(p);
  }
#endif

  T* object = nullptr;
};

#if defined(_WIN32)
static_assert(std::is_trivially_destructible_v<ThreadLocal<int>>,
              "a thread_local ThreadLocal must register no destructor of its own under MinGW");
#endif
