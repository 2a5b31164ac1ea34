/*
 * Gives a file key its default name, copies, compares, stores and hashes it, with equality and
 * hash both resting on class and name so that equal keys hash alike.
 */
#include "system/HddGateKey.h"

#include <atomic>

#include "cell/CellStream.h"
#include "cell/TextsEqual.h"
#include "system/HddGate.h"

namespace {

// The last number a made key took; the first key takes 1.
std::atomic<int> madeKeys{0};

}  // namespace

Cell* HddGateKey::New() {
  auto* key = new HddGateKey;
  // The width in %02i is only a minimum: number 7 gives document07.quarn, number 100 gives
  // document100.quarn.
  key->name.Format(64, "document%02i.quarn", ++madeKeys);
  return key;
}

void HddGateKey::CopyFrom(const Cell& source) {
  // Another kind of key has no name to take.
  if (&source != this && ClassRegistry::IsKindOf(source.ClassId(), kClassId))
    name = static_cast<const HddGateKey&>(source).name;
}

bool HddGateKey::IsEqual(const Cell& other) const {
  // The class is compared first because the cast is valid only for a key of this class.
  return other.ClassId() == ClassId() &&
         TextsEqual(name, static_cast<const HddGateKey&>(other).name);
}

bool HddGateKey::Read(MemReader& reader, double) {
  return ReadCountedString(reader, name);
}

bool HddGateKey::Write(MemWriter& writer) const {
  return WriteCountedString(writer, name);
}

std::uint64_t HddGateKey::GateKind() const {
  return HddGate::kClassId;
}

std::uint64_t HddGateKey::KeyHash() const {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char* p = name.GetText(); *p != '\0'; ++p) {
    // Byte 0xE9 enters as 0xFFFFFFFFFFFFFFE9 and so flips the upper 56 bits too.
    hash ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(*p)));
    hash *= 0x100000001B3ull;
  }
  return hash ^ GateKind() ^ ClassId();
}
