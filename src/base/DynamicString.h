#pragma once
// The plug-in's 8-bit text string, kept zero-terminated in a DynamicArray whose
// count includes the zero byte (count 0 is the empty text, with or without
// storage). Bytes are copied as they are; lengths are byte counts.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "base/DynamicArray.h"

// mingw's printf checks would follow the Microsoft library; the plug-in prints
// with the standard one there too.
#if defined(__MINGW32__)
#define VALDO_PRINTF_FORMAT(f, a) [[gnu::format(gnu_printf, f, a)]]
#else
#define VALDO_PRINTF_FORMAT(f, a) [[gnu::format(printf, f, a)]]
#endif
// clang refuses the check on a character type that is a template parameter.
#if defined(__clang__)
#define VALDO_PRINTF_FORMAT_T(f, a)
#else
#define VALDO_PRINTF_FORMAT_T(f, a) VALDO_PRINTF_FORMAT(f, a)
#endif

template <class C>
class DynamicString {
 public:
  DynamicString() = default;
  // A null text gives the empty string without storage.
  DynamicString(const C* text);  // NOLINT(google-explicit-constructor)
  DynamicString(const DynamicString& source) = default;
  DynamicString& operator=(const DynamicString& source) = default;
  virtual ~DynamicString() = default;
  // Count 0; the storage stays for the next operation.
  virtual void Clear() { text.Clear(); }

  // The text, or "" when the string has no count.
  const C* GetText() const;
  bool IsEmpty() const;
  std::int32_t GetCount() const { return text.GetCount(); }
  std::int32_t GetCapacity() const { return text.GetCapacity(); }

  // The source may lie in this string's own storage: every operation takes
  // the length and position of its source before it grows the storage.
  void Set(const C* source);
  void Append(const DynamicString& other);
  void AppendCString(const C* source);
  // Removes the last character before the closing zero; false, nothing
  // changed, when the text is empty.
  bool RemoveLast() {
    const std::int32_t n = text.GetCount();
    if (n < 2) return false;
    text[n - 2] = 0;
    return text.SetCount(n - 1);
  }

  // printf-style output of at most maxLen characters (more when the capacity
  // is already larger), printed with '.' as the decimal point whatever the
  // process locale. Return the length of the complete output, as vsnprintf.
  VALDO_PRINTF_FORMAT_T(3, 4) int Format(int maxLen, const C* format, ...);
  VALDO_PRINTF_FORMAT_T(3, 4) int AppendFormat(int maxLen, const C* format, ...);
  int FormatV(int maxLen, const C* format, va_list args);
  int AppendFormatV(int maxLen, const C* format, va_list args);

  // Stream form: the text array's (int32 count, then count bytes with the
  // closing zero). A text that breaks the zero-termination rule is refused and
  // leaves the string empty.
  bool Read(MemReader& reader);
  bool Write(MemWriter& writer) const { return text.Write(writer); }

 protected:
  // Replaces the content with, or appends, the n bytes at source and a zero
  // byte; source may lie in this string's own storage.
  void SetBytes(const C* source, std::size_t n);
  void AppendBytes(const C* source, std::size_t n);
  void AppendText(const C* source, std::size_t n);

  DynamicArray<C> text;
};

// A DynamicString that holds a file-system path.
template <class C>
class Path : public DynamicString<C> {
 public:
  Path() = default;
  Path(const C* text) : DynamicString<C>(text) {}  // NOLINT(google-explicit-constructor)
  Path(const Path&) = default;
  Path& operator=(const Path&) = default;
  ~Path() override = default;
};

extern template class DynamicArray<char>;
extern template class DynamicString<char>;
extern template class Path<char>;

// vsnprintf with '.' as the decimal point whatever the process locale; the
// same code prints every formatted text of the plug-in.
int VSnprintf(char* buffer, std::size_t size, const char* format, va_list args);
VALDO_PRINTF_FORMAT(3, 4) int Snprintf(char* buffer, std::size_t size, const char* format, ...);
// sscanf in the C locale whatever the process locale. Knows white space,
// literal characters, %% and the conversions %d %i %u %ld %lld %lu %llu %f %lf
// (no field widths, no %s). Returns the number of values stored, or -1 when the
// text ends before the first conversion.
int VSscanf(const char* text, const char* format, va_list args);
int Sscanf(const char* text, const char* format, ...);
// The printing behind VSnprintf when the locale's decimal point is not '.':
// one conversion at a time, with that point replaced in every number.
int VSnprintfByConversion(char* buffer, std::size_t size, const char* format, va_list args);
