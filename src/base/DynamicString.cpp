#include "base/DynamicString.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <type_traits>

#if !defined(_WIN32)
#include <langinfo.h>
#include <locale.h>
#endif

namespace {

constexpr std::size_t kStackText = 512;

// True when p points into the n elements at base.
template <class C>
bool Inside(const C* p, const C* base, std::int32_t n) {
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  const auto b = reinterpret_cast<std::uintptr_t>(base);
  return base && n > 0 && a >= b && a < b + static_cast<std::size_t>(n) * sizeof(C);
}

// The caller's bound on printed characters, so that bound + 1 stays an int32.
int ClampBound(int maxLen) {
  return maxLen < 0 ? 0 : (maxLen < INT32_MAX ? maxLen : INT32_MAX - 1);
}

// A print buffer for texts that may be printed from this string's own text:
// on the stack when small, from the heap otherwise.
class PrintBuffer {
 public:
  explicit PrintBuffer(std::size_t size)
      : data(size <= kStackText ? local : static_cast<char*>(MemAlloc(size))) {}
  ~PrintBuffer() {
    if (data != local) MemFree(data);
  }
  PrintBuffer(const PrintBuffer&) = delete;
  PrintBuffer& operator=(const PrintBuffer&) = delete;
  char* Get() { return data; }

 private:
  char local[kStackText];
  char* data;
};

}  // namespace

template <class C>
DynamicString<C>::DynamicString(const C* source) {
  if (source) SetBytes(source, std::strlen(source));
}

template <class C>
const C* DynamicString<C>::GetText() const {
  return text.GetCount() > 0 ? text.GetItems() : "";
}

template <class C>
bool DynamicString<C>::IsEmpty() const {
  return text.GetCount() == 0 || (text.GetCount() == 1 && text[0] == 0);
}

template <class C>
void DynamicString<C>::Set(const C* source) {
  if (!source) {
    Clear();
    return;
  }
  SetBytes(source, std::strlen(source));
}

template <class C>
void DynamicString<C>::Append(const DynamicString& other) {
  if (other.text.GetCount() <= 0) return;
  AppendText(other.GetText(), std::strlen(other.GetText()));
}

template <class C>
void DynamicString<C>::AppendCString(const C* source) {
  if (!source || !*source) return;
  AppendText(source, std::strlen(source));
}

template <class C>
void DynamicString<C>::AppendText(const C* source, std::size_t n) {
  if (text.GetCount() == 0)
    SetBytes(source, n);
  else
    AppendBytes(source, n);
}

template <class C>
void DynamicString<C>::SetBytes(const C* source, std::size_t n) {
  if (n >= INT32_MAX) return;
  const auto length = static_cast<std::int32_t>(n);
  const bool inside = Inside(source, text.GetItems(), text.GetCapacity());
  const std::ptrdiff_t at = inside ? source - text.GetItems() : 0;
  if (!text.SetCount(length + 1)) return;
  C* items = text.GetItems();
  if (inside) source = items + at;
  std::memmove(items, source, n * sizeof(C));
  // As strncpy bounded by the capacity: the zero byte and zeros up to the end.
  std::memset(items + n, 0, static_cast<std::size_t>(text.GetCapacity() - length) * sizeof(C));
}

template <class C>
void DynamicString<C>::AppendBytes(const C* source, std::size_t n) {
  const std::int32_t count = text.GetCount();
  if (n >= static_cast<std::size_t>(INT32_MAX - count)) return;
  const auto length = static_cast<std::int32_t>(n);
  const bool inside = Inside(source, text.GetItems(), text.GetCapacity());
  const std::ptrdiff_t at = inside ? source - text.GetItems() : 0;
  // Grows to count + length + 1 when smaller: one byte more than the joined
  // text needs, as the string always did.
  if (!text.SetCount(count + length + 1)) return;
  C* items = text.GetItems();
  if (inside) source = items + at;
  std::memmove(items + count - 1, source, n * sizeof(C));
  items[count - 1 + length] = 0;
  text.SetCount(count + length);
}

template <class C>
int DynamicString<C>::Format(int maxLen, const C* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = FormatV(maxLen, format, args);
  va_end(args);
  return r;
}

template <class C>
int DynamicString<C>::AppendFormat(int maxLen, const C* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = AppendFormatV(maxLen, format, args);
  va_end(args);
  return r;
}

