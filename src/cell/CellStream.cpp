#include "cell/CellStream.h"

#include <cfloat>
#include <cstring>
#include <memory>

#include "base/Heap.h"
#include "cell/ClassRegistry.h"
#include "cell/HCell.h"
#include "cell/Tag.h"
#include "cell/TextsEqual.h"

namespace {

constexpr std::size_t kPiece = 256;  // characters converted per stream call

// ReadCountedString that also tells whether the text kept all its stored
// characters: whole is false when a zero byte among them ends it early. A
// lone zero byte is the empty text stored with its terminator, and whole.
bool ReadCountedText(MemReader& reader, DynamicString<char>& text, bool& whole) {
  text.Clear();
  whole = true;
  std::int32_t count = 0;
  if (!reader.Read(&count, sizeof count) || count < 0) return false;
  const auto n = static_cast<std::size_t>(count);
  if (n > reader.Remaining() / 2) return false;
  if (n == 0) return true;
  char local[kPiece + 1];
  char* chars = n <= kPiece ? local : static_cast<char*>(MemAlloc(n + 1));
  if (chars == nullptr) return false;
  bool ok = true;
  std::uint16_t piece[kPiece];
  for (std::size_t at = 0; at < n && ok; at += kPiece) {
    const std::size_t k = n - at < kPiece ? n - at : kPiece;
    ok = reader.Read(piece, k * 2);
    if (ok)
      for (std::size_t i = 0; i < k; ++i) chars[at + i] = static_cast<char>(piece[i] & 0xFF);
  }
  chars[n] = 0;
  if (ok) {
    text.Set(chars);
    whole = n == 1 || std::memchr(chars, 0, n) == nullptr;
  }
  if (chars != local) MemFree(chars);
  return ok;
}

struct EntryHeader {
  DynamicString<char> name;
  // False when a zero byte among the stored characters cut the name short:
  // such a name equals no member's byte for byte, not even the shorter one.
  bool nameWhole = true;
  std::uint64_t classId = 0;
  std::uint64_t size = 0;       // bytes after the size field, closing byte included
  std::uint64_t bodyStart = 0;  // reader position after the size field
  std::uint64_t End() const { return bodyStart + size; }
};

bool ReadHeader(MemReader& reader, EntryHeader& header) {
  if (!ReadCountedText(reader, header.name, header.nameWhole)) return false;
  if (!reader.Read(&header.classId, sizeof header.classId)) return false;
  if (!reader.Read(&header.size, sizeof header.size)) return false;
  header.bodyStart = reader.Tell();
  // An entry that claims more bytes than are left is damaged: skipping by its
  // size would land anywhere, and reading on from there could turn body bytes
  // into entries.
  return header.size <= reader.Remaining();
}

// Reads the entry body into the member. A body that does not end exactly
// where its entry ends was not written for this value and counts as failed.
bool ReadBody(MemReader& reader, const EntryHeader& header, Tag& member) {
  DynamicString<char> versionText;
  if (!ReadCountedString(reader, versionText)) return false;
  Cell* value = member.GetValue();
  if (!value->Read(reader, EntryVersion(versionText))) return false;
  std::uint8_t closing = 0;
  if (!reader.Read(&closing, 1)) return false;
  if (reader.Tell() != header.End()) return false;
  member.SetChanged();
  return true;
}

// ReadBody for older data, where a failed entry is skipped and reading goes
// on: the member keeps the value it had before the entry, not the part read
// (which may hold bytes of the next entry). A value that cannot be copied
// aside is not read.
bool ReadBodyOrKeep(MemReader& reader, const EntryHeader& header, Tag& member) {
  Cell* value = member.GetValue();
  std::unique_ptr<Cell> before(CloneCell(value));
  if (before == nullptr) return false;
  if (ReadBody(reader, header, member)) return true;
  value->CopyValues(*before);
  return false;
}

// The member an entry is read into: its value is of the entry's class exactly
// and the names match.
bool Matches(const EntryHeader& header, const Tag& member) {
  const Cell* value = member.GetValue();
  return header.nameWhole && value != nullptr && value->ClassId() == header.classId &&
         TextsEqual(header.name, member.GetName());
}

// The persistent members of a cell by name and value class, built once per
// read of older data, so that each entry finds the first member of its name
// and class in member order without scanning them all. Open addressing, at
// most half full; small cells keep the table on the stack. Names and value
// classes do not change while the members are read.
class MemberIndex {
 public:
  explicit MemberIndex(const HCell& cell);
  ~MemberIndex() {
    if (slots != local) MemFree(slots);
  }
  MemberIndex(const MemberIndex&) = delete;
  MemberIndex& operator=(const MemberIndex&) = delete;

