/*
 * Loads a plug-in's shared library and finds its entry function, through the Windows loader on
 * Windows and through dlopen elsewhere. One object holds at most one library: Open lets go of the
 * previous one first, Entry looks the symbol up in the current one, and Close or the destructor
 * unloads it. A pointer from Entry is dead once the library is unloaded.
 */
#include "headless/PluginLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace headless {

PluginLibrary::~PluginLibrary() {
  Close();
}

bool PluginLibrary::Open(const std::string& path, std::string* error) {
  Close();
#if defined(_WIN32)
  const int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  // The count includes the closing zero, because the length passed was -1: a five-letter ASCII
  // path gives 6.
  std::wstring wide(n > 0 ? static_cast<std::size_t>(n) : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
  // No error dialog for a file that is not a library.
  const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  handle_ = reinterpret_cast<void*>(LoadLibraryW(wide.c_str()));
  SetErrorMode(old);
  if (!handle_ && error) *error = "cannot load library \"" + path + "\"";
#else
  // RTLD_NOW makes an unresolved function fail here instead of at its first call.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_ && error) *error = "cannot load library \"" + path + "\"";
#endif
  return handle_ != nullptr;
}

PluginEntryFunction PluginLibrary::Entry() const {
  if (!handle_) return nullptr;
#if defined(_WIN32)
  FARPROC symbol = GetProcAddress(reinterpret_cast<HMODULE>(handle_), "c4d_main");
  return reinterpret_cast<PluginEntryFunction>(reinterpret_cast<void*>(symbol));
#else
  return reinterpret_cast<PluginEntryFunction>(dlsym(handle_, "c4d_main"));
#endif
}

void PluginLibrary::Close() {
  if (!handle_) return;
#if defined(_WIN32)
  FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
  handle_ = nullptr;
}

}  // namespace headless
