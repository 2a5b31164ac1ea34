// The POSIX bodies of the file gate's file operations and the SysIO helpers.
// The flavour stands for macOS: the preferences live under
// HOME/Library/Preferences.
#include <errno.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/Heap.h"
#include "system/Platform.h"
#include "system/SysIO.h"

extern char** environ;

namespace platform {

std::FILE* OpenFile(const char* path, const char* mode) {
  return std::fopen(path, mode);
}

bool MoveFileOver(const char* from, const char* to) {
  return std::rename(from, to) == 0;
}

bool RemoveFile(const char* path) {
  return std::remove(path) == 0;
}

std::uint64_t ProcessId() {
  return static_cast<std::uint64_t>(getpid());
}

bool IsSeparator(char c) {
  return c == '/';
}

char PrefsSeparator() {
  return '/';
}

// Headless: no keyboard, every key is up.
bool DefaultKeyState(std::int32_t) {
  return false;
}

}  // namespace platform

namespace {

// The working folder followed by "/" and the path.
bool MakeAbsolute(const char* path, DynamicString<char>& absolute) {
  for (std::size_t size = 256; size <= (std::size_t{1} << 20); size *= 2) {
    char* buffer = static_cast<char*>(MemAlloc(size));
    if (buffer == nullptr) return false;
    const bool ok = getcwd(buffer, size) != nullptr;
    if (ok) absolute.Set(buffer);
    MemFree(buffer);
    if (ok) {
      SysIO::AppendPath(absolute, path);
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

}  // namespace

bool SysIO::CreateFolders(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return false;
  return std::filesystem::exists(path, error) && !error;
}

void SysIO::GetPrefsRoot(DynamicString<char>& path, bool create) {
  const char* home = std::getenv("HOME");
  path.Set(home != nullptr ? home : "");
  path.AppendCString("/Library/Preferences");
  AppendPath(path, "Holmvane");
  if (create) CreateFolders(path.GetText());
}

int SysIO::GetFileSize(const char* path, std::uint64_t& size) {
  struct stat status;
  if (stat(path != nullptr ? path : "", &status) != 0) return errno == ENOENT ? 1 : 2;
  if ((status.st_mode & 0x4000) != 0) return 1;
  size = static_cast<std::uint64_t>(status.st_size);
  return 0;
}

bool SysIO::OpenDocument(const char* path) {
  if (path == nullptr) path = "";
  // Absolute, so that the opener never reads the path as an option or a URL.
  DynamicString<char> absolute(path);
  if (path[0] != '\0' && path[0] != '/' && !MakeAbsolute(path, absolute)) return false;
  const char* program = GetDocumentOpener();
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(absolute.GetText()), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
  }
  return true;
}
