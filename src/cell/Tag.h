#pragma once
// The persistent member tag: owns its value cell, carries the change and
// silent flags, and links both ways with partner tags so that a change of one
// marks the other. A silent tag with a source takes the source's value when
// its flags are cleared.
#include "base/SObject.h"
#include "base/SSlave.h"
#include "cell/BTag.h"

class Tag : public BTag {
  CELL_CLASS(Tag, BTag)
  static Cell* New() { return nullptr; }

  // Takes ownership of value (may be null); the tag starts changed.
  Tag(HCell* owner, const char* name, Cell* value);
  ~Tag() override;

  SSlave<Cell> ProcessObj(const Cell* input) override;
  bool Query(std::uint64_t classId) const override;
  void CopyFrom(const Cell& source) override;
  void CopyValues(const Cell& source) override;
  void SetChanged() override;
  void SetChangedRec() override;
  void ClearChangedRec() override;
  bool IsChanged() const override;
  bool IsEqual(const Cell& other) const override;

  bool IsPersistent() const override;
  bool HasValue() const override;
  const Cell* GetValue() const override;
  Cell* GetValue() override;
  Cell* EditValue() override;

  // The tag whose value this silent tag takes; null when there is none.
  Cell* GetSource() const { return source.Get(); }

  // Links a and b both ways and gives a b's value; structured values link
  // their members by name as well.
  static void Link(Tag& a, Tag& b);
  // Links each persistent member of x with the first persistent member of y
  // of the same name, when their values are of the same class.
  static void LinkChildren(HCell& x, HCell& y);
  // Makes t silent, with every persistent member below it.
  static void SetSilentRec(Tag& t);
  // Gives the silent partners of x, and of the members below x, a source link
  // on x, or takes it away again.
  static void AttachSources(Tag& x);
  static void DetachSources(Tag& x);

 private:
  // Tags are never copied as objects; CopyFrom copies their content.
  static const Tag* AsTag(const Cell& cell);
  // The persistent members of a structured value, or null when the value is
  // not structured.
  static HCell* StructuredValue(Tag& t);
  // Visits every silent tag linked both ways with x, then does the same for
  // the persistent members below x.
  static void WalkSilentPartners(Tag& x, void (*visit)(Tag& partner, Tag& x));

  SObject<Cell> value;
  SSlave<Cell> source;
};
