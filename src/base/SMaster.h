#pragma once
// The owning handle: a link that detaches its object (deleting it unless the
// object owns itself) before it lets go of the block. A master allocates its
// block once, at construction, and keeps it: detaching and setting again reuse
// it, so caches rebuilt often allocate no new block.
#include "base/SSlave.h"
#include "base/ThisRefCounter.h"

// Selects the master of an object that owns itself: an object embeds
// SMaster<Base> master{SelfOwned, this} and hands out links to it.
struct SelfOwnedT {
  explicit SelfOwnedT() = default;
};
inline constexpr SelfOwnedT SelfOwned{};

// Selects a master whose block the first Set makes: for holders by the
// thousand (segments) that mostly never get their object. No link can be
// taken to the object before it is set. A self-owned object made by the
// million (picks) that mostly nobody links to makes its block with Own
// when the first link is taken.
struct LazyBlockT {
  explicit LazyBlockT() = default;
};
inline constexpr LazyBlockT LazyBlock{};

template <class T>
class SMaster : public SSlave<T> {
 public:
  // A plain owner: an empty block, the object is set later.
  SMaster() : SSlave<T>(new SRefCounter<T>()) {}
  // A self-owned object: detaching only clears the block's pointer.
  SMaster(SelfOwnedT, T* self) : SSlave<T>(new ThisRefCounter<T>(self)) {}
  explicit SMaster(LazyBlockT) {}

  // A copy would be a second owner of the same object.
  SMaster(const SMaster&) = delete;
  SMaster& operator=(const SMaster&) = delete;

  ~SMaster() override { ReleaseMaster(); }

  void Release() override { ReleaseMaster(); }

  // Attaches an object to an empty block; every link then reads it. A
  // master without a block (lazy, or let go) makes one rather than drop the
  // object.
  void Set(T* object) {
    if (this->counter == nullptr && object != nullptr) this->counter = new SRefCounter<T>();
    if (this->counter != nullptr) this->counter->Set(object);
  }
  // A lazy master of the self-owned object self: makes its block, on the
  // first call, as SMaster(SelfOwned, self) would have.
  SMaster& Own(T* self) {
    if (this->counter == nullptr) this->counter = new ThisRefCounter<T>(self);
    return *this;
  }
  // Invalidates: every link reads null, the block stays for a later Set.
  void Detach() {
    if (this->counter != nullptr) this->counter->Detach();
  }

 private:
  void ReleaseMaster() {
    if (this->counter == nullptr) return;
    this->counter->Detach();
    this->ReleaseLink();
  }
};
