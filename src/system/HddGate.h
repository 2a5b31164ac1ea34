#pragma once
// A gate on one file: the key's name is the path. Reading opens the file
// itself. Writing goes to a new file beside the one it replaces (missing
// folders are created), which takes the old file's place only when every
// write, the flush to disk, the close and the replacement succeeded;
// otherwise the old file stays as it was and nothing is left behind.
// - A link is followed: the file it names is replaced, the link stays.
// - A file the user may not write is refused at the open, as a plain open for
//   writing would be.
// - The new file has the old one's mode (on Windows its hidden and system
//   attributes).
// - The new file is named "<name>.~<process>-<count>.tmp"; a name too long
//   for that suffix lends only its first bytes. Such files of processes that
//   no longer run are removed by the next save beside them.
// Built directly, never by id; closes when destroyed.
#include <cstdint>
#include <cstdio>

#include "base/DynamicString.h"
#include "system/HddGateKey.h"
#include "system/VirtualGate.h"

class HddGate : public VirtualGate {
  CELL_CLASS(HddGate, VirtualGate)

  HddGate() = default;
  explicit HddGate(const char* path) : key(path) {}
  ~HddGate() override;

  // Takes an HddGateKey's name; keys of other gates are ignored.
  void SetKey(const GateKey& key) override;
  bool Open(std::int32_t mode) override;
  // Reading: closes, true. Writing: false when anything failed, the file then
  // unchanged.
  bool Close() override;
  bool WriteBytes(const void* bytes, std::uint64_t n) override;
  bool ReadBytes(void* bytes, std::uint64_t n) override;
  bool IsOpen() const override { return file != nullptr; }
  const GateKey& GetKey() const override { return key; }

  HddGateKey key;
  std::int32_t mode = 2;  // 0 reading, 1 writing, 2 closed

 private:
  // Opens the file being written, creating the missing folders above it.
  bool OpenForWriting();

  std::FILE* file = nullptr;
  Path<char> target;  // the file a write replaces, links followed
  Path<char> temp;    // the file being written
  bool failed = false;
};