template <class C>
int DynamicString<C>::FormatV(int maxLen, const C* format, va_list args) {
  maxLen = ClampBound(maxLen);
  // A larger capacity stays and bounds the output instead of maxLen.
  const std::int32_t size = text.GetCapacity() > maxLen ? text.GetCapacity() : maxLen + 1;
  // An argument may be this string's own text: print aside, then store.
  PrintBuffer printed(static_cast<std::size_t>(size));
  if (!printed.Get()) return -1;
  const int r = VSnprintf(printed.Get(), static_cast<std::size_t>(size), format, args);
  if (r < 0) printed.Get()[0] = 0;
  const std::size_t length = std::strlen(printed.Get());
  if (!text.SetCount(size)) return -1;
  std::memcpy(text.GetItems(), printed.Get(), length + 1);
  text.SetCount(static_cast<std::int32_t>(length) + 1);
  return r;
}

template <class C>
int DynamicString<C>::AppendFormatV(int maxLen, const C* format, va_list args) {
  maxLen = ClampBound(maxLen);
  PrintBuffer printed(static_cast<std::size_t>(maxLen) + 1);
  if (!printed.Get()) return -1;
  const int r = VSnprintf(printed.Get(), static_cast<std::size_t>(maxLen) + 1, format, args);
  if (r < 0) printed.Get()[0] = 0;
  AppendText(printed.Get(), std::strlen(printed.Get()));
  return r;
}

template <class C>
bool DynamicString<C>::Read(MemReader& reader) {
  if (!text.Read(reader)) {
    text.Clear();
    return false;
  }
  const std::int32_t count = text.GetCount();
  if (count == 0) return true;
  // The count must be the text's length + 1: a missing closing zero would send
  // every later strlen past the storage.
  const C* items = text.GetItems();
  if (items[count - 1] != 0 || std::memchr(items, 0, static_cast<std::size_t>(count - 1))) {
    text.Clear();
    return false;
  }
  return true;
}

template class DynamicArray<char>;
template class DynamicString<char>;
template class Path<char>;

namespace {

// The calling thread's decimal point, never empty. localeconv() is not used on
// POSIX: it fills one static structure for the whole process, a data race as
// soon as two threads print.
const char* DecimalPoint() {
#if defined(_WIN32)
  // The Microsoft library's localeconv() hands out the locale's own data.
  const std::lconv* conventions = std::localeconv();
  const char* point = conventions ? conventions->decimal_point : nullptr;
#else
  const locale_t current = uselocale(locale_t{});
  const char* point =
      current == LC_GLOBAL_LOCALE ? nl_langinfo(RADIXCHAR) : nl_langinfo_l(RADIXCHAR, current);
#endif
  return point && *point ? point : ".";
}

}  // namespace

int VSnprintf(char* buffer, std::size_t size, const char* format, va_list args) {
  if (std::strcmp(DecimalPoint(), ".") == 0) return std::vsnprintf(buffer, size, format, args);
  return VSnprintfByConversion(buffer, size, format, args);
}

int Snprintf(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = VSnprintf(buffer, size, format, args);
  va_end(args);
  return r;
}

namespace {

// The output of a print: what passes the end of the buffer is counted, not
// stored.
struct Sink {
  char* buffer;
  std::size_t size;
  std::size_t length = 0;
  bool failed = false;

  void Put(const char* from, std::size_t n) {
    if (length + 1 < size) {
      const std::size_t room = size - 1 - length;
      std::memcpy(buffer + length, from, n < room ? n : room);
    }
    length += n;
  }
  // Where the next piece may print directly, and how many bytes it may use.
  char* Tail() { return length < size ? buffer + length : nullptr; }
  std::size_t TailSize() const { return length < size ? size - length : 0; }
};

// The locale's decimal point in a printed number becomes '.'; a number holds
// at most one. Returns the new length.
std::size_t PointToDot(char* number, std::size_t n, const char* point) {
  char* at = std::strstr(number, point);
  if (!at) return n;
  const std::size_t width = std::strlen(point);
  *at = '.';
  std::memmove(at + 1, at + width, n - static_cast<std::size_t>(at - number) - width + 1);
  return n - width + 1;
}

enum class Length { kNone, kHh, kH, kL, kLl, kJ, kZ, kT, kLongDouble };

}  // namespace

