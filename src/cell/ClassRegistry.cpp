#include "cell/ClassRegistry.h"

#include <unordered_map>

#include "cell/Cell.h"

namespace {

// The id is already a uniform 64-bit hash.
struct IdHash {
  std::size_t operator()(std::uint64_t id) const { return static_cast<std::size_t>(id); }
};

using Map = std::unordered_map<std::uint64_t, ClassEntry, IdHash>;

// Made on first use, so registration may run from any static or main.
Map& Entries() {
  static Map map;
  return map;
}

}  // namespace

bool ClassRegistry::Insert(const ClassEntry& entry) {
  Entries().emplace(entry.classId, entry);
  return true;
}

const ClassEntry* ClassRegistry::Find(std::uint64_t classId) {
  const Map& map = Entries();
  auto it = map.find(classId);
  return it != map.end() ? &it->second : nullptr;
}

Cell* ClassRegistry::Create(std::uint64_t classId) {
  const ClassEntry* entry = Find(classId);
  return entry != nullptr && entry->factory != nullptr ? entry->factory() : nullptr;
}

const char* ClassRegistry::GetName(std::uint64_t classId) {
  const ClassEntry* entry = Find(classId);
  return entry != nullptr ? entry->name() : nullptr;
}

bool ClassRegistry::IsKindOf(std::uint64_t classId, std::uint64_t ancestorId) {
  // The class itself, the usual question, needs no registry.
  if (classId == ancestorId) return classId != 0;
  // Each step climbs one registered level; a walk longer than the registry
  // can only be a loop of wrong parent ids, which must not hang a kind test.
  std::size_t steps = Entries().size() + 1;
  for (std::uint64_t c = classId; c != 0 && steps > 0; --steps) {
    if (c == ancestorId) return true;
    const ClassEntry* entry = Find(c);
    if (entry == nullptr) return false;
    c = entry->parentId;
  }
  return false;
}

int ClassRegistry::Count() {
  return static_cast<int>(Entries().size());
}

Cell* CloneCell(const Cell* source) {
  if (source == nullptr) return nullptr;
  Cell* copy = ClassRegistry::Create(source->ClassId());
  if (copy != nullptr) copy->CopyFrom(*source);
  return copy;
}
