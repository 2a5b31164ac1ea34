#pragma once
// A payload that counts its live instances, so tests see exactly when an
// owner constructs and deletes.

struct Counted {
  static inline int live = 0;
  static inline int constructed = 0;
  static inline int destroyed = 0;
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
