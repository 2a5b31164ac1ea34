#pragma once
// A structured cell: an ordered list of named member tags, each owning one
// value cell. The structure gives every subclass a change flag that runs up
// the tree, member-wise equality and copy, and the cell stream. A structured
// cell held by a member tag of another one keeps a weak parent link on that
// tag. Attached cells hang outside the members: they are cleared and deleted
// with the cell but never copied, compared or stored.
#include <cstdint>

#include "base/Container.h"
#include "base/SMaster.h"
#include "base/SSlave.h"
#include "cell/BTag.h"
#include "cell/Cell.h"

class Tag;

class HCell : public Cell {
  CELL_CLASS(HCell, Cell)
  static Cell* New() { return new HCell; }

  HCell();
  ~HCell() override;

  void CopyFrom(const Cell& source) override;
  void CopyValues(const Cell& source) override;
  void SetChanged() override;
  void SetChangedRec() override;
  void ClearChangedRec() override;
  bool IsChanged() const override;
  bool IsContainer() const override;
  bool HasParentLink() const override;
  bool IsEqual(const Cell& other) const override;
  // The member entries of the cell stream.
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;
  SMaster<Cell>* GetMaster() override;
  const SMaster<Cell>* GetMaster() const override;
  Cell* GetParent() override;
  const Cell* GetParent() const override;

  // Creates the class's member tags; the stream reader calls it for a cell
  // that has none yet.
  virtual void BuildMembers();
  virtual void ResetDefaults();
  // Legacy-map hooks: no class keeps a map, so they answer -1 or do nothing.
  virtual void NewLegacyTag(int legacyIndex, Cell* holder);
  virtual void AddAttached(HCell* cell, std::int32_t step);
  virtual void InsertAttached(HCell* cell, std::int32_t index, std::int32_t step);
  virtual bool IsStructuredClass(std::uint64_t classId) const;
  virtual Cell* GetInner();
  virtual int FindLegacyName(const char* name, double version, double upperVersion) const;
  virtual int FindLegacyEntry(const char* name, std::uint64_t classId, double version,
                              double upperVersion) const;

  // Adds a member in member order: a tag owning value (made with its default),
  // stored in the subclass's field, with a structured value linked back to
  // its tag. Every class builds its members with it.
  Tag* AddMember(Tag*& field, const char* name, Cell* value);
  // Appends a member entry of the caller's making whose owner is this cell
  // (one that owns no value, such as a tag standing for another); owned from
  // now on.
  void AddMemberEntry(BTag* entry);

  // The weak parent link of a structured cell owned outside a member tag
  // (an entry of an owning list).
  void LinkParent(Cell& parent) {
    if (SMaster<Cell>* m = parent.GetMaster()) parentLink.Assign(*m);
  }

  std::int32_t GetMemberCount() const { return members.GetCount(); }
  BTag* GetMember(std::int32_t i) const { return members[i]; }
  // Member i as a tag when it is persistent (only tags are), else null.
  Tag* GetPersistentMember(std::int32_t i) const;
  std::int32_t GetPersistentCount() const;
  std::int32_t GetAttachedCount() const { return attached.GetCount(); }
  HCell* GetAttached(std::int32_t i) const { return attached[i]; }

 private:
  // Member i takes the source's member i by the given copy operation.
  void CopyMembers(const Cell& source, void (Cell::*copy)(const Cell&));

  SMaster<Cell> master;
  std::uint8_t changed = 1;
  Container<BTag> members;
  SSlave<Cell> parentLink;
  Container<HCell> attached;
};
