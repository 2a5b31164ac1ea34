#include <gtest/gtest.h>

#include "base/InstanceCounter.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "base/SRefCounter.h"
#include "base/SSlave.h"
#include "base/ThisRefCounter.h"

namespace {

class HandlesTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::Reset(); }
  void TearDown() override { EXPECT_EQ(Counted::live, 0); }
};

// An object that others may link to: it owns itself through its master.
struct Self : Counted {
  SMaster<Self> master{SelfOwned, this};
};

// A node owned by the links that point at it.
struct Node : Counted {
  explicit Node(int value) : Counted(value) {}
  SSlave<Node> next;
};

SSlave<Node> Share(Node* node) {
  return SSlave<Node>(new SRefCounter<Node>(node));
}

TEST_F(HandlesTest, LinkOnSelfOwnedObjectReadsNullOnceTheObjectIsGone) {
  auto* object = new Self;
  SSlave<Self> link(object->master);
  SRefCounter<Self>* block = link.GetCounter();
  EXPECT_TRUE(block->IsThis());
  EXPECT_EQ(block->count, 1);
  EXPECT_EQ(link.Get(), object);

  delete object;
  EXPECT_EQ(link.Get(), nullptr);
  EXPECT_EQ(link.GetCounter(), block);  // the link alone owns the block now
  EXPECT_EQ(block->count, 0);
  EXPECT_EQ(Counted::destroyed, 1);

  link.Release();  // last holder: the block goes (LSan), no object with it
  EXPECT_EQ(link.GetCounter(), nullptr);
  EXPECT_EQ(Counted::destroyed, 1);
}

// The same object with its block made by the first link.
struct LazySelf : Counted {
  SSlave<LazySelf> Link() { return SSlave<LazySelf>(master.Own(this)); }
  SMaster<LazySelf> master{LazyBlock};
};

// No block until the first link; every later link shares it, the block is a
// self-owned one (the object's deletion clears it and does not delete the
// object twice), and an object never linked leaves nothing behind (LSan).
TEST_F(HandlesTest, LazySelfOwnedMasterMakesOneSelfBlockOnTheFirstLink) {
  auto* never = new LazySelf;
  EXPECT_EQ(never->master.GetCounter(), nullptr);
  delete never;

  auto* object = new LazySelf;
  EXPECT_EQ(object->master.Get(), nullptr);
  SSlave<LazySelf> first = object->Link();
  SRefCounter<LazySelf>* block = first.GetCounter();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->IsThis());
  const SSlave<LazySelf> second = object->Link();
  EXPECT_EQ(second.GetCounter(), block);
  EXPECT_EQ(block->count, 2);
  EXPECT_EQ(first.Get(), object);

  delete object;
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_EQ(second.Get(), nullptr);
  EXPECT_EQ(Counted::destroyed, 2);
}

TEST_F(HandlesTest, LinksFollowTheMastersSetAndDetach) {
  SMaster<Counted> master;
  SSlave<Counted> first(master);
  SSlave<Counted> second(first);
  EXPECT_EQ(first.Get(), nullptr);  // an empty block still counts its holders
  EXPECT_EQ(master.GetCounter()->count, 2);

  auto* object = new Counted(1);
  master.Set(object);
  EXPECT_EQ(first.Get(), object);
  EXPECT_EQ(second.Get(), object);

  SRefCounter<Counted>* block = master.GetCounter();
  master.Detach();  // plain block: the object is deleted, the block stays
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_EQ(master.GetCounter(), block);

  master.Set(new Counted(2));
  EXPECT_EQ(second.Get()->value, 2);
  EXPECT_EQ(master.GetCounter(), block);
}

// A lazy master makes its block on the first Set; a master let go (assigned
// an empty link) makes a new one rather than drop (leak) the object.
TEST_F(HandlesTest, MasterWithoutABlockMakesOneOnSet) {
  SMaster<Counted> lazy{LazyBlock};
  EXPECT_EQ(lazy.GetCounter(), nullptr);
  lazy.Set(nullptr);
  EXPECT_EQ(lazy.GetCounter(), nullptr);
  lazy.Detach();
  lazy.Set(new Counted(1));
  ASSERT_NE(lazy.GetCounter(), nullptr);
  SSlave<Counted> link(lazy);
  EXPECT_EQ(link.Get()->value, 1);
  SRefCounter<Counted>* block = lazy.GetCounter();
  lazy.Detach();
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(link.Get(), nullptr);
  lazy.Set(new Counted(2));
  EXPECT_EQ(lazy.GetCounter(), block);  // the block stays, as an eager one does
  EXPECT_EQ(link.Get()->value, 2);

  SMaster<Counted> letGo;
  letGo.Assign(SSlave<Counted>());
  EXPECT_EQ(letGo.GetCounter(), nullptr);
  letGo.Set(new Counted(3));
  EXPECT_EQ(letGo.Get()->value, 3);
  EXPECT_EQ(Counted::live, 2);  // both deleted with their masters (TearDown)
}

