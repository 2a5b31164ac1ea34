#pragma once
// A path to a member tag in a tree of structured cells: per step the class the
// structured cell there must be a kind of, the member's index in it and a
// 64-bit key that is stored and compared, not interpreted. A slot may be null.
// A stored class id need not be registered, and the stored index indexes
// nothing here: whoever resolves a path checks both.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/MemBlock.h"
#include "cell/Index.h"

struct TagPathItem {
  std::uint64_t classId = 0;
  Index index{-1};
  std::uint64_t key = 0;
};

class TagPath {
 public:
  TagPath() = default;
  TagPath(const TagPath& source) { Assign(source); }
  TagPath& operator=(const TagPath& source) {
    Assign(source);
    return *this;
  }
  virtual ~TagPath() = default;

  // Items copied field by field (a null slot stays null, each item gets an
  // Index of its own) and the name taken.
  void Assign(const TagPath& source);
  // Same slot count; slot by slot equal index and key, and class ids equal or
  // one a kind of the other. A null slot equals only a null slot. Names are
  // not compared.
  bool IsEqual(const TagPath& other) const;

  // Body: the name as a counted text, int32 slot count, then per slot a
  // presence byte and, for an item, class id (u64), index (i32), key (u64).
  // A failed read keeps the items read before the failure.
  bool Read(MemReader& reader);
  bool Write(MemWriter& writer) const;

  Container<TagPathItem> items;
  DynamicString<char> name;
};
