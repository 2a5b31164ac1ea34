#pragma once
// A new, empty folder for one test, removed with everything in it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> made{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path = std::filesystem::temp_directory_path() /
           ("valdo-system-" + std::to_string(stamp) + "-" + std::to_string(++made));
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The path of a name in the folder, as the 8-bit text the gates take.
  std::string operator/(const std::string& name) const { return (path / name).string(); }
  std::string Text() const { return path.string(); }

  // The names of the entries in a folder.
  static std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    return names;
  }
  std::vector<std::string> Names() const { return Names(path); }

  std::filesystem::path path;
};

// The process's current folder is folder for the holder's life; the one
// before comes back after.
class InCurrentFolder {
 public:
  explicit InCurrentFolder(const std::filesystem::path& folder)
      : before(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InCurrentFolder() {
    std::error_code error;
    std::filesystem::current_path(before, error);
  }
  InCurrentFolder(const InCurrentFolder&) = delete;
  InCurrentFolder& operator=(const InCurrentFolder&) = delete;

 private:
  std::filesystem::path before;
};

inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}
