#pragma once
// The process-wide map from class id to how a class is made, named and placed
// in the class tree. It is filled once by the registration functions before
// any cell is made by id and only read afterwards; entries are never removed.
#include <cstdint>

#include "cell/ClassId.h"

class Cell;

struct ClassEntry {
  // Never null; yields null for a class that is not made by id.
  Cell* (*factory)();
  const char* (*name)();
  std::uint64_t parentId;  // 0 only for the root
  std::uint64_t classId;   // the key the entry is stored under
};

class ClassRegistry {
 public:
  // Inserts the entry unless its id is present; the first registration wins.
  // Always true.
  static bool Insert(const ClassEntry& entry);

  // The entry of an id, or null. Entries stay where they are for the whole run.
  static const ClassEntry* Find(std::uint64_t classId);
  // A new default instance made by the entry's factory, owned by the caller;
  // null for an unknown id or a factory that makes nothing.
  static Cell* Create(std::uint64_t classId);
  // The registered name, or null for an unknown id.
  static const char* GetName(std::uint64_t classId);
  // True when the walk from id through the parent ids meets ancestor. Never
  // true from 0, and false as soon as an id on the walk has no entry.
  static bool IsKindOf(std::uint64_t classId, std::uint64_t ancestorId);
  static int Count();
};

// A new object of the source's registered class (or of the class whose
// factory its entry holds) with a full copy of the source; null when the class
// is unknown or not made by id. The caller owns it.
Cell* CloneCell(const Cell* source);

// The one registration of every class: T names itself once (StaticClassName),
// and its ids, factory and parent come from its static members. A class that
// declares no New of its own registers its nearest base's.
template <class T>
bool RegisterCellClass() {
  static_assert(T::kClassId == ClassIdOf(T::StaticClassName()),
                "the class id is the CRC-64/WE of the registered name");
  return ClassRegistry::Insert(
      ClassEntry{&T::New, &T::StaticClassName, T::kParentClassId, T::kClassId});
}
