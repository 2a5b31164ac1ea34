#pragma once
// A plug-in library opened through the OS loader.
#include <string>

#include "cinema/PluginEntry.h"

namespace headless {

class PluginLibrary {
 public:
  PluginLibrary() = default;
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;
  ~PluginLibrary();

  // False with a message when the file cannot be loaded as a library.
  bool Open(const std::string& path, std::string* error);
  // The library's c4d_main, or null.
  PluginEntryFunction Entry() const;
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

}  // namespace headless
