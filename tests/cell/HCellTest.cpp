/*
 * Builds small cell trees, clears the change marks that construction leaves, touches one spot and
 * reads the flags and values around it. A mark set on a value climbs through tag and owner to the
 * outermost cell, while links carry marks across to tags of other trees. Clearing first matters: a
 * fresh cell is already marked, and the upward walk stops at a marked cell, so without it nothing
 * would be observed. The source tests add the return path, in which clearing a silent tag fetches
 * the value of the tag it is attached to.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "cell/DblCell.h"
#include "cell/HCell.h"
#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "cell/TestCells.h"

namespace {

// A fresh tag's flag word is exactly 1: the changed bit is set and no other, so new tags are not
// silent.
TEST(HCellFlags, NewCellsAndTagsStartChanged) {
  FlatCell f;
  EXPECT_TRUE(f.IsChanged());
  for (Tag* t : {f.a, f.b, f.text}) EXPECT_EQ(t->GetFlags(), 1u);
  f.ClearChangedRec();
  EXPECT_FALSE(f.IsChanged());
  EXPECT_FALSE(f.a->IsChanged());
}

TEST(HCellFlags, ANestedChangeRunsUpOnceToTheOuterCell) {
  NestedCell n;
  n.ClearChangedRec();
  // EditValue marks the tag when it hands out the value, so no SetChanged call follows the write.
  static_cast<IntCell*>(n.Flat().a->EditValue())->value = 2;
  EXPECT_TRUE(n.Flat().a->IsChanged());
  EXPECT_TRUE(n.Flat().IsChanged());
  EXPECT_TRUE(n.flat->IsChanged());
  EXPECT_TRUE(n.IsChanged());
  EXPECT_FALSE(n.count->IsChanged());
  // The outer cell hears of the change once, although the mark passes two tags and the inner cell
  // on its way.
  EXPECT_EQ(n.setChangedCalls, 1);
  // The inner cell is changed already: the walk stops there.
  n.Flat().b->SetChanged();
  EXPECT_TRUE(n.Flat().b->IsChanged());
  EXPECT_EQ(n.setChangedCalls, 1);
  // The parent of a cell held as a value is the tag holding it, not the outer cell. An outermost
  // cell has no parent.
  EXPECT_EQ(n.Flat().GetParent(), n.flat);
  EXPECT_TRUE(n.Flat().HasParentLink());
  EXPECT_FALSE(n.HasParentLink());
  EXPECT_EQ(n.GetParent(), nullptr);
}

TEST(HCellFlags, ClearingAnUnchangedCellLeavesChangedMembers) {
  HCell cell;
  cell.ClearChangedRec();
  Tag* added = nullptr;
  cell.AddMember(added, "Late", new IntCell);
  ASSERT_TRUE(added->IsChanged());
  // The owner is still clear after AddMember, so clearing returns without visiting the members.
  // Only once SetChanged marks the owner does the recursive clear reach the new tag.
  cell.ClearChangedRec();
  EXPECT_TRUE(added->IsChanged());
  cell.SetChanged();
  cell.ClearChangedRec();
  EXPECT_FALSE(added->IsChanged());
}

TEST(HCellFlags, SetChangedRecAndAttachedCells) {
  FlatCell f;
  f.ClearChangedRec();
  f.SetChangedRec();
  for (Tag* t : {f.a, f.b, f.text}) EXPECT_TRUE(t->IsChanged());

  auto* attached = new FlatCell;
  f.ClearChangedRec();
  f.AddAttached(attached, 1);
  EXPECT_TRUE(f.IsChanged());
  EXPECT_EQ(f.GetAttachedCount(), 1);
  f.ClearChangedRec();
  EXPECT_FALSE(attached->IsChanged());
  f.InsertAttached(new FlatCell, 7, 1);  // past the end: appended
  // Inserting at 0 shifts the rest: the first attached cell moves from index 0 to 1, and the one
  // appended above ends up at 2.
  f.InsertAttached(new FlatCell, 0, 1);
  EXPECT_EQ(f.GetAttachedCount(), 3);
  EXPECT_EQ(f.GetAttached(1), attached);
}

TEST(HCell, WeakHandlesReadNullOnceTheCellIsGone) {
  auto* f = new FlatCell;
  SSlave<Cell> onCell(*f->GetMaster());
  SSlave<Cell> onTag(*f->a->GetMaster());
  EXPECT_EQ(onCell.Get(), f);
  EXPECT_EQ(onTag.Get(), f->a);
  // Deleting the cell destroys its tags too, so the handle on the member must empty along with the
  // one on the cell.
  delete f;
  EXPECT_EQ(onCell.Get(), nullptr);
  EXPECT_EQ(onTag.Get(), nullptr);
}

TEST(HCell, EqualityAndCopyGoMemberByMember) {
  FlatCell x, y;
  EXPECT_TRUE(x.IsEqual(y));
  y.A().value = 4;
  y.Text().value.Set("t");
  EXPECT_FALSE(x.IsEqual(y));
  x.CopyFrom(y);
  EXPECT_TRUE(x.IsEqual(y));
  EXPECT_EQ(x.A().value, 4);

  y.B().value = 8;
  x.CopyValues(y);
  EXPECT_EQ(x.B().value, 8);

  // Another class, or another member count, is never equal.
  HCell plain;
  EXPECT_FALSE(plain.IsEqual(x));
  HCell longer, shorter;
  Tag* t = nullptr;
  longer.AddMember(t, "A", new IntCell);
  // Checked from both sides: the shorter cell has no members, so a walk over its own members alone
  // would find no difference. The counts have to be compared as well.
  EXPECT_FALSE(longer.IsEqual(shorter));
  EXPECT_FALSE(shorter.IsEqual(longer));
}

TEST(Tag, MissingValueIsHandled) {
  HCell owner;
  Tag empty(&owner, "E", nullptr);
  Tag empty2(&owner, "E2", nullptr);
  Tag full(&owner, "F", new IntCell(3));
  EXPECT_FALSE(empty.HasValue());
  EXPECT_FALSE(empty.Query(IntCell::kClassId));
  EXPECT_EQ(empty.ProcessObj(&full).Get(), nullptr);
  // Two tags without a value are equal even though their names differ; one with a value never
  // equals one without, whichever side asks.
  EXPECT_TRUE(empty.IsEqual(empty2));
  EXPECT_FALSE(empty.IsEqual(full));
  EXPECT_FALSE(full.IsEqual(empty));
  empty.CopyFrom(full);
  empty.CopyValues(full);
  full.CopyValues(empty);
  EXPECT_EQ(static_cast<IntCell*>(full.GetValue())->value, 3);
}

TEST(Tag, CopyFromTakesNameFlagsValueAndListeners) {
  FlatCell x, y, partner;
  Tag::Link(*y.a, *partner.a);
  Tag::SetSilentRec(*y.a);
  y.A().value = 11;
  // Leaves the changed bit of x.b clear while y.a still has its initial one, so the flag check
  // below can tell a kept bit from a copied one.
  x.ClearChangedRec();
  x.b->CopyFrom(*y.a);
  EXPECT_STREQ(x.b->GetName().GetText(), "A");
  EXPECT_EQ(x.b->GetFlags(), BTag::kSilent);  // own changed bit kept (clear)
  EXPECT_EQ(x.B().value, 11);
  EXPECT_EQ(x.b->GetListenerCount(), 1);
  EXPECT_EQ(x.b->GetListeners()->GetListener(0), partner.a);
}

TEST(Tag, ProcessObjAndQueryGoToTheValue) {
  HCell owner;
  Tag t(&owner, "D", new DblCell);
  DblCell input(2.5);
  t.ProcessObj(&input);
  EXPECT_EQ(static_cast<DblCell*>(t.GetValue())->value, 2.5);
  // Query asks a question by id and is no type test: a DblCell answers false even to its own class
  // id.
  EXPECT_FALSE(t.Query(DblCell::kClassId));
  EXPECT_EQ(t.GetParent(), &owner);
  EXPECT_TRUE(t.IsContainer());
  EXPECT_TRUE(t.IsPersistent());
  EXPECT_FALSE(t.IsAlias());
}

// Listener links, each case on fresh cells.
TEST(TagLinks, Cases) {
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  // A failed ASSERT returns from its own lambda only, so the cases after it still run.
  const Case cases[] = {
      {"a change marks the linked partner once and the walk ends",
       [] {
         FlatCell x, y;
         y.A().value = 6;
         Tag::Link(*x.a, *y.a);
         EXPECT_EQ(x.A().value, 6);  // a takes b's value
         x.ClearChangedRec();
         y.ClearChangedRec();
         x.setChangedCalls = y.setChangedCalls = 0;
         // The two tags list each other, so the notification could come back from y.a to x.a. The
         // counts of 1 show that it ends there instead of going round.
         x.a->SetChanged();
         EXPECT_TRUE(y.a->IsChanged());
         EXPECT_EQ(x.setChangedCalls, 1);
         EXPECT_EQ(y.setChangedCalls, 1);
         EXPECT_FALSE(y.b->IsChanged());
       }},
      {"a silent tag does not notify but is notified",
       [] {
         FlatCell x, y;
         Tag::Link(*x.a, *y.a);
         Tag::SetSilentRec(*x.a);
         x.ClearChangedRec();
         y.ClearChangedRec();
         // Both lists hold the link; the silent flag of the sender alone keeps the mark from
         // reaching y.a.
         x.a->SetChanged();
         EXPECT_FALSE(y.a->IsChanged());
         y.a->SetChanged();
         EXPECT_TRUE(x.a->IsChanged());
       }},
      {"a destroyed listener is dropped and the others are reached",
       [] {
         FlatCell x, z;
         // Lives on the heap so that it can die before x and leave a dead handle in the list of
         // x.a.
         auto* y = new FlatCell;
         Tag::Link(*x.a, *y->a);
         Tag::Link(*x.a, *z.a);
         ASSERT_EQ(x.a->GetListenerCount(), 2);
         delete y;
         x.ClearChangedRec();
         z.ClearChangedRec();
         x.a->SetChanged();
         EXPECT_TRUE(z.a->IsChanged());
         EXPECT_EQ(x.a->GetListenerCount(), 1);
         EXPECT_EQ(x.a->GetListeners()->GetListener(0), z.a);
       }},
      {"adding a link on a listed block changes nothing",
       [] {
         FlatCell x, y;
         Tag::Link(*x.a, *y.a);
         // A second handle on the same master counts as the same listener: duplicates are told by
         // the block behind the handle, not by the handle object.
         SSlave<Cell> again(*y.a->GetMaster());
         x.a->Listeners().AddLink(again);
         Tag::Link(*x.a, *y.a);
         EXPECT_EQ(x.a->GetListenerCount(), 1);
         EXPECT_EQ(y.a->GetListenerCount(), 1);
       }},
      {"adding a link drops dead ones, keeping the order",
       [] {
         FlatCell x, p, r;
         auto* q = new FlatCell;
         Tag::Link(*x.a, *p.a);
         Tag::Link(*x.a, *q->a);
         delete q;
         // The list holds p and the dead q when r arrives, so the count is 2 and not 3, with p
         // still first.
         Tag::Link(*x.a, *r.a);
         ASSERT_EQ(x.a->GetListenerCount(), 2);
         EXPECT_EQ(x.a->GetListeners()->GetListener(0), p.a);
         EXPECT_EQ(x.a->GetListeners()->GetListener(1), r.a);
       }},
      {"children link by name; a class mismatch stops the search for that name",
       [] {
         HCell x, y;
         Tag *xn = nullptr, *xm = nullptr, *yn1 = nullptr, *yn2 = nullptr, *ym = nullptr;
         x.AddMember(xn, "N", new IntCell);
         x.AddMember(xm, "M", new IntCell);
         y.AddMember(yn1, "N", new DblCell);
         y.AddMember(yn2, "N", new IntCell(5));
         y.AddMember(ym, "M", new IntCell(9));
         // For "N" the first match in y holds a DblCell, which ends the search even though yn2
         // would fit. "M" is looked up on its own, links, and takes over the 9.
         Tag::LinkChildren(x, y);
         EXPECT_EQ(xn->GetListenerCount(), 0);
         EXPECT_EQ(yn2->GetListenerCount(), 0);
         EXPECT_EQ(xm->GetListenerCount(), 1);
         EXPECT_EQ(static_cast<IntCell*>(xm->GetValue())->value, 9);
       }},
      {"linking structured values links their members",
       [] {
         NestedCell x, y;
         y.Flat().B().value = 3;
         Tag::Link(*x.flat, *y.flat);
         EXPECT_EQ(x.Flat().B().value, 3);
         EXPECT_EQ(x.Flat().b->GetListenerCount(), 1);
         x.ClearChangedRec();
         y.ClearChangedRec();
         x.Flat().b->SetChanged();
         EXPECT_TRUE(y.Flat().b->IsChanged());
         EXPECT_TRUE(y.IsChanged());
       }},
      {"tags with other names and equal values are equal",
       [] {
         HCell owner;
         Tag a(&owner, "A", new IntCell(3));
         Tag b(&owner, "B", new IntCell(3));
         Tag c(&owner, "A", new IntCell(4));
         EXPECT_TRUE(a.IsEqual(b));
         EXPECT_FALSE(a.IsEqual(c));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.run();
  }
}

TEST(TagSources, SilentTreeAttachAndDetach) {
  NestedCell tool, store;
  Tag::SetSilentRec(*tool.flat);
  EXPECT_TRUE(tool.flat->IsSilent());
  EXPECT_TRUE(tool.Flat().a->IsSilent());
  EXPECT_TRUE(tool.Flat().text->IsSilent());
  EXPECT_FALSE(tool.count->IsSilent());

  // The link has to exist before AttachSources, which is called on the store side and finds its
  // silent partners through it.
  Tag::Link(*tool.flat, *store.flat);
  Tag::AttachSources(*store.flat);
  EXPECT_EQ(tool.flat->GetSource(), store.flat);
  EXPECT_EQ(tool.Flat().a->GetSource(), store.Flat().a);

  tool.ClearChangedRec();
  store.ClearChangedRec();
  store.Flat().A().value = 5;
  // The value was written directly, so the mark is set by hand. It reaches the tool at once, but
  // the 5 does not: that is fetched when the tool is cleared.
  store.Flat().a->SetChanged();
  ASSERT_TRUE(tool.Flat().a->IsChanged());
  EXPECT_EQ(tool.Flat().A().value, 0);
  tool.ClearChangedRec();
  EXPECT_EQ(tool.Flat().A().value, 5);
  // The source's whole tree is cleared from its top.
  EXPECT_FALSE(store.IsChanged());
  EXPECT_FALSE(store.flat->IsChanged());
  EXPECT_FALSE(store.Flat().a->IsChanged());

  Tag::DetachSources(*store.flat);
  EXPECT_EQ(tool.flat->GetSource(), nullptr);
  EXPECT_EQ(tool.Flat().a->GetSource(), nullptr);
  store.Flat().A().value = 7;
  store.Flat().a->SetChanged();
  // With the source detached, clearing fetches nothing: the tool keeps 5 while the store holds 7.
  tool.ClearChangedRec();
  EXPECT_EQ(tool.Flat().A().value, 5);
}

TEST(TagSources, OnlySilentPartnersLinkedBothWaysGetASource) {
  FlatCell tool, store, loud;
  Tag::Link(*tool.a, *store.a);
  Tag::Link(*loud.a, *store.a);
  Tag::SetSilentRec(*tool.a);
  Tag::AttachSources(*store.a);
  EXPECT_EQ(tool.a->GetSource(), store.a);
  // Linked just like tool.a but not silent, so it gets no source.
  EXPECT_EQ(loud.a->GetSource(), nullptr);
  // A source that is gone is not followed.
  {
    FlatCell gone;
    Tag::Link(*tool.b, *gone.b);
    Tag::SetSilentRec(*tool.b);
    Tag::AttachSources(*gone.b);
    EXPECT_EQ(tool.b->GetSource(), gone.b);
    // This 3 is what following the dead source would bring; the 1 written after the scope must
    // survive the clear instead.
    gone.B().value = 3;
  }
  tool.B().value = 1;
  tool.b->SetChanged();
  tool.ClearChangedRec();
  EXPECT_EQ(tool.B().value, 1);
}

}  // namespace
