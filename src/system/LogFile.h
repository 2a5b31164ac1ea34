#pragma once
// The diagnostic text logs (the scene log of object command 1204). Every
// line opens its file, appends and closes it again; nothing is buffered
// across lines, so a line is on the disk before the next one is made. The
// file operations go through a replaceable backend: the flavour's own (on
// Windows the file itself, in text mode; in the POSIX flavours, which have
// no logs, nothing at all) or one a test installs. A log is named by a
// short text; its path is the name + ".log", relative, so the file lies in
// the process's current folder.
//
// Threads: the logs are written from the host's thread only; the shared
// log path and the installed backend are not guarded.
#include <cstddef>
#include <cstdio>

#include "base/DynamicString.h"

// What the logs ask of the system. Paths are UTF-8.
struct LogBackend {
  // Starts the file afresh, empty; false when it could not be opened.
  bool (*empty)(const char* path);
  // Appends the bytes; false when the file could not be opened.
  bool (*append)(const char* path, const char* bytes, std::size_t count);
  // Opens the file with the system's default application; nothing waits
  // for that application.
  void (*open)(const char* path);
};

// The flavour's own backend (one body per flavour).
const LogBackend& PlatformLogBackend();
// Installs a backend (null: the flavour's own again) and answers the one it
// replaces.
const LogBackend* SetLogBackend(const LogBackend* backend);
const LogBackend& CurrentLogBackend();

// The file opened with a file mode, at most four attempts 50 ms apart;
// null for a null path or when every attempt failed. Only the Windows body
// opens anything; the POSIX one answers null.
std::FILE* OpenLogFile(const char* path, const char* mode);

// path becomes name + ".log"; a null name leaves it as it was.
void GetLogPath(Path<char>& path, const char* name);
// Starts the file afresh; true when that worked.
bool EmptyLogFile(const char* path);
// Opens the file with the default application.
void OpenLogDocument(const char* path);
// One line: the formatted text and "\n". A null path, or a file that cannot
// be opened, writes nothing.
VALDO_PRINTF_FORMAT(2, 3) void AppendLogText(const char* path, const char* format, ...);
// The same without the "\n".
VALDO_PRINTF_FORMAT(2, 3) void AppendLogRaw(const char* path, const char* format, ...);
// One line that starts with the local date and time, "[YYYY-MM-DD hh:mm:ss] ".
VALDO_PRINTF_FORMAT(2, 3) void AppendLogStamp(const char* path, const char* format, ...);
// A line on the log called name: the process-wide log path is rebuilt from
// the name (kept when the name is null), then AppendLogText.
VALDO_PRINTF_FORMAT(2, 3) void AppendLogLine(const char* name, const char* format, ...);
// A line of count copies of c (a rule between blocks) on the log called
// name, as AppendLogLine writes it.
void AppendLogRule(const char* name, char c, int count);
// The process-wide log path the lines of AppendLogLine go to.
Path<char>& SharedLogPath();
