/*
 * Holds text as UTF-16 units in a host-heap block and converts it from and to UTF-8. Copies,
 * literals and numbers go through the two setters that take a length, which fill a new block
 * before freeing the old one, while moves hand the pointer over. Each string owns its block alone,
 * and an empty string has a null pointer with length 0. UTF-16 input is not checked, so unpaired
 * surrogates surface only in ToUtf8.
 */
#include "maxon/HString.h"

#include <cstring>

#include "maxon/HostHeap.h"

namespace maxon {

namespace {

// Decodes one UTF-8 sequence at text[i]; invalid input yields U+FFFD and
// consumes one byte.
char32_t DecodeUtf8(const unsigned char* text, std::int64_t length, std::int64_t& i) {
  const unsigned char c = text[i];
  std::int32_t extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // The whole sequence must fit: E2 82 with length 2 would need index 2 and is refused, so the
  // loop below never reads past the end.
  if (i + extra >= length) {
    ++i;
    return 0xFFFD;
  }
  for (std::int32_t k = 1; k <= extra; ++k) {
    const unsigned char n = text[i + k];
    if ((n & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so C3 41 gives U+FFFD and then the letter A.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  // Smallest code point per number of continuation bytes, to refuse overlong forms: C0 80 decodes
  // to 0, below 0x80.
  static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += extra + 1;
  return cp;
}

}  // namespace

HString::HString(const char* utf8) {
  SetUtf8(utf8);
}

HString::HString(const HString& other) {
  SetUtf16(other.units_, other.length_);
}

HString::HString(HString&& other) noexcept : units_(other.units_), length_(other.length_) {
  other.units_ = nullptr;
  other.length_ = 0;
}

HString& HString::operator=(const HString& other) {
  if (this != &other) SetUtf16(other.units_, other.length_);
  return *this;
}

HString& HString::operator=(HString&& other) noexcept {
  if (this != &other) {
    Clear();
    units_ = other.units_;
    length_ = other.length_;
    other.units_ = nullptr;
    other.length_ = 0;
  }
  return *this;
}

void HString::Clear() {
  HostFree(units_);
  units_ = nullptr;
  length_ = 0;
}

bool HString::SetUtf16(const char16_t* units, std::int64_t count) {
  // Null units with a positive count also empty the string, but answer false.
  if (count <= 0 || !units) {
    Clear();
    return count <= 0;
  }
  auto* fresh = static_cast<char16_t*>(HostAllocStorage(count * 2));
  if (!fresh) {
    Clear();
    return false;
  }
  std::memcpy(fresh, units, static_cast<std::size_t>(count) * 2);
  // The old block goes only after the copy, so units may point into this string's own storage.
  Clear();
  units_ = fresh;
  length_ = count;
  return true;
}

bool HString::SetUtf8(const char* text) {
  return SetUtf8(text, text ? static_cast<std::int64_t>(std::strlen(text)) : 0);
}

bool HString::SetUtf8(const char* text, std::int64_t length) {
  if (!text || length <= 0) {
    Clear();
    return true;
  }
  // At most one unit per byte.
  auto* fresh = static_cast<char16_t*>(HostAllocStorage(length * 2));
  if (!fresh) {
    Clear();
    return false;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::int64_t n = 0;
  for (std::int64_t i = 0; i < length;) {
    const char32_t cp = DecodeUtf8(bytes, length, i);
    if (cp >= 0x10000) {
      // A surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
      fresh[n++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      fresh[n++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      fresh[n++] = static_cast<char16_t>(cp);
    }
  }
  Clear();
  units_ = fresh;
  length_ = n;
  return true;
}

bool HString::SetInt64(std::int64_t value) {
  char digits[24];
  std::int32_t n = 0;
  // Unsigned arithmetic keeps INT64_MIN defined.
  std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  // Digits come lowest first, so the sign goes last and the reversal puts it in front: -120 is
  // gathered as 021-. The longest value takes 20 characters of the 24.
  if (value < 0) digits[n++] = '-';
  char text[24];
  for (std::int32_t k = 0; k < n; ++k) text[k] = digits[n - 1 - k];
  return SetUtf8(text, n);
}

std::int64_t HString::ToUtf8(char* out, std::int64_t capacity) const {
  std::int64_t needed = 0;
  // The first pass only measures and finds unpaired surrogates, so nothing has been written when
  // the answer is -1. The second runs only if the text and its terminator fit; otherwise out stays
  // untouched and the count still tells the caller how much room is needed.
  for (int pass = 0; pass < 2; ++pass) {
    const bool write = pass == 1;
    if (write && (!out || capacity < needed + 1)) break;
    std::int64_t at = 0;
    for (std::int64_t i = 0; i < length_; ++i) {
      char32_t cp = units_[i];
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        if (i + 1 >= length_ || units_[i + 1] < 0xDC00 || units_[i + 1] > 0xDFFF) return -1;
        cp = 0x10000 + ((cp - 0xD800) << 10) + (units_[i + 1] - 0xDC00);
        ++i;
      } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
        return -1;
      }
      unsigned char bytes[4];
      std::int32_t n;
      if (cp < 0x80) {
        bytes[0] = static_cast<unsigned char>(cp);
        n = 1;
      } else if (cp < 0x800) {
        bytes[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        bytes[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        n = 2;
      } else if (cp < 0x10000) {
        bytes[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        bytes[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        n = 3;
      } else {
        bytes[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
        bytes[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        n = 4;
      }
      if (write) {
        for (std::int32_t k = 0; k < n; ++k) out[at + k] = static_cast<char>(bytes[k]);
      }
      at += n;
    }
    if (write) out[at] = '\0';
    needed = at;
  }
  return needed;
}

// Compares code units, without case folding or normalisation.
bool operator==(const HString& a, const HString& b) {
  if (a.length_ != b.length_) return false;
  for (std::int64_t i = 0; i < a.length_; ++i) {
    if (a.units_[i] != b.units_[i]) return false;
  }
  return true;
}

}  // namespace maxon
