/*
 * Reads numbers and literal characters out of text under a scanf-style format. VSscanf walks the
 * format and the text side by side, hands each conversion to ParseNumber, and moves on from the
 * position it returns; a null there ends the scan. ParseNumber wraps from_chars and turns to
 * OutOfRange only for a floating-point number too large or too small to hold. The result is the
 * number of values stored, or -1 when the text ends before the first one.
 */
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "base/DynamicString.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* SkipSpace(const char* p) {
  while (IsSpace(*p)) ++p;
  return p;
}

// from_chars leaves the value alone when a number is out of range; strtod gives
// HUGE_VAL on overflow and 0 on underflow, with the number's sign. Which of the
// two it is follows from the decimal exponent of the first significant digit.
double OutOfRange(const char* begin, const char* end) {
  const char* p = begin;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  std::int64_t magnitude = 0;  // the first significant digit stands at 10^(magnitude - 1)
  bool significant = false;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    if (*p != '0') significant = true;
    if (significant) ++magnitude;
  }
  if (p < end && *p == '.') {
    for (++p; p < end && *p >= '0' && *p <= '9'; ++p) {
      if (*p != '0') significant = true;
      if (!significant) --magnitude;
    }
  }
  std::int64_t exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool down = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
      // Stops growing once it has six digits, so a very long exponent cannot overflow; 999999 is
      // the largest value reached.
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    }
    if (down) exponent = -exponent;
  }
  // "1e400" gives magnitude 1 and exponent 400, so 401 and HUGE_VAL; "0.001e-400" gives -2 and
  // -400, so -402 and zero.
  const double value = magnitude + exponent > 0 ? HUGE_VAL : 0.0;
  return negative ? -value : value;
}

// from_chars takes neither a '+' nor, for integers, a base prefix; sscanf does.
template <class T>
const char* ParseNumber(const char* p, T& value, int base) {
  const char* end = p + std::strlen(p);
  const char* q = p;
  bool negative = false;
  if (*q == '+' || *q == '-') {
    negative = *q == '-';
    ++q;
  }
  if constexpr (std::is_floating_point_v<T>) {
    // A sign was already taken, and from_chars would accept the second one in "+-5" and return -5.
    if (*q == '+' || *q == '-') return nullptr;
    // from_chars reads a '-' itself, so that -0.0 and -nan keep their sign.
    const char* from = negative ? p : q;
    auto r = std::from_chars(from, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) value = static_cast<T>(OutOfRange(from, r.ptr));
    return r.ec == std::errc() || r.ec == std::errc::result_out_of_range ? r.ptr : nullptr;
  } else {
    // Base 0 takes the base from the prefix: "0x1F" is read from "1F" as 31, "017" as octal 15. A
    // lone "0" goes through octal and is still 0.
    if (base == 0) {
      base = 10;
      if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
        base = 16;
        q += 2;
      } else if (q[0] == '0') {
        base = 8;
      }
    }
    using U = std::make_unsigned_t<T>;
    // Parsed unsigned so that the lowest negative value, whose magnitude does not fit T, can be
    // read. It also refuses a second sign.
    U magnitude = 0;
    auto r = std::from_chars(q, end, magnitude, base);
    if (r.ec != std::errc() || r.ptr == q) return nullptr;
    value = negative ? static_cast<T>(U{0} - magnitude) : static_cast<T>(magnitude);
    return r.ptr;
  }
}

}  // namespace

int VSscanf(const char* text, const char* format, va_list args) {
  if (!text || !format) return -1;
  const char* p = text;
  int stored = 0;
  for (const char* f = format; *f; ++f) {
    if (IsSpace(*f)) {
      p = SkipSpace(p);
      continue;
    }
    // A literal must match exactly; for "%%" the format steps to the second percent sign, which is
    // then compared like any other character.
    if (*f != '%' || f[1] == '%') {
      if (*f == '%') ++f;
      if (*p == '\0') return stored == 0 ? -1 : stored;
      if (*p != *f) return stored;
      ++p;
      continue;
    }
    ++f;
    int longs = 0;
    while (*f == 'l') {
      ++longs;
      ++f;
    }
    // Space before a number is skipped even when the format has none, so "%d%d" reads "1 2".
    p = SkipSpace(p);
    if (*p == '\0') return stored == 0 ? -1 : stored;
    const char* next = nullptr;
    switch (*f) {
      case 'f':
      case 'e':
      case 'g': {
        double v = 0;
        next = ParseNumber(p, v, 10);
        // The argument is fetched only after a successful parse, so a failed conversion leaves its
        // target untouched.
        if (next) {
          if (longs > 0)
            *va_arg(args, double*) = v;
          else
            *va_arg(args, float*) = static_cast<float>(v);
        }
        break;
      }
      case 'd':
      case 'i':
      case 'u': {
        // Only %i looks at the prefix; %d reads "0x10" as 0 and leaves "x10" in the text.
        const int base = *f == 'i' ? 0 : 10;
        std::int64_t v = 0;
        next = ParseNumber(p, v, base);
        if (next) {
          // The count of l letters picks the pointer type, which must match what the caller
          // passed. A large %llu value survives the signed v: 18446744073709551615 is held as -1
          // and cast back.
          if (longs >= 2) {
            if (*f == 'u')
              *va_arg(args, unsigned long long*) = static_cast<unsigned long long>(v);
            else
              *va_arg(args, long long*) = static_cast<long long>(v);
          } else if (longs == 1) {
            if (*f == 'u')
              *va_arg(args, unsigned long*) = static_cast<unsigned long>(v);
            else
              *va_arg(args, long*) = static_cast<long>(v);
          } else if (*f == 'u') {
            *va_arg(args, unsigned*) = static_cast<unsigned>(v);
          } else {
            *va_arg(args, int*) = static_cast<int>(v);
          }
        }
        break;
      }
      default:
        return stored;  // a conversion this reader does not know
    }
    if (!next) return stored;
    p = next;
    ++stored;
  }
  return stored;
}

int Sscanf(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = VSscanf(text, format, args);
  va_end(args);
  return n;
}
