#pragma once
// A list of wraps: all wraps of a scene (AllWrapsRef) or the wraps of the
// selected objects (the host scene's list). A list owns itself; wraps hold
// a weak link on the last selected list that took them. The flag byte is
// the user's: the clipboard marks with it whether any listed object has a
// selection.
#include <cstdint>

#include "base/SMaster.h"
#include "cell/Cell.h"
#include "element/Wrap.h"

class Wraps : public Cell {
 public:
  Wraps() : master(SelfOwned, this) {}
  ~Wraps() override { master.Release(); }

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

  // The list still describes what it was built from.
  virtual bool IsUpToDate() const = 0;
  virtual std::int32_t Count() const = 0;
  // The wrap at index 0 to Count() - 1; null for an index outside.
  virtual Wrap<double>* Get(std::int32_t index) = 0;
  virtual const Wrap<double>* Get(std::int32_t index) const = 0;
  // Link becomes a link on the wrap at index (empty for an index outside);
  // true when that wrap is alive.
  virtual bool GetLink(WrapLink& link, std::int32_t index) = 0;

  std::uint8_t flag = 0;

 private:
  SMaster<Cell> master;
};

using WrapsLink = SSlave<Wraps, Cell>;
