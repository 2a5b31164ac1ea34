#include "system/HddGate.h"

#include <atomic>
#include <cstring>

#include "system/Platform.h"
#include "system/SysIO.h"

namespace {

// Distinguishes the files being written by gates of one process.
std::atomic<std::uint64_t> writes{0};

// All but the last component; "/" for a file in the root, empty without a
// separator.
Path<char> ParentPath(const char* path) {
  std::size_t end = std::strlen(path);
  while (end > 0 && !platform::IsSeparator(path[end - 1])) --end;
  if (end == 0) return Path<char>();
  std::size_t cut = end - 1;
  if (cut == 0) cut = 1;
  Path<char> parent;
  parent.Format(static_cast<int>(cut), "%.*s", static_cast<int>(cut), path);
  return parent;
}

}  // namespace

HddGate::~HddGate() {
  Close();
}

void HddGate::SetKey(const GateKey& k) {
  if (k.GateKind() == kClassId) key.name = static_cast<const HddGateKey&>(k).name;
}

bool HddGate::Open(std::int32_t m) {
  if (IsOpen() || (m != 0 && m != 1)) return false;
  if (m == 0) {
    file = platform::OpenFile(key.name.GetText(), "rb");
    if (file == nullptr) return false;
  } else {
    // A file without a name has no folder to be written in.
    if (key.name.IsEmpty()) return false;
    target = key.name;
    temp.Format(static_cast<int>(std::strlen(target.GetText())) + 48, "%s.~%llu-%llu.tmp",
                target.GetText(), static_cast<unsigned long long>(platform::ProcessId()),
                static_cast<unsigned long long>(++writes));
    failed = false;
    if (!OpenForWriting()) return false;
  }
  mode = m;
  return true;
}

bool HddGate::OpenForWriting() {
  file = platform::OpenFile(temp.GetText(), "wb");
  if (file != nullptr) return true;
  const Path<char> parent = ParentPath(temp.GetText());
  if (!parent.IsEmpty() && !SysIO::CreateFolders(parent.GetText())) return false;
  file = platform::OpenFile(temp.GetText(), "wb");
  return file != nullptr;
}

bool HddGate::Close() {
  if (file == nullptr) return true;
  const bool writing = mode == 1;
  bool ok = !failed;
  if (writing && std::fflush(file) != 0) ok = false;
  if (std::fclose(file) != 0) ok = false;
  file = nullptr;
  mode = 2;
  if (!writing) return true;
  if (ok) ok = platform::MoveFileOver(temp.GetText(), target.GetText());
  if (!ok) platform::RemoveFile(temp.GetText());
  failed = false;
  return ok;
}

bool HddGate::WriteBytes(const void* bytes, std::uint64_t n) {
  if (file == nullptr || mode != 1) return false;
  if (n == 0) return true;
  const bool ok = n <= SIZE_MAX && std::fwrite(bytes, 1, static_cast<std::size_t>(n), file) == n;
  if (!ok) failed = true;
  return ok;
}

bool HddGate::ReadBytes(void* bytes, std::uint64_t n) {
  if (file == nullptr || mode != 0) return false;
  if (n == 0) return true;
  return n <= SIZE_MAX && std::fread(bytes, 1, static_cast<std::size_t>(n), file) == n;
}
