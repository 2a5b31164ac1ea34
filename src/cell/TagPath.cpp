/*
 * Copies, compares and streams tag paths, handing the slot walk to the shared presence-list
 * helpers and supplying only the per-item work. Read and Write must keep the same order: name,
 * then slots, each item as class id, index, key.
 */
#include "cell/TagPath.h"

#include "cell/CellStream.h"
#include "cell/ClassRegistry.h"
#include "cell/PresenceList.h"

namespace {

// Tested both ways, so argument order does not matter. Not transitive: two sibling classes each
// match their base but not each other.
bool SameClassKind(std::uint64_t a, std::uint64_t b) {
  return a == b || ClassRegistry::IsKindOf(a, b) || ClassRegistry::IsKindOf(b, a);
}

}  // namespace

void TagPath::Assign(const TagPath& source) {
  // Without this, Clear would empty the source before it is copied.
  if (&source == this) return;
  items.Clear();
  items.AppendAll(source.items);
  name = source.name;
}

bool TagPath::IsEqual(const TagPath& other) const {
  return PresenceListsEqual(items, other.items, [](const TagPathItem& a, const TagPathItem& b) {
    return a.index.index == b.index.index && a.key == b.key && SameClassKind(a.classId, b.classId);
  });
}

bool TagPath::Read(MemReader& reader) {
  // A failed name read returns before the items are touched.
  if (!ReadCountedString(reader, name)) return false;
  return ReadPresenceList(
      items, reader, [] { return new TagPathItem; },
      [](MemReader& r, TagPathItem& item) {
        // Fields are taken only when read whole.
        std::uint64_t classId = 0;
        std::int32_t index = -1;
        std::uint64_t key = 0;
        if (!r.Read(&classId, sizeof classId)) return false;
        item.classId = classId;
        if (!r.Read(&index, sizeof index)) return false;
        item.index.index = index;
        if (!r.Read(&key, sizeof key)) return false;
        item.key = key;
        return true;
      });
}

bool TagPath::Write(MemWriter& writer) const {
  if (!WriteCountedString(writer, name)) return false;
  return WritePresenceList(items, writer, [](MemWriter& w, const TagPathItem& item) {
    // Field by field, 8 + 4 + 8 = 20 bytes, so no struct padding is stored.
    return w.Write(&item.classId, sizeof item.classId) &&
           w.Write(&item.index.index, sizeof item.index.index) &&
           w.Write(&item.key, sizeof item.key);
  });
}