  // The first member in member order that the entry matches, or null.
  Tag* Find(const EntryHeader& header) const;

 private:
  static constexpr std::size_t kLocalSlots = 64;

  // FNV-1a over the name's bytes, then the class id mixed in.
  static std::size_t Hash(const char* name, std::uint64_t classId) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const char* c = name; *c != '\0'; ++c)
      h = (h ^ static_cast<unsigned char>(*c)) * 0x100000001B3ull;
    h ^= classId + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 29;
    return static_cast<std::size_t>(h * 0xBF58476D1CE4E5B9ull >> 32);
  }

  const HCell& cell;
  std::int32_t local[kLocalSlots];
  // Member index + 1 per slot, 0 for an empty slot; null when the table could
  // not be allocated, and Find then scans the members.
  std::int32_t* slots = nullptr;
  std::size_t mask = 0;
};

MemberIndex::MemberIndex(const HCell& cell) : cell(cell) {
  const auto n = static_cast<std::size_t>(cell.GetMemberCount());
  std::size_t capacity = kLocalSlots;
  while (capacity < 2 * n) capacity *= 2;
  slots = capacity == kLocalSlots
              ? local
              : static_cast<std::int32_t*>(MemAlloc(capacity * sizeof(std::int32_t)));
  if (slots == nullptr) return;
  std::memset(slots, 0, capacity * sizeof(std::int32_t));
  mask = capacity - 1;
  for (std::int32_t i = 0; i < cell.GetMemberCount(); ++i) {
    const Tag* member = cell.GetPersistentMember(i);
    if (member == nullptr || member->GetValue() == nullptr) continue;
    const std::uint64_t classId = member->GetValue()->ClassId();
    for (std::size_t at = Hash(member->GetName().GetText(), classId) & mask;;
         at = (at + 1) & mask) {
      if (slots[at] == 0) {
        slots[at] = i + 1;
        break;
      }
      // An earlier member of this name and class is the one entries find.
      const Tag* earlier = cell.GetPersistentMember(slots[at] - 1);
      if (earlier->GetValue()->ClassId() == classId &&
          TextsEqual(earlier->GetName(), member->GetName()))
        break;
    }
  }
}

Tag* MemberIndex::Find(const EntryHeader& header) const {
  if (slots == nullptr) {
    for (std::int32_t i = 0; i < cell.GetMemberCount(); ++i) {
      Tag* candidate = cell.GetPersistentMember(i);
      if (candidate != nullptr && Matches(header, *candidate)) return candidate;
    }
    return nullptr;
  }
  if (!header.nameWhole) return nullptr;
  for (std::size_t at = Hash(header.name.GetText(), header.classId) & mask; slots[at] != 0;
       at = (at + 1) & mask) {
    Tag* member = cell.GetPersistentMember(slots[at] - 1);
    if (Matches(header, *member)) return member;
  }
  return nullptr;
}

}  // namespace

bool ReadCountedString(MemReader& reader, DynamicString<char>& text) {
  bool whole = true;
  return ReadCountedText(reader, text, whole);
}

