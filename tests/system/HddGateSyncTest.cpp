// The order in which a save reaches the disk, seen from the system calls:
// this program's own fsync and rename stand in front of the C library's and
// write down what they are asked.
#if !defined(_WIN32)
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "system/HddGate.h"
#include "system/TempFolder.h"

namespace {

bool recording = false;
std::vector<std::string> calls;

std::string PathOf(int fd) {
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : "?";
}

}  // namespace

extern "C" int fsync(int fd) {
  using Fn = int (*)(int);
  static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fsync"));
  if (recording) calls.push_back("fsync " + PathOf(fd));
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  using Fn = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "rename"));
  if (recording) calls.push_back(std::string("rename ") + from + " " + to);
  return real(from, to);
}

namespace {

TEST(HddGateSave, TheDataReachTheDiskBeforeTheNewName) {
  TempFolder folder;
  // The folder as the system names it, for the paths behind the descriptors.
  char real[PATH_MAX];
  ASSERT_NE(realpath(folder.Text().c_str(), real), nullptr);
  const std::string path = std::string(real) + "/t.quarn";
  WriteFileBytes(path, {'o', 'l', 'd'});
  calls.clear();
  recording = true;
  HddGate gate(path.c_str());
  const bool saved = gate.Open(1) && gate.WriteBytes("new", 3) && gate.Close();
  recording = false;
  ASSERT_TRUE(saved);
  ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(calls);
  const std::string temp = calls[0].substr(6);
  EXPECT_EQ(calls[0].substr(0, 6), "fsync ");
  EXPECT_NE(temp, path);
  EXPECT_EQ(calls[1], "rename " + temp + " " + path);
  EXPECT_EQ(calls[2], "fsync " + std::string(real));  // the folder's new entry
  EXPECT_EQ(ReadFileBytes(path), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
}

}  // namespace
#endif
