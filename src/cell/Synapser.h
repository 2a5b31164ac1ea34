#pragma once
// The listener list of a tag: weak handles on the cells that follow it. A
// handle is dead once its block is gone or reads null; dead handles are
// dropped when the list is next walked or added to.
#include <cstdint>

#include "base/Container.h"
#include "base/SSlave.h"

class Cell;

class Synapser {
 public:
  Synapser() = default;
  Synapser(const Synapser&) = delete;
  Synapser& operator=(const Synapser&) = delete;
  virtual ~Synapser();

  // Adds a handle sharing the given handle's block, unless one on that block
  // is listed already. Dead handles are dropped first, keeping the order of
  // the others.
  void AddLink(const SSlave<Cell>& handle);
  // Deletes the handle on that block, the last handle taking its place;
  // false when none is listed.
  bool RemoveLink(const SRefCounter<Cell>* block);
  // True when a handle on that block is listed.
  bool HasLink(const SRefCounter<Cell>* block) const;
  // Drops every handle and takes new ones on the other list's blocks.
  void CopyLinks(const Synapser& other);

  // Calls SetChanged on every live listener that is not changed yet, from the
  // last handle to the first. A dead handle is deleted and the last handle
  // takes its place.
  void Notify();

  std::int32_t GetCount() const { return links.GetCount(); }
  // The object of handle i, null when dead.
  Cell* GetListener(std::int32_t i) const { return links[i]->Get(); }

 private:
  static bool IsDead(const SSlave<Cell>* link) { return link == nullptr || link->Get() == nullptr; }
  // A full list grows from 0 to 1 and then to twice its count plus one.
  void Append(SSlave<Cell>* link) { links.Add(link, links.GetCount() + 1); }

  Container<SSlave<Cell>> links;
};