bool WriteCountedString(MemWriter& writer, const char* text, std::int32_t count) {
  if (count < 0) count = 0;
  if (!writer.Write(&count, sizeof count)) return false;
  const auto n = static_cast<std::size_t>(count);
  std::uint16_t piece[kPiece];
  for (std::size_t at = 0; at < n; at += kPiece) {
    const std::size_t k = n - at < kPiece ? n - at : kPiece;
    // Sign-extended: characters above 127 get the high byte 0xFF.
    for (std::size_t i = 0; i < k; ++i)
      piece[i] = static_cast<std::uint16_t>(static_cast<signed char>(text[at + i]));
    if (!writer.Write(piece, k * 2)) return false;
  }
  return true;
}

bool WriteCountedString(MemWriter& writer, const DynamicString<char>& text) {
  const std::int32_t n = text.GetCount() > 0 ? text.GetCount() - 1 : 0;
  return WriteCountedString(writer, text.GetText(), n);
}

double EntryVersion(const DynamicString<char>& text) {
  const char* t = text.GetText();
  if (t[0] == '\0' || t[0] == '0') return kCellStreamOldestVersion;
  double version = 0.0;
  return Sscanf(t, "%lf", &version) == 1 ? version : 0.0;
}

bool HCell::Write(MemWriter& writer) const {
  const std::int32_t count = GetPersistentCount();
  if (!writer.Write(&count, sizeof count)) return false;
  for (std::int32_t i = 0; i < GetMemberCount(); ++i) {
    const Tag* member = GetPersistentMember(i);
    if (member == nullptr) continue;
    const Cell* value = member->GetValue();
    const std::uint64_t classId = value != nullptr ? value->ClassId() : 0;
    if (!WriteCountedString(writer, member->GetName())) return false;
    if (!writer.Write(&classId, sizeof classId)) return false;
    // The size is known only after the body: write a placeholder and patch it.
    const std::uint64_t at = writer.Tell();
    std::uint64_t size = 0;
    if (!writer.Write(&size, sizeof size)) return false;
    if (!WriteCountedString(writer, kCellStreamVersionText,
                            static_cast<std::int32_t>(sizeof kCellStreamVersionText - 1)))
      return false;
    if (value != nullptr && !value->Write(writer)) return false;
    const std::uint8_t closing = 0;
    if (!writer.Write(&closing, 1)) return false;
    size = writer.Tell() - at - sizeof size;
    if (!writer.Patch(at, &size, sizeof size)) return false;
  }
  return true;
}

bool HCell::Read(MemReader& reader, double version) {
  if (GetMemberCount() == 0) BuildMembers();
  if (version > kCellStreamVersion) return false;
  std::int32_t count = 0;
  if (!reader.Read(&count, sizeof count) || count < 0) return false;

  if (version == kCellStreamVersion) {
    // Strict: one entry per persistent member, in member order.
    if (count != GetPersistentCount()) return false;
    for (std::int32_t i = 0; i < GetMemberCount(); ++i) {
      Tag* member = GetPersistentMember(i);
      if (member == nullptr) continue;
      EntryHeader header;
      if (!ReadHeader(reader, header)) return false;
      if (Matches(header, *member)) {
        if (!ReadBody(reader, header, *member)) return false;
      } else {
        reader.Seek(header.End());
      }
    }
  } else {
    // Older data: each entry goes to the first member of its name and class.
    const MemberIndex index(*this);
    for (std::int32_t k = 0; k < count; ++k) {
      EntryHeader header;
      if (!ReadHeader(reader, header)) return false;
      // No class keeps a legacy map, so this answers -1 and the entry is
      // matched by name and class.
      FindLegacyEntry(header.name.GetText(), header.classId, version, DBL_MAX);
      Tag* member = index.Find(header);
      if (member == nullptr || !ReadBodyOrKeep(reader, header, *member)) reader.Seek(header.End());
    }
  }
  SetChanged();
  return true;
}
