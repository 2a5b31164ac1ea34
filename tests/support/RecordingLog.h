#pragma once
// A log backend that keeps every log file's text in memory, installed for
// the recorder's life (the backend before it comes back after). Files are
// keyed by path; "empty" starts a file's text afresh, "append" adds bytes,
// "open" is logged. With `refuse` set every open fails and nothing is kept.
#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "system/LogFile.h"

class RecordingLog {
 public:
  RecordingLog() {
    Active() = this;
    previous = SetLogBackend(&kBackend);
  }
  ~RecordingLog() {
    SetLogBackend(previous);
    Active() = nullptr;
  }
  RecordingLog(const RecordingLog&) = delete;
  RecordingLog& operator=(const RecordingLog&) = delete;

  // The file's lines without their "\n"; a last line without one counts.
  std::vector<std::string> Lines(const std::string& path) const {
    std::vector<std::string> lines;
    const auto it = files.find(path);
    if (it == files.end()) return lines;
    std::istringstream in(it->second);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::map<std::string, std::string> files;
  std::vector<std::string> opened;
  int empties = 0;
  int appends = 0;
  bool refuse = false;

 private:
  static RecordingLog*& Active() {
    static RecordingLog* active = nullptr;
    return active;
  }
  static bool Empty(const char* path) {
    RecordingLog& log = *Active();
    ++log.empties;
    if (log.refuse) return false;
    log.files[path].clear();
    return true;
  }
  static bool Append(const char* path, const char* bytes, std::size_t count) {
    RecordingLog& log = *Active();
    ++log.appends;
    if (log.refuse) return false;
    log.files[path].append(bytes, count);
    return true;
  }
  static void Open(const char* path) { Active()->opened.push_back(path); }

  static constexpr LogBackend kBackend{Empty, Append, Open};
  const LogBackend* previous = nullptr;
};
