// The POSIX bodies of the file gate's file operations and the SysIO helpers.
// The flavour stands for macOS: the preferences live under
// HOME/Library/Preferences.
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/Heap.h"
#include "system/LogFile.h"
#include "system/Platform.h"
#include "system/SysIO.h"

extern char** environ;

namespace platform {

std::FILE* OpenFile(const char* path, const char* mode) {
  return std::fopen(path, mode);
}

bool ResolveTarget(const char* path, Path<char>& target) {
  target.Set(path);
  // As many links as the system follows in one open.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status;
    if (lstat(target.GetText(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    // A link longer than a path could be is no path to open.
    char link[PATH_MAX];
    const ssize_t n = readlink(target.GetText(), link, sizeof link);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link) return false;
    link[n] = '\0';
    const char* text = target.GetText();
    const char* slash = std::strrchr(text, '/');
    if (link[0] == '/' || slash == nullptr) {
      target.Set(link);
    } else {
      // A relative link counts from its own folder.
      const int folder = static_cast<int>(slash - text) + 1;
      Path<char> joined;
      joined.Format(folder + static_cast<int>(n), "%.*s%s", folder, text, link);
      target = joined;
    }
  }
  errno = ELOOP;
  return false;
}

bool MayReplace(const char* path) {
  struct stat status;
  if (stat(path, &status) != 0) return errno == ENOENT;
  if (S_ISDIR(status.st_mode)) return true;
  // With the effective ids, as an open would check.
  return faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
}

std::FILE* CreateFileLike(const char* path, const char* like) {
  struct stat status;
  const bool keep = stat(like, &status) == 0 && S_ISREG(status.st_mode);
  // Private until the mode is set; a new file gets the umask's default.
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keep ? 0600 : 0666);
  if (fd < 0) return nullptr;
  if (keep) {
    // Only a privileged writer can hand the file back to its owner; the
    // mode is set after, since a change of owner clears the set-id bits.
    if (fchown(fd, status.st_uid, status.st_gid) != 0) {
      // Else the file stays the writer's, as a copy would.
    }
    if (fchmod(fd, status.st_mode & 07777) != 0) {
      close(fd);
      unlink(path);
      return nullptr;
    }
  }
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    unlink(path);
  }
  return file;
}

bool SyncFile(std::FILE* file) {
  return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool MoveFileOver(const char* from, const char* to) {
  if (std::rename(from, to) != 0) return false;
  // The new name is an entry of the folder: sync the folder too.
  const char* slash = std::strrchr(to, '/');
  DynamicString<char> folder(".");
  if (slash == to)
    folder.Set("/");
  else if (slash != nullptr)
    folder.Format(static_cast<int>(slash - to), "%.*s", static_cast<int>(slash - to), to);
  const int fd = open(folder.GetText(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;  // the rename itself stands
  fsync(fd);
  close(fd);
  return true;
}

bool RemoveFile(const char* path) {
  return std::remove(path) == 0;
}

std::uint64_t ProcessId() {
  return static_cast<std::uint64_t>(getpid());
}

bool ProcessRunning(std::uint64_t id) {
  if (id == 0 || id > static_cast<std::uint64_t>(INT32_MAX)) return false;
  // EPERM: it runs under another user.
  return kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

void ListFolder(const char* folder, void (*visit)(const char* name, void* context), void* context) {
  DIR* dir = opendir(folder[0] != '\0' ? folder : ".");
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) visit(entry->d_name, context);
  closedir(dir);
}

bool IsSeparator(char c) {
  return c == '/';
}

std::size_t RootLength(const char* path) {
  return path != nullptr && path[0] == '/' ? 1 : 0;
}

EntryKind KindOf(const char* path) {
  struct stat status;
  if (stat(path, &status) != 0) return EntryKind::kOther;
  if (S_ISDIR(status.st_mode)) return EntryKind::kFolder;
  return S_ISREG(status.st_mode) ? EntryKind::kFile : EntryKind::kOther;
}

char PrefsSeparator() {
  return '/';
}

// Headless: no keyboard, every key is up.
bool DefaultKeyState(std::int32_t) {
  return false;
}

bool LocalTime(std::time_t t, std::tm& out) {
  return localtime_r(&t, &out) != nullptr;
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

bool SysIO::GetPrefsRoot(DynamicString<char>& path, bool create) {
  // A relative home would put the folder under whatever the working folder
  // is, an absent one at the file-system root.
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return false;
  path.Set(home);
  path.AppendCString("/Library/Preferences");
  AppendPath(path, "Holmvane");
  if (create) CreateFolders(path.GetText());
  return true;
}

void SysIO::SetProfileFolderSource(ProfileFolderSource) {}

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

bool PluginFolderPath(DynamicString<char>& path) {
  // The image holding this very function: the plug-in library, or the
  // executable the modules are linked into.
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&PluginFolderPath), &info) == 0 || info.dli_fname == nullptr ||
      info.dli_fname[0] == '\0')
    return false;
  path.Set(info.dli_fname);
  return true;
}

// The POSIX flavours have no logs: nothing is opened or written.
std::FILE* OpenLogFile(const char*, const char*) {
  return nullptr;
}

namespace {

bool NoEmpty(const char*) {
  return false;
}
bool NoAppend(const char*, const char*, std::size_t) {
  return false;
}
void NoOpen(const char*) {}

}  // namespace

const LogBackend& PlatformLogBackend() {
  static const LogBackend backend{NoEmpty, NoAppend, NoOpen};
  return backend;
}