// Every conversion is printed on its own with the C library, so the output is
// the library's in all but the decimal point of numbers.
int VSnprintfByConversion(char* buffer, std::size_t size, const char* format, va_list args) {
  const char* point = DecimalPoint();
  Sink sink{buffer, size};
  const char* p = format;
  while (*p && !sink.failed) {
    if (*p != '%') {
      const char* start = p;
      while (*p && *p != '%') ++p;
      sink.Put(start, static_cast<std::size_t>(p - start));
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      sink.Put("%", 1);
      ++p;
      continue;
    }
    int stars[2] = {0, 0};
    int starCount = 0;
    while (*p && std::strchr("-+ #0'", *p)) ++p;
    if (*p == '*') {
      stars[starCount++] = va_arg(args, int);
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        stars[starCount++] = va_arg(args, int);
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') ++p;
      }
    }
    Length length = Length::kNone;
    switch (*p) {
      case 'h':
        ++p;
        length = *p == 'h' ? (++p, Length::kHh) : Length::kH;
        break;
      case 'l':
        ++p;
        length = *p == 'l' ? (++p, Length::kLl) : Length::kL;
        break;
      case 'j':
        ++p, length = Length::kJ;
        break;
      case 'z':
        ++p, length = Length::kZ;
        break;
      case 't':
        ++p, length = Length::kT;
        break;
      case 'L':
        ++p, length = Length::kLongDouble;
        break;
      default:
        break;
    }
    const char conversion = *p;
    if (!conversion) {
      sink.Put(start, static_cast<std::size_t>(p - start));
      break;
    }
    ++p;
    char spec[64];
    const auto specLength = static_cast<std::size_t>(p - start);
    if (specLength >= sizeof spec) {
      sink.failed = true;
      break;
    }
    std::memcpy(spec, start, specLength);
    spec[specLength] = 0;

    auto print = [&](char* to, std::size_t n, auto value) {
      switch (starCount) {
        case 0:
          return std::snprintf(to, n, spec, value);
        case 1:
          return std::snprintf(to, n, spec, stars[0], value);
        default:
          return std::snprintf(to, n, spec, stars[0], stars[1], value);
      }
    };
    auto direct = [&](auto value) {
      const int r = print(sink.Tail(), sink.TailSize(), value);
      if (r < 0)
        sink.failed = true;
      else
        sink.length += static_cast<std::size_t>(r);
    };
    auto number = [&](auto value) {
      char local[128];
      char* text = local;
      int r = print(local, sizeof local, value);
      if (r >= static_cast<int>(sizeof local)) {
        text = static_cast<char*>(MemAlloc(static_cast<std::size_t>(r) + 1));
        r = text ? print(text, static_cast<std::size_t>(r) + 1, value) : -1;
      }
      if (r < 0) {
        sink.failed = true;
      } else {
        const std::size_t n = PointToDot(text, static_cast<std::size_t>(r), point);
        sink.Put(text, n);
      }
      if (text && text != local) MemFree(text);
    };

    using SignedSize = std::make_signed_t<std::size_t>;
    using UnsignedDiff = std::make_unsigned_t<std::ptrdiff_t>;
    switch (conversion) {
      case 'd':
      case 'i':
        switch (length) {
          case Length::kL:
            direct(va_arg(args, long));
            break;
          case Length::kLl:
          case Length::kLongDouble:
            direct(va_arg(args, long long));
            break;
          case Length::kJ:
            direct(va_arg(args, std::intmax_t));
            break;
          case Length::kZ:
            direct(va_arg(args, SignedSize));
            break;
          case Length::kT:
            direct(va_arg(args, std::ptrdiff_t));
            break;
          default:
            direct(va_arg(args, int));
            break;
        }
        break;
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        switch (length) {
          case Length::kL:
            direct(va_arg(args, unsigned long));
            break;
          case Length::kLl:
          case Length::kLongDouble:
            direct(va_arg(args, unsigned long long));
            break;
          case Length::kJ:
            direct(va_arg(args, std::uintmax_t));
            break;
          case Length::kZ:
            direct(va_arg(args, std::size_t));
            break;
          case Length::kT:
            direct(va_arg(args, UnsignedDiff));
            break;
          default:
            direct(va_arg(args, unsigned));
            break;
        }
        break;
      case 'c':
        if (length == Length::kL)
          direct(va_arg(args, decltype(+std::wint_t{})));  // as promoted
        else
          direct(va_arg(args, int));
        break;
      case 's':
        if (length == Length::kL)
          direct(va_arg(args, const wchar_t*));
        else
          direct(va_arg(args, const char*));
        break;
      case 'p':
        direct(va_arg(args, void*));
        break;
      case 'n':
        // Writing through a pointer from a format is never wanted here.
        (void)va_arg(args, void*);
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (length == Length::kLongDouble)
          number(va_arg(args, long double));
        else
          number(va_arg(args, double));
        break;
      default:
        sink.Put(start, specLength);
        break;
    }
  }
  if (size > 0) buffer[sink.length < size ? sink.length : size - 1] = 0;
  return sink.failed ? -1 : static_cast<int>(sink.length);
}
