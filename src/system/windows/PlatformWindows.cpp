// The Windows bodies of the file gate's file operations and the SysIO
// helpers. Paths are UTF-8 and reach the system as UTF-16 through the wide
// calls, so that folders under a non-ASCII profile name are found.
// windows.h first: the shell headers build on it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <shlobj.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "system/LogFile.h"
#include "system/Platform.h"
#include "system/SysIO.h"

namespace {

// False for text that is not UTF-8.
bool Wide(const char* text, std::wstring& wide) {
  // Null and "" both succeed with an empty result, so a caller that needs a real path must test
  // for that itself.
  wide.clear();
  if (text == nullptr || text[0] == '\0') return true;
  // Length -1 makes the count include the terminator: "abc" gives 4. MB_ERR_INVALID_CHARS makes a
  // malformed sequence fail; without it the text would be converted with replacements and could
  // name another file.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<std::size_t>(n));
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.data(), n) != n)
    return false;
  // Drops the terminator, 4 back to 3 for "abc", so that text appended later follows the last
  // character directly.
  wide.resize(static_cast<std::size_t>(n) - 1);
  return true;
}

// Surrogate pairs become one four-byte sequence.
void Utf8(const wchar_t* wide, DynamicString<char>& text) {
  text.Clear();
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // The count includes the terminator: 1 is an empty text, 0 a failure. Either way text stays
  // empty, which ResolveTarget and PluginFolderPath take as failure.
  if (n <= 1) return;
  std::string bytes(static_cast<std::size_t>(n), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, bytes.data(), n, nullptr, nullptr) == n)
    text.Set(bytes.c_str());
}

bool KeyDown(int virtualKey) {
  // The high bit tells whether the key is down now; the low bit, about earlier presses, is masked
  // out.
  return (static_cast<unsigned short>(GetAsyncKeyState(virtualKey)) & 0x8000u) != 0;
}

}  // namespace

