#pragma once
// One node of a circular doubly linked ring (the vertex ring of the ear-
// clipping triangulation). Deleting a node deletes the rest of its ring.
#include <cstdint>

template <class T>
class BStack {
 public:
  // A ring of one; the builder sets the position and the value.
  BStack() = default;
  BStack(const BStack&) = delete;
  BStack& operator=(const BStack&) = delete;

  // Dismantles the ring from the next node on, one node at a time, whether or
  // not this node itself is still part of it. Each node is unlinked before it
  // is deleted, so its own destructor finds no ring.
  virtual ~BStack() {
    BStack* n = next;
    while (n != nullptr && n != this) {
      if (n->prev == n) {
        delete n;
        return;
      }
      BStack* following = n->next;
      n->Unlink();
      delete n;
      n = following;
    }
  }

  // Links a new node (a ring of one) after this one, the ring's current last
  // node, keeping the ring closed.
  void InsertAfter(BStack* node) {
    node->prev = this;
    node->next = next;
    next->prev = node;
    next = node;
  }

  // Joins the neighbours and clears the links: the node can then be deleted
  // without touching the ring. An unlinked node stays as it is.
  void Unlink() {
    if (prev == nullptr || next == nullptr) return;
    next->prev = prev;
    prev->next = next;
    prev = next = nullptr;
  }

  std::int32_t position = 0;  // index of the value in the sequence the ring was built from
  T value{};
  BStack* prev = this;
  BStack* next = this;
};
