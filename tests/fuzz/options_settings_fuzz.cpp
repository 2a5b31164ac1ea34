// Arbitrary bytes as the two settings files, loaded at start: byte 0 picks
// which files exist and whether a saved pair is damaged instead of taken
// as given; bytes 1-2 (little-endian) are the record file's length, the rest
// is the tree file. Whatever the files hold, the load leaves a record of
// version 2027.0 and a complete store with no change flag set; saving them
// and loading again gives the same record and the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "FuzzSupport.h"
#include "base/MemBlock.h"
#include "cell/IntCell.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "options/C4Options.h"
#include "options/Opt.h"
#include "options/RegisterOptionsClasses.h"
#include "support/FakeSysIO.h"
#include "support/TestHome.h"
#include "system/SysIO.h"

namespace {

DynamicString<char>& RecordPath() {
  static DynamicString<char> path;
  return path;
}

void WriteFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  Check(file != nullptr);
  Check(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  Check(std::fclose(file) == 0);
}

std::vector<std::uint8_t> ReadFile(const char* path) {
  std::vector<std::uint8_t> bytes;
  std::FILE* file = std::fopen(path, "rb");
  Check(file != nullptr);
  for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
  std::fclose(file);
  return bytes;
}

DynamicString<char> TreePath() {
  DynamicString<char> path(RecordPath().GetText());
  path.AppendCString("g");
  return path;
}

std::vector<std::uint8_t> RecordBytes(const s_C4Options& record) {
  std::uint8_t bytes[s_C4Options::kSize];
  record.WriteBytes(bytes);
  return std::vector<std::uint8_t>(bytes, bytes + sizeof bytes);
}

std::vector<std::uint8_t> TreeBytes(const Opt& store) {
  return WrittenBy(store);
}

// A saved record (reserved bytes marked) and the tree of a store off its
// defaults, as one record length and the two files.
const std::vector<std::uint8_t>& SavedPair() {
  static const std::vector<std::uint8_t> bytes = [] {
    s_C4Options record;
    record.version = s_C4Options::kVersion;
    for (std::size_t i = 0; i < record.reserved.size(); ++i)
      record.reserved[i] = static_cast<std::uint8_t>(i);
    Opt store;
    store.MemberValue<IntCell>(Opt::kNurbsDiv)->Set(400);
    std::vector<std::uint8_t> pair{s_C4Options::kSize & 0xFF, s_C4Options::kSize >> 8};
    const std::vector<std::uint8_t> head = RecordBytes(record);
    const std::vector<std::uint8_t> tree = TreeBytes(store);
    pair.insert(pair.end(), head.begin(), head.end());
    pair.insert(pair.end(), tree.begin(), tree.end());
    return pair;
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterCellClasses();
  RegisterModelClasses();
  RegisterOptionsClasses();
  static TempHome home;
  SysIOHolder().Set(new FakeSysIO("H"));
  Check(GetOptionsPath(SysIOHolder().Get(), RecordPath(), true));
  SavedPair();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const std::vector<std::uint8_t> pair = mode & 1
                                             ? Damage(SavedPair(), data + 1, size - 1)
                                             : std::vector<std::uint8_t>(data + 1, data + size);
  std::size_t at = 0;
  std::size_t recordSize = 0;
  if (pair.size() >= 2) {
    recordSize = pair[0] | static_cast<std::size_t>(pair[1]) << 8;
    at = 2;
  }
  if (recordSize > pair.size() - at) recordSize = pair.size() - at;
  std::remove(RecordPath().GetText());
  std::remove(TreePath().GetText());
  if ((mode & 2) == 0)
    WriteFile(RecordPath().GetText(),
              std::vector<std::uint8_t>(pair.begin() + at, pair.begin() + at + recordSize));
  if ((mode & 4) == 0)
    WriteFile(TreePath().GetText(),
              std::vector<std::uint8_t>(pair.begin() + at + recordSize, pair.end()));

  SObject<s_C4Options> record;
  SObject<Opt> store;
  LoadOptions(record, store);
  Check(record.Get() != nullptr && record.Get()->version == s_C4Options::kVersion);
  Check(store.Get() != nullptr && store.Get()->GetMemberCount() == Opt::kMemberCount);
  Check(!store.Get()->IsChanged());

  const std::vector<std::uint8_t> recordBytes = RecordBytes(*record.Get());
  const std::vector<std::uint8_t> tree = TreeBytes(*store.Get());
  Check(SaveOptions(record, store));
  Check(ReadFile(RecordPath().GetText()) == recordBytes);
  Check(ReadFile(TreePath().GetText()) == tree);
  SObject<s_C4Options> second;
  SObject<Opt> secondStore;
  Check(LoadOptions(second, secondStore));
  Check(RecordBytes(*second.Get()) == recordBytes);
  Check(TreeBytes(*secondStore.Get()) == tree);
  return 0;
}