namespace platform {

std::FILE* OpenFile(const char* path, const char* mode) {
  std::wstring widePath;
  std::wstring wideMode;
  if (!Wide(path, widePath) || !Wide(mode, wideMode)) return nullptr;
  return _wfopen(widePath.c_str(), wideMode.c_str());
}

bool ResolveTarget(const char* path, Path<char>& target) {
  target.Set(path);
  std::wstring wide;
  if (!Wide(path, wide)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  // A missing path, or one that is no link, is its own target, already stored above.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return true;
  // The system follows the link (or chain) when it opens the path.
  const HANDLE handle =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // The handle was opened without access rights, which is enough to ask for its name, and with
  // backup semantics, which folders need. A dangling link fails here.
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::wstring resolved(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(handle, resolved.data(), static_cast<DWORD>(resolved.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  // When the buffer is too small the answer is the size needed, terminator included; on success it
  // is the length without it. A 300-character name answers 301 to the first call and 300 to the
  // second.
  if (n >= resolved.size()) {
    resolved.resize(n);
    n = GetFinalPathNameByHandleW(handle, resolved.data(), n,
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  CloseHandle(handle);
  // 0 is a failed call; a count that still does not fit means the name grew between the two calls.
  if (n == 0 || n >= resolved.size()) return false;
  // Cuts off the unused rest of the buffer. Below, the UNC prefix is tested first because it also
  // begins with the shorter one: "\\?\UNC\srv\share" becomes "\\srv\share", "\\?\C:\a" becomes
  // "C:\a".
  resolved.resize(n);
  // The answer starts with \\?\ (or \\?\UNC\ for a share).
  if (resolved.compare(0, 8, L"\\\\?\\UNC\\") == 0)
    resolved.replace(0, 8, L"\\\\");
  else if (resolved.compare(0, 4, L"\\\\?\\") == 0)
    resolved.erase(0, 4);
  Utf8(resolved.c_str(), target);
  return !target.IsEmpty();
}

bool MayReplace(const char* path) {
  std::wstring wide;
  if (!Wide(path, wide)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // Only an absent file or folder counts as free to write; any other error, such as access
    // denied, answers false.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  // A folder answers true, as in the POSIX body; the checks below concern files.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  // What an open for writing would meet: the file's access rights.
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // OPEN_EXISTING neither creates nor empties the file, so this trial open leaves its content as
  // it was.
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

std::FILE* CreateFileLike(const char* path, const char* like) {
  std::wstring wide;
  std::wstring wideLike;
  if (!Wide(path, wide) || !Wide(like, wideLike)) return nullptr;
  const DWORD old =
      wideLike.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wideLike.c_str());
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    // Only these two attributes are carried over. They replace FILE_ATTRIBUTE_NORMAL instead of
    // joining it, because that one is valid only alone: hidden plus archive gives hidden.
    const DWORD kept = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    if (kept != 0) attributes = kept;
  }
  const HANDLE handle =
      CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
  // CREATE_NEW fails when the name is taken, so an existing file is not overwritten. Share mode 0
  // keeps others from opening the new one until it is closed.
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // Ownership moves up one step at a time: the descriptor takes over the handle, then the stream
  // the descriptor. Each failure below therefore closes only the current owner.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd == -1) {
    CloseHandle(handle);
    DeleteFileW(wide.c_str());
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    // Closes the handle underneath as well. It has to come before the delete, which an open handle
    // without delete sharing would block.
    _close(fd);
    DeleteFileW(wide.c_str());
  }
  return file;
}

bool SyncFile(std::FILE* file) {
  // The C library's buffer must reach the system first, since FlushFileBuffers knows only what the
  // system has been given.
  if (std::fflush(file) != 0) return false;
  const intptr_t handle = _get_osfhandle(_fileno(file));
  return handle != -1 && FlushFileBuffers(reinterpret_cast<HANDLE>(handle)) != 0;
}

// A plain rename does not replace an existing file here; write-through
// returns once the move is on the disk.
bool MoveFileOver(const char* from, const char* to) {
  std::wstring wideFrom;
  std::wstring wideTo;
  if (!Wide(from, wideFrom) || !Wide(to, wideTo)) return false;
  // Copying is not allowed by the flags, so a move to another volume fails instead of becoming a
  // copy.
  return MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveFile(const char* path) {
  std::wstring wide;
  return Wide(path, wide) && _wremove(wide.c_str()) == 0;
}

std::uint64_t ProcessId() {
  return GetCurrentProcessId();
}

bool ProcessRunning(std::uint64_t id) {
  // The system's ids have 32 bits. Without the upper bound 0x100000004 would be cut to 4 and the
  // answer would be about another process.
  if (id == 0 || id > 0xFFFFFFFFull) return false;
  const HANDLE process =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  // No such process; a process of another user answers access denied.
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  // An ended process can still be opened while someone holds a handle to it, so the exit code
  // decides. If the code cannot be read, the process counts as running.
  const bool running = GetExitCodeProcess(process, &code) == 0 || code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

void ListFolder(const char* folder, void (*visit)(const char* name, void* context), void* context) {
  std::wstring wide;
  if (!Wide(folder, wide)) return;
  // The search wants a pattern: "C:\a" becomes "C:\a\*", while "C:\" needs only the star.
  if (!wide.empty() && wide.back() != L'\\' && wide.back() != L'/') wide += L'\\';
  wide += L'*';
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(wide.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  // Reused for every entry, so a visitor must copy a name it wants to keep.
  DynamicString<char> name;
  // FindFirstFileW has already delivered the first entry, so it is visited before the next is
  // asked for. "." and ".." are passed on too; CollectEntry drops them.
  do {
    Utf8(found.cFileName, name);
    visit(name.GetText(), context);
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

std::size_t RootLength(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  if (IsSeparator(path[0])) return 1;
  // Setting this bit turns an upper-case letter into its lower-case form, 'C' into 'c', so one
  // range test covers both.
  const char letter = static_cast<char>(path[0] | 0x20);
  if (letter < 'a' || letter > 'z' || path[1] != ':') return 0;
  // "C:\a" gives 3 and "C:a" gives 2. Reading path[2] stays inside the text, as path[1] is known
  // to be the colon.
  return IsSeparator(path[2]) ? 3 : 2;
}

EntryKind KindOf(const char* path) {
  std::wstring wide;
  if (!Wide(path, wide) || wide.empty()) return EntryKind::kOther;
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::kOther;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // A link: what it leads to, as an open follows it.
    const HANDLE handle =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return EntryKind::kOther;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(handle, &information) != 0;
    CloseHandle(handle);
    if (!known) return EntryKind::kOther;
    // From here on the target's attributes replace the link's, so a link to a folder is reported
    // as a folder.
    attributes = information.dwFileAttributes;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::kFolder;
  return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryKind::kOther : EntryKind::kFile;
}

char PrefsSeparator() {
  return '\\';
}

bool LocalTime(std::time_t t, std::tm& out) {
  // Here the result comes first and 0 means success, unlike localtime_r in the POSIX body.
  return localtime_s(&out, &t) == 0;
}

// Either Shift, Control or Alt key counts.
bool DefaultKeyState(std::int32_t index) {
  // VK_CONTROL and VK_MENU, the Alt key, each stand for the left and the right key.
  switch (index) {
    case 0:
      return KeyDown(VK_RSHIFT) || KeyDown(VK_LSHIFT) || KeyDown(VK_SHIFT);
    case 1:
      return KeyDown(VK_CONTROL);
    case 2:
      return KeyDown(VK_MENU);
    default:
      return false;
  }
}

}  // namespace platform

bool SysIO::CreateFolders(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  std::wstring wide;
  if (!Wide(path, wide)) return false;
  // Made from the wide text, because a path built from char would be read in the process's code
  // page, not as UTF-8.
  const std::filesystem::path folder(wide);
  std::error_code error;
  // The returned bool is false for a folder that was already there, so success is judged by the
  // error code and the check for existence.
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  return std::filesystem::exists(folder, error) && !error;
}

namespace {

// The default source; it has the signature of ProfileFolderSource, so GetPrefsRoot can call either
// one through the same expression.
bool SystemProfileFolder(DynamicString<char>& folder) {
  wchar_t profile[MAX_PATH + 1] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, profile))) return false;
  Utf8(profile, folder);
  return true;
}

std::atomic<SysIO::ProfileFolderSource> profileSource{nullptr};

}  // namespace

void SysIO::SetProfileFolderSource(ProfileFolderSource source) {
  profileSource.store(source);
}

bool SysIO::GetPrefsRoot(DynamicString<char>& path, bool create) {
  const ProfileFolderSource source = profileSource.load();
  DynamicString<char> folder;
  // Without a profile folder "\.Holmvane" would land at the drive root.
  if (!(source != nullptr ? source : SystemProfileFolder)(folder)) return false;
  // An empty text has root length 0 as well, so past this line there is a last character to look
  // at.
  if (platform::RootLength(folder.GetText()) == 0) return false;
  const char* text = folder.GetText();
  // "C:\Users\x" gets a separator; a bare "C:\" already ends with one.
  if (!platform::IsSeparator(text[std::strlen(text) - 1])) folder.AppendCString("\\");
  folder.AppendCString(".Holmvane");
  if (create) CreateFolders(folder.GetText());
  // Set only now, so that both false answers above leave path untouched.
  path.Set(folder.GetText());
  return true;
}

int SysIO::GetFileSize(const char* path, std::uint64_t& size) {
  std::wstring wide;
  if (!Wide(path, wide)) return 2;
  // The 64-bit form, so that the size of a file beyond 4 GB fits.
  struct _stat64 status;
  if (_wstat64(wide.c_str(), &status) != 0) return errno == ENOENT ? 1 : 2;
  if ((status.st_mode & 0x4000) != 0) return 1;
  size = static_cast<std::uint64_t>(status.st_size);
  return 0;
}

bool SysIO::OpenDocument(const char* path) {
  std::wstring wide;
  if (!Wide(path, wide)) return false;
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // The result is a number in the guise of a handle: values up to 32 are errors, larger ones mean
  // success.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool PluginFolderPath(DynamicString<char>& path) {
  // Any address inside the library names it; the count of references to it
  // stays as it is.
  static const char kInside = 0;
  HMODULE module = nullptr;
  if (GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&kInside), &module) == 0)
    return false;
  // MAX_PATH first; a longer path (the answer fills the buffer) gets room up
  // to the longest path the system knows.
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    std::wstring buffer(size, L'\0');
    const DWORD n = GetModuleFileNameW(module, buffer.data(), size);
    if (n == 0) return false;
    // A cut-off answer fills the buffer and returns size itself, so only a smaller count proves
    // the path whole. After 260 the next round tries 520.
    if (n < size) {
      buffer.resize(n);
      DynamicString<char> text;
      Utf8(buffer.c_str(), text);
      // Utf8 leaves the text empty when it cannot convert; the caller's path is still unchanged
      // then.
      if (text.IsEmpty()) return false;
      path.Set(text.GetText());
      return true;
    }
  }
  return false;
}

// A log file another program holds open (an editor showing the last log)
// may refuse an open for a moment: four attempts, 50 ms apart.
std::FILE* OpenLogFile(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  std::wstring widePath;
  std::wstring wideMode;
  // Wide accepts an empty path, so it is refused separately, before any attempt or wait.
  if (!Wide(path, widePath) || !Wide(mode, wideMode) || widePath.empty()) return nullptr;
  for (int attempt = 0;; ++attempt) {
    if (std::FILE* file = _wfopen(widePath.c_str(), wideMode.c_str())) return file;
    // Attempts count from 0, so the fourth failure returns without another sleep, after three
    // waits or about 150 ms. The cause is not examined: every failed open is tried again.
    if (attempt == 3) return nullptr;
    // The steady clock keeps the wait at 50 ms even when the system time is changed meanwhile.
    std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                  std::chrono::nanoseconds(50000000));
  }
}

namespace {

// "wt" empties the file.
bool EmptyFile(const char* path) {
  std::FILE* file = OpenLogFile(path, "wt");
  if (file == nullptr) return false;
  // Opening has done the work, creating the file if it was missing; nothing is written.
  std::fclose(file);
  return true;
}

// Text mode: each "\n" reaches the file as CR LF.
bool AppendFile(const char* path, const char* bytes, std::size_t count) {
  // Opened and closed within each call, so the log is not held open between two writes.
  std::FILE* file = OpenLogFile(path, "at");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes, 1, count, file) == count;
  // The close stands first so that it runs after a short write too. It also flushes, so an error
  // that fwrite's buffering hid, such as a full disk, still makes the answer false.
  return std::fclose(file) == 0 && written;
}

// No verb: the file type's default action. The answer is not needed.
void OpenWithDefault(const char* path) {
  std::wstring wide;
  if (!Wide(path, wide)) return;
  ShellExecuteW(nullptr, nullptr, wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

const LogBackend& PlatformLogBackend() {
  // Filled by position, so the order must stay empty, append, open. Being static, it outlives the
  // returned reference.
  static const LogBackend backend{EmptyFile, AppendFile, OpenWithDefault};
  return backend;
}
