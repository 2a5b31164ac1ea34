#include "system/HddGate.h"

#include <atomic>
#include <cstring>

#include "base/Container.h"
#include "system/Platform.h"
#include "system/SysIO.h"

namespace {

// Distinguishes the files being written by gates of one process.
std::atomic<std::uint64_t> writes{0};

// The longest file name the file systems take, in bytes; on Windows it is
// 255 UTF-16 units, which a UTF-8 name never has fewer of than bytes.
constexpr std::size_t kNameMax = 255;
// The longest temporary suffix: ".~", two 20-digit numbers around "-", ".tmp".
constexpr std::size_t kSuffixMax = 2 + 20 + 1 + 20 + 4;

// Where the last component of the path starts.
std::size_t NameStart(const char* path) {
  std::size_t start = std::strlen(path);
  while (start > 0 && !platform::IsSeparator(path[start - 1])) --start;
  return start;
}

// All but the last component; "/" for a file in the root, empty without a
// separator.
Path<char> ParentPath(const char* path) {
  const std::size_t end = NameStart(path);
  if (end == 0) return Path<char>();
  std::size_t cut = end - 1;
  if (cut == 0) cut = 1;
  Path<char> parent;
  parent.Format(static_cast<int>(cut), "%.*s", static_cast<int>(cut), path);
  return parent;
}

// How much of the file name starts its temporaries' names: all of it, or
// when the longest suffix would take the name past kNameMax, the bytes that
// leave room for it, cut before a whole UTF-8 character.
std::size_t StemLength(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length + kSuffixMax <= kNameMax) return length;
  std::size_t stem = kNameMax - kSuffixMax;
  while (stem > 0 && (static_cast<unsigned char>(name[stem]) & 0xC0u) == 0x80u) --stem;
  return stem;
}

// Reads the decimal number at text up to the character end; false for no
// digit, another character or more than 64 bits.
bool ReadNumber(const char*& text, char end, std::uint64_t& value) {
  value = 0;
  const char* start = text;
  for (; *text >= '0' && *text <= '9'; ++text) {
    const auto digit = static_cast<std::uint64_t>(*text - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return text != start && *text++ == end;
}

// What a save removes beside its target: files named as this gate names its
// temporaries, "<stem>.~<process>-<count>.tmp", whose writing process no
// longer runs. Temporaries of this process belong to gates still open.
struct StaleScan {
  const char* stem;
  std::size_t stemLength;
  Container<Path<char>> found;
};

void NoteIfStale(const char* entry, void* context) {
  auto& scan = *static_cast<StaleScan*>(context);
  if (std::strncmp(entry, scan.stem, scan.stemLength) != 0) return;
  const char* text = entry + scan.stemLength;
  if (text[0] != '.' || text[1] != '~') return;
  text += 2;
  std::uint64_t process = 0;
  std::uint64_t count = 0;
  if (!ReadNumber(text, '-', process) || !ReadNumber(text, '.', count)) return;
  if (std::strcmp(text, "tmp") != 0) return;
  if (process == platform::ProcessId() || platform::ProcessRunning(process)) return;
  scan.found.Append(new Path<char>(entry));
}

// Removes the stale temporaries in the folder that ends at prefix.
void RemoveStaleTemporaries(const Path<char>& prefix, const char* stem, std::size_t stemLength) {
  StaleScan scan{stem, stemLength, {}};
  const Path<char> folder = ParentPath(prefix.GetText());
  platform::ListFolder(folder.GetText(), &NoteIfStale, &scan);
  for (const Path<char>* name : scan.found) {
    Path<char> path = prefix;
    path.Append(*name);
    platform::RemoveFile(path.GetText());
  }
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
    // A link stays a link: the file it names is replaced.
    if (!platform::ResolveTarget(key.name.GetText(), target)) return false;
    if (!platform::MayReplace(target.GetText())) return false;
    const char* text = target.GetText();
    const std::size_t nameStart = NameStart(text);
    const std::size_t stemLength = StemLength(text + nameStart);
    Path<char> prefix;
    prefix.Format(static_cast<int>(nameStart), "%.*s", static_cast<int>(nameStart), text);
    temp.Format(static_cast<int>(nameStart + stemLength + kSuffixMax), "%s%.*s.~%llu-%llu.tmp",
                prefix.GetText(), static_cast<int>(stemLength), text + nameStart,
                static_cast<unsigned long long>(platform::ProcessId()),
                static_cast<unsigned long long>(++writes));
    RemoveStaleTemporaries(prefix, text + nameStart, stemLength);
    failed = false;
    if (!OpenForWriting()) return false;
  }
  mode = m;
  return true;
}

bool HddGate::OpenForWriting() {
  file = platform::CreateFileLike(temp.GetText(), target.GetText());
  if (file != nullptr) return true;
  const Path<char> parent = ParentPath(temp.GetText());
  if (!parent.IsEmpty() && !SysIO::CreateFolders(parent.GetText())) return false;
  file = platform::CreateFileLike(temp.GetText(), target.GetText());
  return file != nullptr;
}

bool HddGate::Close() {
  if (file == nullptr) return true;
  const bool writing = mode == 1;
  bool ok = !failed;
  // The data reach the disk before the new name does: a crash leaves the old
  // file or the whole new one.
  if (writing && !platform::SyncFile(file)) ok = false;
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
