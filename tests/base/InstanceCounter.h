#pragma once
// A payload that counts its live instances, so tests see exactly when an
// owner constructs and deletes. Atomic, for the tests whose worker threads
// make and destroy instances side by side.
#include <atomic>

struct Counted {
  static inline std::atomic<int> live = 0;
  static inline std::atomic<int> constructed = 0;
  static inline std::atomic<int> destroyed = 0;
  static void Reset() { live = constructed = destroyed = 0; }

  Counted() : Counted(0) {}
  explicit Counted(int value) : value(value) { Made(); }
  Counted(const Counted& other) : value(other.value) { Made(); }
  Counted& operator=(const Counted&) = default;
  virtual ~Counted() {
    --live;
    ++destroyed;
  }

  int value;

 private:
  static void Made() {
    ++live;
    ++constructed;
  }
};
