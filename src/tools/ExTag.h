#pragma once
// A member entry that owns no value: it stands for a tag held by another cell
// (its target), usually an option of the option store or of the owner's
// option block, under the owner's own member name. Reads and edits go to the
// target; a change of the target reaches the owner through the target's
// listener list, in which the entry is listed. Never streamed, never changed
// itself: IsChanged is false so that every change of the target reaches it.
#include "base/SSlave.h"
#include "cell/BTag.h"
#include "cell/Tag.h"

class ExTag : public BTag {
  CELL_CLASS(ExTag, BTag)
  static Cell* New() { return nullptr; }

  // Without a target: no value until it is linked.
  ExTag(HCell* owner, const char* name);
  ~ExTag() override;

  // A new entry appended to owner's members, linked to target when given.
  static ExTag* Add(HCell& owner, const char* name, Tag* target);

  // Points at target and listens to it.
  void LinkTarget(Tag& target);
  // Stops listening to the target and forgets it.
  void Unlink();
  Tag* GetTarget() const { return target.Get(); }

  // The other tag's name only; the target stays.
  void CopyFrom(const Cell& source) override;
  // Marks the owner changed and passes the change to the own listeners.
  void SetChanged() override;
  bool IsChanged() const override { return false; }
  bool Read(MemReader&, double) override { return true; }
  bool Write(MemWriter&) const override { return true; }

  bool IsAlias() const override { return true; }
  // The target's; false for an empty or dead target.
  bool HasValue() const override;
  // The target's value cell; null for an empty or dead target.
  const Cell* GetValue() const override;
  Cell* GetValue() override;
  // Marks this entry (its owner) and the target changed; null, nothing
  // marked, for an empty or dead target.
  Cell* EditValue() override;

 private:
  SSlave<Tag, Cell> target;
};
