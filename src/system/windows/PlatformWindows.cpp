// The Windows bodies of the file gate's file operations and the SysIO
// helpers. Paths are UTF-8 and reach the system as UTF-16 through the wide
// calls, so that folders under a non-ASCII profile name are found.
// windows.h first: the shell headers build on it.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <sys/stat.h>

#include <cerrno>
#include <cwchar>
#include <filesystem>
#include <string>
#include <system_error>

#include "system/Platform.h"
#include "system/SysIO.h"

namespace {

// False for text that is not UTF-8.
bool Wide(const char* text, std::wstring& wide) {
  wide.clear();
  if (text == nullptr || text[0] == '\0') return true;
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<std::size_t>(n));
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.data(), n) != n)
    return false;
  wide.resize(static_cast<std::size_t>(n) - 1);
  return true;
}

// Surrogate pairs become one four-byte sequence.
void Utf8(const wchar_t* wide, DynamicString<char>& text) {
  text.Clear();
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return;
  std::string bytes(static_cast<std::size_t>(n), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, bytes.data(), n, nullptr, nullptr) == n)
    text.Set(bytes.c_str());
}

bool KeyDown(int virtualKey) {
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

// A plain rename does not replace an existing file here.
bool MoveFileOver(const char* from, const char* to) {
  std::wstring wideFrom;
  std::wstring wideTo;
  if (!Wide(from, wideFrom) || !Wide(to, wideTo)) return false;
  return MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool RemoveFile(const char* path) {
  std::wstring wide;
  return Wide(path, wide) && _wremove(wide.c_str()) == 0;
}

std::uint64_t ProcessId() {
  return GetCurrentProcessId();
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

char PrefsSeparator() {
  return '\\';
}

// Either Shift, Control or Alt key counts.
bool DefaultKeyState(std::int32_t index) {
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
  const std::filesystem::path folder(wide);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  return std::filesystem::exists(folder, error) && !error;
}

void SysIO::GetPrefsRoot(DynamicString<char>& path, bool create) {
  wchar_t profile[MAX_PATH + 1] = {};
  // Without a profile folder the root starts empty, as without HOME.
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, profile)))
    Utf8(profile, path);
  else
    path.Clear();
  path.AppendCString("\\.Holmvane");
  if (create) CreateFolders(path.GetText());
}

int SysIO::GetFileSize(const char* path, std::uint64_t& size) {
  std::wstring wide;
  if (!Wide(path, wide)) return 2;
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
  return reinterpret_cast<INT_PTR>(result) > 32;
}
