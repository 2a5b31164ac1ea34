#pragma once
// An in-memory gate for the chunk-file tests: its "file" is a byte vector
// that a write replaces only when it closes without a failed write, as the
// file gate does. It counts its calls, keeps the sizes of the reads, and can
// fail the k-th write.
#include <cstdint>
#include <cstring>
#include <vector>

#include "system/GateKey.h"
#include "system/VirtualGate.h"

class MemGateKey : public GateKey {
  CELL_CLASS_NAMED(MemGateKey, "TestMemGateKey", GateKey::kClassId)
  static Cell* New() { return new MemGateKey; }
  std::uint64_t GateKind() const override;
  std::uint64_t KeyHash() const override { return 0; }
};

class MemGate : public VirtualGate {
  CELL_CLASS_NAMED(MemGate, "TestMemGate", VirtualGate::kClassId)

  MemGate() = default;
  explicit MemGate(std::vector<std::uint8_t> bytes) : data(std::move(bytes)) {}
  ~MemGate() override { Close(); }

  void SetKey(const GateKey&) override {}
  bool Open(std::int32_t m) override {
    ++opens;
    if (mode != 2 || (m != 0 && m != 1) || refuseOpen) return false;
    mode = m;
    at = 0;
    pending.clear();
    failed = false;
    return true;
  }
  bool Close() override {
    ++closes;
    if (mode == 1 && !failed) data = pending;
    const bool ok = mode != 1 || !failed;
    mode = 2;
    return ok;
  }
  bool WriteBytes(const void* bytes, std::uint64_t n) override {
    if (mode != 1) return false;
    ++writes;
    if (writes == failWrite) {
      failed = true;
      return false;
    }
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    pending.insert(pending.end(), p, p + n);
    return true;
  }
  bool ReadBytes(void* bytes, std::uint64_t n) override {
    if (mode != 0) return false;
    reads.push_back(n);
    if (n > data.size() - at) {
      at = data.size();
      return false;
    }
    if (n > 0) std::memcpy(bytes, data.data() + at, static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n);
    return true;
  }
  bool IsOpen() const override { return mode != 2; }
  const GateKey& GetKey() const override { return key; }

  std::vector<std::uint8_t> data;  // the committed "file"
  std::int32_t mode = 2;
  int failWrite = 0;  // the write that fails, counted from 1; 0 for none
  bool refuseOpen = false;
  int opens = 0;
  int closes = 0;
  int writes = 0;
  std::vector<std::uint64_t> reads;

 private:
  MemGateKey key;
  std::vector<std::uint8_t> pending;
  std::size_t at = 0;
  bool failed = false;
};

inline std::uint64_t MemGateKey::GateKind() const {
  return MemGate::kClassId;
}
