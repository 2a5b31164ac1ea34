#pragma once
// The root of every typed value, option block, message, tool and model: a
// reflective (class id, parent id, name), observable (change flag), comparable,
// copyable and persistent (cell stream) object. A plain Cell holds no data; all
// its operations are virtual with the defaults below.
#include <cstdint>

#include "base/MemBlock.h"
#include "base/SMaster.h"
#include "base/SSlave.h"
#include "cell/ClassId.h"
#include "cell/ClassRegistry.h"

// The static identity of a registered name: the name literal (written once),
// the ids computed from it at compile time, and its registration.
#define CELL_IDENTITY(Self, name, parentId)                  \
 public:                                                     \
  static constexpr const char* StaticClassName() {           \
    return name;                                             \
  }                                                          \
  static constexpr std::uint64_t kClassId = ClassIdOf(name); \
  static constexpr std::uint64_t kParentClassId = parentId;  \
  static bool Register() {                                   \
    return RegisterCellClass<Self>();                        \
  }

// The identity of a cell class: the static identity and the three virtual
// identity operations that answer the same values.
#define CELL_CLASS_NAMED(Self, name, parentId)   \
  CELL_IDENTITY(Self, name, parentId)            \
  std::uint64_t ParentClassId() const override { \
    return kParentClassId;                       \
  }                                              \
  std::uint64_t ClassId() const override {       \
    return kClassId;                             \
  }                                              \
  const char* ClassName() const override {       \
    return StaticClassName();                    \
  }

// A class registered under its own name.
#define CELL_CLASS(Self, Parent) CELL_CLASS_NAMED(Self, #Self, Parent::kClassId)

class Cell {
  CELL_IDENTITY(Cell, "Cell", 0)
  static Cell* New() { return new Cell; }

  Cell() = default;
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;
  virtual ~Cell();

  virtual std::uint64_t ParentClassId() const;
  virtual std::uint64_t ClassId() const;
  virtual const char* ClassName() const;
  // Hands a cell to this one: a value cell takes the value of an input of its
  // kind, a receiver of commands acts on the message's class id. The result is
  // usually empty.
  virtual SSlave<Cell> ProcessObj(const Cell* input);
  // Answers a question named by a message class id.
  virtual bool Query(std::uint64_t classId) const;
  // Full copy from a cell of this one's kind; a source of another kind
  // changes nothing.
  virtual void CopyFrom(const Cell& source);
  // The values only: structure, names, flags and links stay.
  virtual void CopyValues(const Cell& source);
  virtual void SetChanged();
  virtual void SetChangedRec();
  virtual void ClearChangedRec();
  virtual bool IsChanged() const;
  virtual bool IsContainer() const;
  virtual bool HasParentLink() const;
  virtual bool ReservedQuery() const;
  // Same class (by id) and equal content.
  virtual bool IsEqual(const Cell& other) const;
  // The cell's body in the cell stream, read with the data's format version.
  virtual bool Read(MemReader& reader, double version);
  virtual bool Write(MemWriter& writer) const;
  // Format version of the class's own data, kept beside the stream by the
  // containers that need it.
  virtual double SinceVersion() const;
  // The self master that weak handles on this cell are taken from; null for
  // cells that have none.
  virtual SMaster<Cell>* GetMaster();
  virtual const SMaster<Cell>* GetMaster() const;
  // The object that holds this cell: a tag for a structured cell, the
  // structured cell for a tag.
  virtual Cell* GetParent();
  virtual const Cell* GetParent() const;
  virtual const char* DisplayText() const;
};

// The cell as an As when its registered class is kindId or one derived from
// it, else null: the test every cast from a Cell passes first, so that a copy
// between cells of unrelated classes changes nothing.
template <class As>
const As* KindCast(const Cell* cell, std::uint64_t kindId) {
  return cell != nullptr && ClassRegistry::IsKindOf(cell->ClassId(), kindId)
             ? static_cast<const As*>(cell)
             : nullptr;
}
template <class As>
As* KindCast(Cell* cell, std::uint64_t kindId) {
  return cell != nullptr && ClassRegistry::IsKindOf(cell->ClassId(), kindId)
             ? static_cast<As*>(cell)
             : nullptr;
}
