#pragma once
// What the file gate and SysIO ask of the system, with one body per flavour
// (beside the SysIO helpers the flavour defines). Paths are 8-bit texts; on
// Windows they are UTF-8 and reach the system as UTF-16.
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "base/DynamicString.h"
#include "system/SysIO.h"

namespace platform {

// fopen; null when the file cannot be opened.
std::FILE* OpenFile(const char* path, const char* mode);
// The file a write to path replaces: a symbolic link (or a chain of them) is
// followed to the file it names, which need not exist yet; any other path is
// itself. False for a loop or a link that cannot be read.
bool ResolveTarget(const char* path, Path<char>& target);
// False when path is a file the user may not write, so that a plain open
// for writing would be refused (a read-only file). A missing path passes (its
// folders may still have to be made); so does a folder, which no file
// replaces anyway.
bool MayReplace(const char* path);
// Creates the new file path for writing, failing when it exists. It takes
// the mode (POSIX; on Windows the hidden and system attributes) of the file
// like when that exists, else the system's default for new files.
std::FILE* CreateFileLike(const char* path, const char* like);
// Puts the file's written data on the disk (fflush first).
bool SyncFile(std::FILE* file);
// Moves the file `from` to `to`, replacing a file there, and does not return
// before the new name is on the disk.
bool MoveFileOver(const char* from, const char* to);
bool RemoveFile(const char* path);
// A number that no other running process has.
std::uint64_t ProcessId();
// Whether a process with the number ProcessId gives runs now; true when
// that cannot be told.
bool ProcessRunning(std::uint64_t id);
// Calls visit with the name of each entry of the folder ("" is the working
// folder), "." and ".." included; nothing for a folder that cannot be read.
void ListFolder(const char* folder, void (*visit)(const char* name, void* context), void* context);
// '/' separates path components; on Windows '\' does too.
bool IsSeparator(char c);
// The length of the root a path starts from: 1 for a leading separator; on
// Windows 2 for a drive letter and ':', 3 with a separator after them. 0 for
// a relative path.
std::size_t RootLength(const char* path);
// The kind of the entry at path, links followed.
EntryKind KindOf(const char* path);
// The separator of the folders that the preferences path appends.
char PrefsSeparator();
// The modifier state when no source is installed; index 0 to 2.
bool DefaultKeyState(std::int32_t index);
// The local time of t, as localtime does it but for the caller alone.
bool LocalTime(std::time_t t, std::tm& out);

}  // namespace platform