TEST_F(HandlesTest, DestroyingAPlainMasterDeletesTheObjectWhileLinksHoldTheBlock) {
  SSlave<Counted> link;
  {
    SMaster<Counted> master;
    master.Set(new Counted);
    link = master;
    EXPECT_EQ(link.GetCounter()->count, 1);
  }
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(link.Get(), nullptr);
  ASSERT_NE(link.GetCounter(), nullptr);
  EXPECT_EQ(link.GetCounter()->count, 0);
}

TEST_F(HandlesTest, AssignOnTheSameBlockKeepsTheCountAndEmptyAssignReleases) {
  SMaster<Counted> master;
  SSlave<Counted> link(master);
  SSlave<Counted> other(master);
  SRefCounter<Counted>* block = master.GetCounter();
  ASSERT_EQ(block->count, 2);

  link = link;
  link = other;
  link = master;
  EXPECT_EQ(block->count, 2);
  EXPECT_TRUE(link == other);

  link = SSlave<Counted>();
  EXPECT_EQ(link.GetCounter(), nullptr);
  EXPECT_EQ(block->count, 1);
  EXPECT_FALSE(link == other);
}

TEST_F(HandlesTest, MasterOnTheLeftOfAnAssignDetachesItsObjectFirst) {
  SMaster<Counted> master;
  master.Set(new Counted(1));
  SSlave<Counted> watcher(master);

  SMaster<Counted> other;
  other.Set(new Counted(2));
  master.Assign(other);

  EXPECT_EQ(Counted::live, 1);
  EXPECT_EQ(watcher.Get(), nullptr);  // the old block lives on in the watcher
  EXPECT_EQ(master.Get()->value, 2);
  EXPECT_EQ(other.GetCounter()->count, 1);
}

TEST_F(HandlesTest, SharedOwnershipDeletesTheObjectOnceWithTheLastLink) {
  SSlave<Counted> a, b, c;
  {
    SSlave<Counted> holder(new SRefCounter<Counted>(new Counted));
    a = holder;
    b = holder;
    c = holder;
  }
  EXPECT_EQ(a.GetCounter()->count, 2);
  a.Release();
  b = SSlave<Counted>();
  EXPECT_EQ(Counted::live, 1);
  EXPECT_NE(c.Get(), nullptr);
  c.Release();
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(Counted::destroyed, 1);
}

TEST_F(HandlesTest, ThisRefCounterDetachKeepsTheObjectButItsDeletionDoesNot) {
  auto* object = new Counted;
  auto* block = new ThisRefCounter<Counted>(object);
  block->Detach();
  EXPECT_EQ(block->object, nullptr);
  EXPECT_EQ(Counted::live, 1);

  block->Set(object);
  delete block;  // a block that still holds its object deletes it
  EXPECT_EQ(Counted::live, 0);
}

// Walking a chain whose release deletes the node that holds the next link
// must take the next link before it lets go of the current node.
TEST_F(HandlesTest, AssignTakesTheNewLinkBeforeReleasingTheOld) {
  SSlave<Node> link = Share(new Node(0));
  {
    SSlave<Node> tail = link;
    for (int i = 1; i < 4; ++i) {
      tail.Get()->next = Share(new Node(i));
      tail = tail.Get()->next;
    }
  }
  // Each node is held by exactly one link: its predecessor's (or ours).
  int visited = 0;
  while (link.Get() != nullptr) {
    EXPECT_EQ(link.Get()->value, visited);
    ++visited;
    link = link.Get()->next;
    EXPECT_EQ(Counted::live, 4 - visited);
  }
  EXPECT_EQ(visited, 4);
  EXPECT_EQ(link.GetCounter(), nullptr);
}

struct Base : Counted {
  SMaster<Base> master{SelfOwned, this};
};
struct Derived : Base {
  int extra = 7;
};

TEST_F(HandlesTest, LinkOnADerivedTypeSharesTheBaseMastersBlock) {
  auto* object = new Derived;
  SSlave<Derived, Base> link(object->master);
  SSlave<Base> base(link);
  EXPECT_EQ(link.GetCounter(), object->master.GetCounter());
  EXPECT_EQ(link.Get(), object);
  EXPECT_EQ(link.Get()->extra, 7);
  EXPECT_EQ(base.Get(), static_cast<Base*>(object));
  EXPECT_EQ(object->master.GetCounter()->count, 2);
  delete object;
  EXPECT_EQ(link.Get(), nullptr);
  EXPECT_EQ(base.Get(), nullptr);
}

TEST_F(HandlesTest, SObjectOwnsOneObject) {
  SObject<Counted> owner;
  owner.Clear();  // empty: nothing happens
  EXPECT_EQ(owner.Get(), nullptr);

  auto* first = new Counted(1);
  owner.Set(first);
  owner.Set(first);  // already held: kept, not deleted
  EXPECT_EQ(owner.Get(), first);
  EXPECT_EQ(Counted::live, 1);

  owner.Set(new Counted(2));
  EXPECT_EQ(Counted::destroyed, 1);
  EXPECT_EQ(owner.Get()->value, 2);

  owner.Clear();
  EXPECT_EQ(owner.Get(), nullptr);
  EXPECT_EQ(Counted::live, 0);

  { SObject<Counted> scoped(new Counted); }
  EXPECT_EQ(Counted::destroyed, 3);
}

}  // namespace
