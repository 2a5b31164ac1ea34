#pragma once
// Where settings files of a test go. ScopedHome sets the home for its life:
// HOME on POSIX, the profile-folder source on Windows; null stands for no
// home (HOME unset, the profile query failing). Nested ones restore the one
// before; after the outermost the system answers again. TempHome gives a
// test process a fresh home of its own, removed at the end, so that no run
// writes into a real home or a shared wine prefix.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "system/SysIO.h"

#if !defined(_WIN32)
#include <unistd.h>
#else
#include <process.h>
#endif

class ScopedHome {
 public:
  explicit ScopedHome(const char* home) {
#if defined(_WIN32)
    old = State();
    State() = {home != nullptr, home != nullptr ? home : ""};
    outermost = ++Depth() == 1;
    SysIO::SetProfileFolderSource(&Source);
#else
    const char* value = std::getenv("HOME");
    old = {value != nullptr, value != nullptr ? value : ""};
    if (home != nullptr)
      setenv("HOME", home, 1);
    else
      unsetenv("HOME");
#endif
  }
  ~ScopedHome() {
#if defined(_WIN32)
    State() = old;
    --Depth();
    if (outermost) SysIO::SetProfileFolderSource(nullptr);
#else
    if (old.present)
      setenv("HOME", old.text.c_str(), 1);
    else
      unsetenv("HOME");
#endif
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  struct Home {
    bool present = false;
    std::string text;
  };
#if defined(_WIN32)
  // Before the first ScopedHome no source is set: the system's answers.
  static Home& State() {
    static Home state;
    return state;
  }
  static int& Depth() {
    static int depth = 0;
    return depth;
  }
  static bool Source(DynamicString<char>& folder) {
    if (!State().present) return false;
    folder.Set(State().text.c_str());
    return true;
  }
  bool outermost = false;
#endif
  Home old;
};

class TempHome {
 public:
  TempHome() : folder(Make()), home(folder.string().c_str()) {}
  ~TempHome() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

 private:
  static std::filesystem::path Make() {
#if defined(_WIN32)
    const long long process = _getpid();
#else
    const long long process = getpid();
#endif
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path made =
        std::filesystem::temp_directory_path() /
        ("valdo-home-" + std::to_string(process) + "-" + std::to_string(stamp));
    std::filesystem::create_directories(made);
    return made;
  }
  std::filesystem::path folder;
  ScopedHome home;
};
