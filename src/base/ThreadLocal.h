#pragma once
// One object per thread, made at its first use in the thread and destroyed
// when the thread ends. Declare it `static thread_local`:
//
//   static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> samples;
//   SSlave<SMBuff<DynamicArray<double>>> hold = samples->Take();
//
// The thread_local holds only a pointer, so it has no destructor of its own:
// MinGW's emulated TLS frees a thread's thread_local storage before it runs
// the C++ destructors of its thread_local objects, which then read freed
// memory once several threads end. The object lives on the heap instead and
// is destroyed by a thread-exit handler that is handed its address.
#include <type_traits>

// Calls destroy(object) when the calling thread ends, after the handlers
// registered later by the same thread. False when storage runs out; the
// object then outlives the thread (leaked rather than left dangling).
bool AtThreadExit(void* object, void (*destroy)(void*));

template <class T>
class ThreadLocal {
 public:
  constexpr ThreadLocal() = default;
  ThreadLocal(const ThreadLocal&) = delete;
  ThreadLocal& operator=(const ThreadLocal&) = delete;

  T& Get() {
    if (!object) {
      object = new T();
      AtThreadExit(object, &Destroy);
    }
    return *object;
  }
  T& operator*() { return Get(); }
  T* operator->() { return &Get(); }

 private:
  static void Destroy(void* p) { delete static_cast<T*>(p); }

  T* object = nullptr;
};

static_assert(std::is_trivially_destructible_v<ThreadLocal<int>>,
              "a thread_local ThreadLocal must register no destructor of its own");
