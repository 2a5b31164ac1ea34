#pragma once
// The counter block shared by every handle on one object: the object and the
// number of its holders minus one. The count is a plain integer, so all handles
// on one block stay in one thread.
#include <cstdint>

template <class T>
class SRefCounter {
 public:
  explicit SRefCounter(T* object = nullptr) : count(0), object(object) {}
  SRefCounter(const SRefCounter&) = delete;
  SRefCounter& operator=(const SRefCounter&) = delete;

  // A block deleted while it still holds an object deletes that object, even a
  // self-owned one: the last holder of a shared object relies on it.
  virtual ~SRefCounter() {
    if (object != nullptr) {
      T* held = object;
      object = nullptr;
      delete held;
    }
  }

  // Stores the pointer and nothing else; callers set an object only on a block
  // whose object is null.
  virtual void Set(T* p) { object = p; }

  // Lets go of the object: a self-owned one lives on, any other is deleted.
  // The pointer is cleared before the deletion so that links read null while
  // the object is torn down.
  virtual void Detach() {
    if (object == nullptr) return;
    T* held = object;
    object = nullptr;
    if (!IsThis()) delete held;
  }

  virtual bool IsThis() const { return false; }

  std::int32_t count;  // holders minus one
  T* object;
};
