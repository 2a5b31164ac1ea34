#pragma once
// What the file gate and SysIO ask of the system, with one body per flavour
// (beside the SysIO helpers the flavour defines). Paths are 8-bit texts; on
// Windows they are UTF-8 and reach the system as UTF-16.
#include <cstdint>
#include <cstdio>

namespace platform {

// fopen; null when the file cannot be opened.
std::FILE* OpenFile(const char* path, const char* mode);
// Moves the file `from` to `to`, replacing a file there.
bool MoveFileOver(const char* from, const char* to);
bool RemoveFile(const char* path);
// A number that no other running process has.
std::uint64_t ProcessId();
// '/' separates path components; on Windows '\' does too.
bool IsSeparator(char c);
// The separator of the folders that the preferences path appends.
char PrefsSeparator();
// The modifier state when no source is installed; index 0 to 2.
bool DefaultKeyState(std::int32_t index);

}  // namespace platform
