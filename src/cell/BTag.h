#pragma once
// A named member of a structured cell. The tag owns its listener list and a
// self master, so listeners and sources refer to it by weak handles that read
// null once the tag is gone.
#include <cstdint>

#include "base/DynamicString.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "cell/Cell.h"
#include "cell/Synapser.h"

class HCell;

class BTag : public Cell {
  CELL_CLASS(BTag, Cell)
  static Cell* New() { return nullptr; }

  static constexpr std::uint32_t kChanged = 1;
  static constexpr std::uint32_t kSilent = 2;

  BTag(HCell* owner, const char* name);
  ~BTag() override;

  bool IsContainer() const override;
  bool HasParentLink() const override;
  SMaster<Cell>* GetMaster() override;
  const SMaster<Cell>* GetMaster() const override;
  Cell* GetParent() override;
  const Cell* GetParent() const override;

  // Written to and read from the cell stream.
  virtual bool IsPersistent() const;
  // Forwards to a tag elsewhere.
  virtual bool IsAlias() const;
  virtual bool HasValue() const;
  virtual const Cell* GetValue() const;
  // Quiet access: nothing is marked changed.
  virtual Cell* GetValue();
  // Marks the tag changed first, for a caller about to change the value.
  virtual Cell* EditValue();

  HCell* GetOwner() const { return owner; }
  const DynamicString<char>& GetName() const { return name; }
  std::uint32_t GetFlags() const { return flags; }
  bool IsSilent() const { return (flags & kSilent) != 0; }
  // The listener list, made on first need.
  Synapser& Listeners();
  const Synapser* GetListeners() const { return listeners.Get(); }
  std::int32_t GetListenerCount() const {
    return listeners.Get() != nullptr ? listeners.Get()->GetCount() : 0;
  }

 protected:
  HCell* owner;  // not owned
  SMaster<Cell> master;
  DynamicString<char> name;
  SObject<Synapser> listeners;
  std::uint32_t flags = kChanged;
};
