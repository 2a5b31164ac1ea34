/*
 * Keeps the handles of the cells that follow a tag, at most one per block when added through
 * AddLink, and marks those cells changed on Notify. RemoveLink and Notify fill a gap with the last
 * handle, so a position is not a lasting name for a listener.
 */
#include "cell/Synapser.h"

#include "cell/Cell.h"

Synapser::~Synapser() = default;

void Synapser::AddLink(const SSlave<Cell>& handle) {
  if (HasLink(handle.GetCounter())) return;
  // Running downwards keeps the indices still to be visited valid after a removal.
  for (std::int32_t i = links.GetCount() - 1; i >= 0; --i)
    if (IsDead(links[i])) links.Remove(i);
  Append(new SSlave<Cell>(handle));
}

bool Synapser::HasLink(const SRefCounter<Cell>* block) const {
  for (const SSlave<Cell>* link : links)
    if (link != nullptr && link->GetCounter() == block) return true;
  return false;
}

bool Synapser::RemoveLink(const SRefCounter<Cell>* block) {
  for (std::int32_t i = 0; i < links.GetCount(); ++i) {
    if (links[i] == nullptr || links[i]->GetCounter() != block) continue;
    // With four handles and i = 1, handle 3 moves to slot 1 and the emptied slot 3 is removed.
    // With i = 3 nothing moves.
    const std::int32_t last = links.GetCount() - 1;
    SSlave<Cell>* gone = links.Take(i);
    if (i != last) links[i] = links.Take(last);
    links.Remove(last);
    delete gone;
    return true;
  }
  return false;
}

void Synapser::CopyLinks(const Synapser& other) {
  if (&other == this) return;
  links.Clear();
  for (const SSlave<Cell>* link : other.links)
    if (link != nullptr) Append(new SSlave<Cell>(*link));
}

void Synapser::Notify() {
  for (std::int32_t i = links.GetCount() - 1; i >= 0; --i) {
    // A listener's change can come back to this list's tag through a
    // structured cell it lies in and walk the list again, dropping links.
    if (i >= links.GetCount()) continue;
    if (IsDead(links[i])) {
      const std::int32_t last = links.GetCount() - 1;
      SSlave<Cell>* dead = links.Take(i);
      if (i != last) links[i] = links.Take(last);
      links.Remove(last);  // an emptied slot: nothing left to delete
      delete dead;
      continue;
    }
    Cell* listener = links[i]->Get();
    // Skipping changed listeners ends the exchange between two tags linked both ways: the first is
    // already marked when the second notifies back.
    if (!listener->IsChanged()) listener->SetChanged();
  }
}
