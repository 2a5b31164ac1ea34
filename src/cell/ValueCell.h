#pragma once
// The common body of the scalar value cells: one value, taken from cells of
// the class's kind, compared exactly (no tolerance) and stored as its body.
// Self is the class whose id the kind test uses; ValueTraits<T> says how a T
// compares and streams (numbers here, other kinds beside their cell).
#include <cstdint>
#include <type_traits>

#include "cell/Cell.h"

template <class T>
struct ValueTraits {
  static_assert(std::is_arithmetic_v<T>, "other value kinds bring their own traits");
  // NaN never equals, 0.0 equals -0.0.
  static bool Equal(const T& a, const T& b) { return a == b; }
  static bool Read(MemReader& reader, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      // Any non-zero byte is true: a bool holding another byte is undefined.
      std::uint8_t byte = 0;
      const bool ok = reader.Read(&byte, 1);
      value = byte != 0;
      return ok;
    } else {
      return reader.Read(&value, sizeof value);
    }
  }
  static bool Write(MemWriter& writer, const T& value) {
    return writer.Write(&value, sizeof value);
  }
};

template <class Self, class T>
class ValueCell : public Cell {
 public:
  ValueCell() = default;
  explicit ValueCell(const T& v) : value(v) {}

  SSlave<Cell> ProcessObj(const Cell* input) override {
    TakeFrom(input);
    return SSlave<Cell>();
  }
  void CopyFrom(const Cell& source) override { TakeFrom(&source); }
  // The exact class, not the kind.
  bool IsEqual(const Cell& other) const override {
    return other.ClassId() == ClassId() &&
           ValueTraits<T>::Equal(static_cast<const ValueCell&>(other).value, value);
  }
  bool Read(MemReader& reader, double) override { return ValueTraits<T>::Read(reader, value); }
  bool Write(MemWriter& writer) const override { return ValueTraits<T>::Write(writer, value); }

  // Numbers by value, other kinds by reference.
  using Arg = std::conditional_t<std::is_arithmetic_v<T>, T, const T&>;
  virtual void Set(Arg v) { value = v; }

  T value{};

 private:
  void TakeFrom(const Cell* input) {
    const ValueCell* other = KindCast<ValueCell>(input, Self::kClassId);
    if (other != nullptr && other != this) value = other->value;
  }
};
