#pragma once
// A link: holds a counter block, never the object, and reads the object
// through it, so it reads null once the object is gone.
//
// T is the type the link reads; B is the type of the block's object. A link on
// a derived type shares the block of its base type's master by naming the base
// as B (SSlave<Derived, Base>); reading it returns the base object as a T.
#include "base/SRefCounter.h"

template <class T, class B = T>
class SSlave {
 public:
  SSlave() = default;

  // Takes over the hold of the block's creator without counting a new one:
  // shared ownership starts with a fresh block held this way, is assigned to
  // the sharing links, and then this holder is released.
  explicit SSlave(SRefCounter<B>* block) : counter(block) {}

  SSlave(const SSlave& other) : counter(other.counter) { Hold(); }

  // From any handle on the same block type, a master included.
  template <class U>
  SSlave(const SSlave<U, B>& other) : counter(other.GetCounter()) {
    Hold();
  }

  virtual ~SSlave() { ReleaseLink(); }

  SSlave& operator=(const SSlave& other) {
    Assign(other);
    return *this;
  }
  template <class U>
  SSlave& operator=(const SSlave<U, B>& other) {
    Assign(other);
    return *this;
  }

  // The new block is held before the old one is let go: releasing the old one
  // may delete the very object that holds the other handle (link = link.Get()->next).
  template <class U>
  void Assign(const SSlave<U, B>& other) {
    SRefCounter<B>* taken = other.GetCounter();
    if (taken == counter) return;
    if (taken != nullptr) ++taken->count;
    Release();  // virtual: a master on the left detaches its object first
    counter = taken;
  }

  // The object, or null for an empty link or a block without an object.
  T* Get() const { return counter != nullptr ? static_cast<T*>(counter->object) : nullptr; }
  T* operator->() const { return Get(); }

  SRefCounter<B>* GetCounter() const { return counter; }

  template <class U>
  bool operator==(const SSlave<U, B>& other) const {
    return counter == other.GetCounter();
  }

  virtual void Release() { ReleaseLink(); }

 protected:
  // The link is emptied before a last release deletes the block (and with it
  // any object still held), so it never points at a dying block.
  //
  // GCC's -Wuse-after-free (at -O3) cannot see that a block's count stays
  // above 0 while other handles hold it, and so reports the next holder's
  // release after a release that could have deleted the block.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
  void ReleaseLink() {
    SRefCounter<B>* held = counter;
    if (held == nullptr) return;
    counter = nullptr;
    if (held->count != 0)
      --held->count;
    else
      delete held;
  }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

  SRefCounter<B>* counter = nullptr;

 private:
  void Hold() {
    if (counter != nullptr) ++counter->count;
  }
};
