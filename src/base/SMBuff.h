#pragma once
// A shared buffer: one container held by value, with its own master over a
// self-owned counter, so that code takes counted links to it as to any other
// self-owned object. Every shared buffer is a thread scratch buffer, declared
// by the routines that use it through a ThreadLocal (which makes it at its
// first use in a thread and destroys it when the thread ends):
//
//   static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> samples;
//   SSlave<SMBuff<DynamicArray<double>>> hold = samples->Take();
//   DynamicArray<double>& list = hold->buffer;  // empty, storage of earlier uses kept
//
// Nothing marks a buffer busy: a second take while a first is
// held empties the first holder's contents, so a routine never holds a buffer
// across a call into another routine that takes the same buffer.
#include "base/SMaster.h"
#include "base/SSlave.h"
#include "base/ThreadLocal.h"

template <class X>
class SMBuff final {
 public:
  SMBuff() : master(SelfOwned, this) {}
  SMBuff(const SMBuff&) = delete;
  SMBuff& operator=(const SMBuff&) = delete;

  // Not virtual: a buffer is destroyed only as itself, at thread end. The
  // container goes first, then the master, whose detach leaves the buffer to
  // this destructor; a link still held would keep the counter alive.
  ~SMBuff() = default;

  virtual const SMaster<SMBuff>* GetMaster() const { return &master; }
  virtual SMaster<SMBuff>* GetMaster() { return &master; }

  // One use begins: a link on the buffer, and the container emptied by its
  // own Clear (arrays keep their storage, object and pointer containers
  // destroy their elements first).
  SSlave<SMBuff> Take() {
    SSlave<SMBuff> link(*GetMaster());
    buffer.Clear();
    return link;
  }

 private:
  SMaster<SMBuff> master;

 public:
  X buffer;
};
