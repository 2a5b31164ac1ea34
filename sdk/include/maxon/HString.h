#pragma once
// The host string: UTF-16 code units on the host heap.
#include <cstdint>

namespace maxon {

class HString {
 public:
  // The 8-bit encoding the host converts from and to.
  static constexpr std::int32_t kEncodingUtf8 = 4;

  HString() = default;
  HString(const char* utf8);  // NOLINT: host strings are made from literals everywhere
  HString(const HString& other);
  HString(HString&& other) noexcept;
  HString& operator=(const HString& other);
  HString& operator=(HString&& other) noexcept;
  // Only a string that holds units has anything to give back.
  ~HString() {
    if (units_ != nullptr) Clear();
  }

  // Replaces the content; invalid UTF-8 sequences become U+FFFD. False when
  // the storage cannot be had (the string is then empty).
  bool SetUtf8(const char* text, std::int64_t length);
  bool SetUtf8(const char* text);
  bool SetUtf16(const char16_t* units, std::int64_t count);
  bool SetInt64(std::int64_t value);

  // Writes the text as zero-terminated UTF-8 when it fits in capacity bytes
  // (terminator included). Answers the byte count without the terminator, or
  // -1 when the string holds an unpaired surrogate (no 8-bit form exists).
  std::int64_t ToUtf8(char* out, std::int64_t capacity) const;

  std::int64_t GetLength() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  const char16_t* GetUnits() const { return units_; }
  void Clear();

  friend bool operator==(const HString& a, const HString& b);

 private:
  char16_t* units_ = nullptr;
  std::int64_t length_ = 0;
};

}  // namespace maxon
