#pragma once
// A document's undo history: flat steps of entries with recorded object
// states. Restoring exchanges states, so an object keeps its identity and
// address and the replaced state stays in the step.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace headless {

class DocumentNode;
class ObjectNode;

struct UndoEntry {
  std::int32_t type = 0;
  std::uint64_t stableId = 0;
  bool last = false;
  // The recorded state (changes, deletions with their subtree); for a new
  // object the object itself once the undo took it out.
  ObjectNode* state = nullptr;
  std::uint64_t parentId = 0;  // place in the tree
  std::uint64_t predId = 0;
};

struct UndoStep {
  std::vector<UndoEntry> entries;
};

class UndoHistory {
 public:
  explicit UndoHistory(DocumentNode& document) : document_(document) {}
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;
  ~UndoHistory();

  bool Start();
  bool End();
  bool Add(std::int32_t type, ObjectNode* object, bool last);
  bool Undo();
  bool IsOpen() const { return open_; }
  // Frees every step.
  void Clear();
  // One line per step and entry, oldest first.
  std::string Text() const;

 private:
  void Restore(UndoEntry& entry);
  void Release(UndoStep& step);

  DocumentNode& document_;
  std::vector<UndoStep> steps_;
  bool open_ = false;
};

// A detached copy of an object's state (node data made by the clone path)
// bearing the object's stable id; with subtree, its children too. Null on failure.
ObjectNode* SnapshotObject(const ObjectNode& object, bool subtree);
// Exchanges everything an undo restores, except identity and tree place.
void SwapState(ObjectNode& a, ObjectNode& b);

}  // namespace headless
