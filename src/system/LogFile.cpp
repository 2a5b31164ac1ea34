/*
 * Formats diagnostic text and hands it to the current backend as one run of bytes. The variadic
 * functions meet in AppendV, which formats, adds the newline if asked and calls the backend, whose
 * answer is not passed on. Calls that give a log name instead of a path first turn it into the
 * shared path.
 */
#include "system/LogFile.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "system/Platform.h"

namespace {

const LogBackend* installed = nullptr;

// The whole formatted text, however long: measured first, then printed.
void FormatAll(DynamicString<char>& text, const char* format, va_list args) {
  // Measuring uses up its argument list, so it works on a copy and args stays fresh for the
  // printing.
  va_list measure;
  va_copy(measure, args);
  const int length = VSnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length > 0) text.AppendFormatV(length, format, args);
}

void AppendV(const char* path, bool newline, const char* format, va_list args) {
  if (path == nullptr) return;
  DynamicString<char> text;
  FormatAll(text, format, args);
  if (newline) text.AppendCString("\n");
  const char* bytes = text.GetText();
  CurrentLogBackend().append(path, bytes, std::strlen(bytes));
}

}  // namespace

const LogBackend* SetLogBackend(const LogBackend* backend) {
  const LogBackend* old = installed != nullptr ? installed : &PlatformLogBackend();
  // Only the pointer is kept, so the backend must outlive its installation.
  installed = backend;
  return old;
}

const LogBackend& CurrentLogBackend() {
  return installed != nullptr ? *installed : PlatformLogBackend();
}

void GetLogPath(Path<char>& path, const char* name) {
  if (name == nullptr) return;
  path.Set(name);
  path.AppendCString(".log");
}

bool EmptyLogFile(const char* path) {
  return path != nullptr && CurrentLogBackend().empty(path);
}

void OpenLogDocument(const char* path) {
  if (path != nullptr) CurrentLogBackend().open(path);
}

void AppendLogText(const char* path, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendV(path, true, format, args);
  va_end(args);
}

void AppendLogRaw(const char* path, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendV(path, false, format, args);
  va_end(args);
}

void AppendLogStamp(const char* path, const char* format, ...) {
  if (path == nullptr) return;
  // Zeroed, so the stamp is an empty text when the local time cannot be had.
  char stamp[64] = {};
  std::tm local{};
  if (platform::LocalTime(std::time(nullptr), local) &&
      std::strftime(stamp, sizeof stamp, "[%Y-%m-%d %H:%M:%S] ", &local) == 0)
    stamp[0] = '\0';
  // The stamp holds no "%": it is its own format.
  AppendLogRaw(path, "%s", stamp);
  // The line is made by two appends: the stamp went out without a newline, and this one ends the
  // line.
  va_list args;
  va_start(args, format);
  AppendV(path, true, format, args);
  va_end(args);
}

Path<char>& SharedLogPath() {
  static Path<char> path;
  return path;
}

void AppendLogLine(const char* name, const char* format, ...) {
  // This is the shared path itself, so a name given here also serves later calls with a null name.
  // Until a first name is given it is empty and nothing is written.
  Path<char>& path = SharedLogPath();
  GetLogPath(path, name);
  if (path.IsEmpty()) return;
  va_list args;
  va_start(args, format);
  AppendV(path.GetText(), true, format, args);
  va_end(args);
}

void AppendLogRule(const char* name, char c, int count) {
  char rule[128];
  // The buffer holds 127 characters and the terminator: a count of 200 gives 127, and -5 gives an
  // empty line.
  const int n = count < 0 ? 0 : (count < 127 ? count : 127);
  std::memset(rule, c, static_cast<std::size_t>(n));
  rule[n] = '\0';
  AppendLogLine(name, "%s", rule);
}
