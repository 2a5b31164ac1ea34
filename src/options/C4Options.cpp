#include "options/C4Options.h"

#include <bit>
#include <cstring>

#include "base/MemBlock.h"
#include "options/Opt.h"
#include "system/ChunkFile.h"
#include "system/HddGate.h"
#include "system/SysIO.h"

namespace {

constexpr std::size_t kVersionSize = 8;
// A record file shorter than the record gives this much from its start.
constexpr std::size_t kShortRecord = 32;
// What a record file that cannot give kShortRecord bytes zeroes.
constexpr std::size_t kZeroedOnFailure = 24;

// Reads n bytes from the file's start into bytes; false when it has fewer.
bool ReadStart(const char* path, std::uint8_t* bytes, std::size_t n) {
  HddGate gate(path);
  if (!gate.Open(0)) return false;
  const bool read = gate.ReadBytes(bytes, n);
  gate.Close();
  return read;
}

// The record from its file; true when the file opened.
bool LoadRecord(const DynamicString<char>* path, s_C4Options& record) {
  std::uint8_t bytes[s_C4Options::kSize] = {};
  bool opened = false;
  if (path != nullptr) {
    HddGate gate(path->GetText());
    opened = gate.Open(0);
    if (opened) {
      const bool whole = gate.ReadBytes(bytes, sizeof bytes);
      gate.Close();
      if (whole) {
        record.ReadBytes(bytes, sizeof bytes);
        return true;
      }
      if (ReadStart(path->GetText(), bytes, kShortRecord)) {
        record.ReadBytes(bytes, kShortRecord);
        return true;
      }
    }
  }
  std::memset(bytes, 0, kZeroedOnFailure);
  record.ReadBytes(bytes, kZeroedOnFailure);
  return opened;
}

// The tree file into the held store; true when its bytes were read.
bool LoadTree(const char* path, SObject<Opt>& store) {
  std::uint64_t size = 0;
  if (SysIO::GetFileSize(path, size) != 0 || size == 0) return false;
  HddGate gate(path);
  if (!gate.Open(0)) return false;
  MemBlock bytes;
  const bool read = ReadGateBlock(gate, bytes, size, 0);
  gate.Close();
  if (!read) return false;
  LoadOptionStore(store, bytes);
  return true;
}

}  // namespace

void s_C4Options::ReadBytes(const std::uint8_t* bytes, std::size_t n) {
  if (n > kSize) n = kSize;
  if (n >= kVersionSize) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kVersionSize; ++i)
      bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    version = std::bit_cast<double>(bits);
  }
  if (n > kVersionSize) std::memcpy(reserved.data(), bytes + kVersionSize, n - kVersionSize);
}

void s_C4Options::WriteBytes(std::uint8_t (&bytes)[kSize]) const {
  const auto bits = std::bit_cast<std::uint64_t>(version);
  for (std::size_t i = 0; i < kVersionSize; ++i)
    bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  std::memcpy(bytes + kVersionSize, reserved.data(), kReservedSize);
}

SObject<s_C4Options>& C4OptionsHolder() {
  static SObject<s_C4Options> holder;
  return holder;
}

bool GetOptionsPath(const SysIO* io, DynamicString<char>& path, bool create) {
  DynamicString<char> folder;
  if (io == nullptr || !io->GetPrefsFolder(folder, create)) {
    path.Clear();
    return false;
  }
  SysIO::AppendPrefsName(folder, "options.cfg");
  path.Set(folder.GetText());
  return true;
}

bool LoadOptions(SObject<s_C4Options>& record, SObject<Opt>& store) {
  if (record.Get() == nullptr) record.Set(new s_C4Options);
  if (store.Get() == nullptr) store.Set(new Opt);
  DynamicString<char> path;
  const bool found = GetOptionsPath(SysIOHolder().Get(), path, false);
  bool result = LoadRecord(found ? &path : nullptr, *record.Get());
  // A NaN is no version either.
  if (!(record.Get()->version == s_C4Options::kVersion))
    record.Get()->version = s_C4Options::kVersion;
  if (found) {
    path.AppendCString("g");
    if (LoadTree(path.GetText(), store)) return true;
  }
  store.Get()->ClearChangedRec();
  return result;
}

bool SaveOptions(SObject<s_C4Options>& record, SObject<Opt>& store) {
  if (record.Get() == nullptr) return false;
  DynamicString<char> path;
  if (!GetOptionsPath(SysIOHolder().Get(), path, true)) return false;
  if (store.Get() != nullptr) store.Get()->ClearChangedRec();
  // A folder in the record file's place cannot be replaced: the tree file is
  // still worth writing.
  if (SysIO::IsFolder(path.GetText())) {
    SaveOptionsTree(store);
    return false;
  }
  HddGate gate(path.GetText());
  if (!gate.Open(1)) {
    SaveOptionsTree(store);
    return false;
  }
  std::uint8_t bytes[s_C4Options::kSize];
  record.Get()->WriteBytes(bytes);
  if (!gate.WriteBytes(bytes, sizeof bytes) || !gate.Close()) return false;
  return SaveOptionsTree(store);
}
