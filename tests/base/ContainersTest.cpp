/*
 * Checks the ownership, growth and storage rules of the pointer container, the object array, the
 * two grids and the node ring, with one test for two small record types. Most tests store Counted
 * objects and compare its static tallies of constructions, destructions and live objects with
 * numbers worked out by hand, so a leak, a double delete or a needless copy shows up as a wrong
 * count. The fixture resets those tallies before each of its tests, and some tests reset them
 * again midway to measure one step alone. Capacities and storage addresses are compared as well,
 * since they reveal whether a call reallocated.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "base/BStack.h"
#include "base/Container.h"
#include "base/DynamicGrid.h"
#include "base/IdT.h"
#include "base/InstanceCounter.h"
#include "base/KeyItem.h"
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "support/MemBudget.h"

namespace {

// Shared fixture: the container, array, grid and ring suites below are aliases of it, so each
// starts from reset tallies.
class CountedTest : public ::testing::Test {
 protected:
  // The tallies are static and outlive a test. The object grid leaves its elements undestroyed, so
  // without this reset one test's numbers would spill into the next.
  void SetUp() override { Counted::Reset(); }
};

using Items = Container<Counted>;

// The values of the items, -1 for a null slot.
std::vector<int> Values(const Items& c) {
  // Because null reads as -1, the tests give their items values of 0 or more; an item holding -1
  // could not be told from an empty slot.
  std::vector<int> values;
  for (const Counted* item : c) values.push_back(item != nullptr ? item->value : -1);
  return values;
}

// ---- Container ----

using ContainerTest = CountedTest;

// Pins both growth rules through the capacity after each append. Without a usable step the table
// goes from 0 to 1 and then triples: 1, 3, 9, 27. With a step it grows by that amount when full,
// so step 5 gives 5 for the first five items and 10 for the sixth.
TEST_F(ContainerTest, GrowthByAppendAndByStep) {
  struct Case {
    int step;                     // 0: Append
    std::vector<int> capacities;  // after each of the appends
  };
  const Case cases[] = {
      {0, {1, 3, 3, 9, 9, 9, 9, 9, 9, 27}},
      {-3, {1, 3, 3, 9}},  // a step below 1 grows as Append does
      {5, {5, 5, 5, 5, 5, 10}},
  };
  for (const Case& c : cases) {
    // A fresh container per case starts at capacity 0, and its destructor deletes the items at the
    // end of the pass, which the live count after the loop relies on.
    Items items;
    EXPECT_EQ(items.GetCapacity(), 0);
    for (int capacity : c.capacities) {
      if (c.step == 0)
        items.Append(new Counted);
      else
        items.Add(new Counted, c.step);
      EXPECT_EQ(items.GetCapacity(), capacity) << "step " << c.step << " item " << items.GetCount();
    }
  }
  EXPECT_EQ(Counted::live, 0);

  // Null items take up slots like any others, so growth can be tested without objects. The first
  // add makes room for 16, and the seventeenth finds the table full and brings it to 32.
  Items sixteen;
  for (int i = 0; i < 17; ++i) {
    sixteen.Add(nullptr, 16);
    EXPECT_EQ(sixteen.GetCapacity(), i < 16 ? 16 : 32);
  }
}

// An insert takes a position from 0 up to the count, the count itself meaning the end. Only the
// first insert finds the table full and grows it, 3 + 4 = 7; the next two fit, so the step of 0 in
// the last one plays no part.
TEST_F(ContainerTest, InsertIntoAFullTableGrowsByTheStep) {
  Items items;
  for (int v : {1, 2, 3}) items.Add(new Counted(v), 3);
  ASSERT_EQ(items.GetCapacity(), 3);
  EXPECT_TRUE(items.Insert(new Counted(0), 0, 4));
  EXPECT_EQ(items.GetCapacity(), 7);
  EXPECT_TRUE(items.Insert(new Counted(9), 4, 4));
  EXPECT_TRUE(items.Insert(new Counted(5), 2, 0));
  EXPECT_EQ(Values(items), (std::vector<int>{0, 1, 5, 2, 3, 9}));
  EXPECT_EQ(items.GetCapacity(), 7);

  // With six items, 7 lies past the end and -1 before the start. A refused insert leaves ownership
  // with the caller, which is why the test deletes the object itself.
  auto* refused = new Counted(7);
  EXPECT_FALSE(items.Insert(refused, 7, 4));
  EXPECT_FALSE(items.Insert(refused, -1, 4));
  delete refused;
  EXPECT_EQ(items.GetCount(), 6);
}

// Remove closes the gap by shifting later items down, unlike Take, which leaves a null slot. Four
// appends brought the capacity to 9, and it stays there after two removals.
TEST_F(ContainerTest, RemoveDeletesTheItemAndKeepsTheStorage) {
  Items items;
  for (int v : {0, 1, 2, 3}) items.Append(new Counted(v));
  items.Remove(1);
  EXPECT_EQ(Values(items), (std::vector<int>{0, 2, 3}));
  items.Remove(2);  // the last: nothing moves
  EXPECT_EQ(Values(items), (std::vector<int>{0, 2}));
  EXPECT_EQ(Counted::live, 2);
  EXPECT_EQ(items.GetCapacity(), 9);
}

// Take passes ownership to the caller and puts null in the slot, so the count and the positions of
// the other items do not change. A refused index returns null and alters nothing.
TEST_F(ContainerTest, TakeHandsOverOneItemAndRefusesIndicesOutOfRange) {
  Items items;
  for (int v : {0, 1, 2}) items.Append(new Counted(v));
  for (int index : {3, 4, -1, INT32_MIN}) {
    EXPECT_EQ(items.Take(index), nullptr) << index;
  }
  EXPECT_EQ(Values(items), (std::vector<int>{0, 1, 2}));

  // Null is also what a refusal returns, so the result is checked before it is read.
  Counted* taken = items.Take(1);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->value, 1);
  EXPECT_EQ(Values(items), (std::vector<int>{0, -1, 2}));
  items.Clear();
  EXPECT_EQ(Counted::live, 1);  // the taken item is the caller's
  delete taken;
}

TEST_F(ContainerTest, ClearAndDestructionDeleteOnlyTheNonNullItems) {
  {
    Items items;
    items.Append(nullptr);
    items.Append(new Counted);
    items.Append(nullptr);
    items.Append(new Counted);
    items.Clear();
    // Two objects and two nulls were stored, and only the objects count as destroyed. The later
    // append adds one more, which the destructor deletes, giving 3.
    EXPECT_EQ(Counted::destroyed, 2);
    EXPECT_EQ(items.GetCount(), 0);
    EXPECT_EQ(items.GetCapacity(), 9);
    items.Append(nullptr);
    items.Append(new Counted);
  }
  EXPECT_EQ(Counted::destroyed, 3);
  EXPECT_EQ(Counted::live, 0);
}

// Records the order in which items go.
struct Logged : Counted {
  // Keeps a reference to the log, so the log must outlive the items; the test declares it before
  // the container for that reason.
  Logged(int v, std::vector<int>& log) : Counted(v), log(log) {}
  // Runs through the virtual destructor of Counted when the container deletes by base pointer. The
  // base part still exists here, so value can be read.
  ~Logged() override { log.push_back(value); }
  std::vector<int>& log;
};

TEST_F(ContainerTest, ClearNewestFirstDeletesInReverseAndKeepsTheStorage) {
  std::vector<int> order;
  Items items;
  // Slot 2 is null, so the expected order 3, 1, 0 also shows that the reverse walk steps over
  // nulls.
  for (int v : {0, 1, 2, 3}) items.Append(v == 2 ? nullptr : new Logged(v, order));
  items.ClearNewestFirst();
  EXPECT_EQ(order, (std::vector<int>{3, 1, 0}));
  EXPECT_EQ(items.GetCount(), 0);
  EXPECT_EQ(items.GetCapacity(), 9);
  EXPECT_EQ(Counted::live, 0);
  items.ClearNewestFirst();  // empty: nothing happens
  EXPECT_EQ(Counted::destroyed, 3);
}

// Copying into a container sizes the table to the exact total instead of tripling: 1 item plus 3
// slots gives capacity 4, where single appends would have reached 9. An empty source allocates
// nothing.
TEST_F(ContainerTest, CopiesKeepNullsInPlaceAndGrowExactlyOnce) {
  Items source;
  source.Append(new Counted(1));
  source.Append(nullptr);
  source.Append(new Counted(3));

  Items target;
  target.Append(new Counted(0));
  target.AppendAll(source);
  EXPECT_EQ(Values(target), (std::vector<int>{0, 1, -1, 3}));
  EXPECT_EQ(target.GetCapacity(), 4);
  EXPECT_NE(target[1], source[0]);  // a copy, not the same object

  Items copy(source);
  EXPECT_EQ(Values(copy), Values(source));
  EXPECT_EQ(copy.GetCapacity(), 3);
  Items empty;
  Items emptyCopy(empty);
  EXPECT_EQ(emptyCopy.GetCapacity(), 0);
  EXPECT_EQ(emptyCopy.GetItems(), nullptr);

  copy = target;
  EXPECT_EQ(Values(copy), (std::vector<int>{0, 1, -1, 3}));
  // Nulls are not objects: the source holds 2, the target 3, and the assigned copy another 3. Its
  // two former items must be gone for the sum to be 8.
  EXPECT_EQ(Counted::live, 2 + 3 + 3);
}

// Self-assignment must not clear the items before copying them. Appending a container to itself
// must read the old count once, or the loop would chase its own growing end.
TEST_F(ContainerTest, SelfAssignmentAndAppendingToItselfKeepTheItems) {
  Items items;
  items.Append(new Counted(1));
  items.Append(nullptr);
  items.Append(new Counted(3));
  Items& same = items;
  items = same;
  EXPECT_EQ(Values(items), (std::vector<int>{1, -1, 3}));
  EXPECT_EQ(Counted::live, 2);

  items.AppendAll(items);  // the table moves while the copies are made
  EXPECT_EQ(Values(items), (std::vector<int>{1, -1, 3, 1, -1, 3}));
  EXPECT_EQ(items.GetCapacity(), 6);
  EXPECT_EQ(Counted::live, 4);
}

// Moving transfers the pointers, so nothing is constructed or destroyed. The emptied source keeps
// its table with nulls in the old slots, which prevents a second owner for any moved item.
TEST_F(ContainerTest, MoveAppendAllHandsOverEveryItemInOrderOrNothing) {
  Items source;
  source.Append(new Counted(1));
  source.Append(nullptr);
  source.Append(new Counted(3));
  Counted* const first = source[0];

  Items target;
  target.Append(new Counted(0));
  ASSERT_TRUE(target.MoveAppendAll(source));
  EXPECT_EQ(Values(target), (std::vector<int>{0, 1, -1, 3}));
  EXPECT_EQ(target[1], first);  // the same object, not a copy
  EXPECT_EQ(target.GetCapacity(), 4);
  EXPECT_EQ(source.GetCount(), 0);
  EXPECT_EQ(source.GetCapacity(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(source.GetItems()[i], nullptr) << i;
  EXPECT_EQ(Counted::live, 3);
  EXPECT_EQ(Counted::destroyed, 0);

  EXPECT_TRUE(target.MoveAppendAll(source));  // an empty source: nothing
  EXPECT_TRUE(target.MoveAppendAll(target));  // itself: nothing
  EXPECT_EQ(Values(target), (std::vector<int>{0, 1, -1, 3}));

  // Storage that runs out: both containers stay as they were.
  Items more;
  more.Append(new Counted(7));
  {
    // A budget of 0 makes allocation fail while this object is in scope. The target is full at 4
    // of 4, so a fifth item needs a new table; exactly one request is refused, and the move must
    // fail before either side is changed.
    ScopedMemBudget none(0);
    EXPECT_FALSE(target.MoveAppendAll(more));
    EXPECT_EQ(none.Refused(), 1u);
  }
  EXPECT_EQ(Values(target), (std::vector<int>{0, 1, -1, 3}));
  EXPECT_EQ(target.GetCapacity(), 4);
  EXPECT_EQ(Values(more), (std::vector<int>{7}));
  EXPECT_EQ(Counted::live, 4);
  EXPECT_EQ(Counted::destroyed, 0);
}

// An empty target whose table is too short can trade tables with the source, which needs no memory
// and so cannot fail for lack of it. Here the target has 1 slot and must take 2 items, while the
// source has 3 slots.
TEST_F(ContainerTest, MoveAppendAllIntoAShortEmptyContainerSwapsTheTables) {
  Items source;
  source.Append(new Counted(1));
  source.Append(new Counted(2));
  Counted* const* const table = source.GetItems();
  const std::int32_t room = source.GetCapacity();

  Items target;  // emptied: a table of its own, too short, no items
  target.Append(new Counted(9));
  target.Clear();
  Counted* const* const former = target.GetItems();
  {
    ScopedMemBudget none(0);  // nothing may be allocated
    ASSERT_TRUE(target.MoveAppendAll(source));
  }
  EXPECT_EQ(Values(target), (std::vector<int>{1, 2}));
  EXPECT_EQ(target.GetItems(), table);
  EXPECT_EQ(target.GetCapacity(), room);
  EXPECT_EQ(source.GetCount(), 0);
  EXPECT_EQ(source.GetItems(), former);
  EXPECT_EQ(source.GetCapacity(), 1);
  EXPECT_EQ(Counted::live, 2);
  // The one destruction is the 9 deleted by Clear before the move; the swap itself adds none.
  EXPECT_EQ(Counted::destroyed, 1);

  source.Append(new Counted(3));  // the source goes on with its new table
  // The target now has 2 items in a table of 3, so the third fits. As it is not empty, the item is
  // moved across rather than the tables swapped.
  ASSERT_TRUE(target.MoveAppendAll(source));
  EXPECT_EQ(Values(target), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Counted::live, 3);

  // An empty container with room enough keeps its table: the items are
  // moved into it.
  Items roomy;
  ASSERT_TRUE(roomy.Reserve(8));
  Counted* const* const own = roomy.GetItems();
  ASSERT_TRUE(roomy.MoveAppendAll(target));
  EXPECT_EQ(Values(roomy), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(roomy.GetItems(), own);
  EXPECT_EQ(roomy.GetCapacity(), 8);
  EXPECT_EQ(target.GetCount(), 0);
  EXPECT_EQ(Counted::live, 3);
}

// SetCount changes the count and nothing else. It accepts 0 up to the capacity, and whoever calls
// it must see that the counted slots hold valid pointers or null and that items beyond a smaller
// count are still freed.
TEST_F(ContainerTest, SetCountStaysWithinTheCapacityAndTouchesNoItem) {
  Items items;
  ASSERT_TRUE(items.Reserve(4));
  Counted* const made[] = {new Counted(0), new Counted(1), new Counted(2)};
  // Slots written in place, then counted at once.
  Counted** const slots = items.begin();
  for (int i = 0; i < 3; ++i) slots[i] = made[i];
  ASSERT_TRUE(items.SetCount(3));
  EXPECT_EQ(Values(items), (std::vector<int>{0, 1, 2}));

  for (std::int32_t n : {-1, 5, INT32_MIN, INT32_MAX}) {
    EXPECT_FALSE(items.SetCount(n)) << n;
    EXPECT_EQ(items.GetCount(), 3) << n;
  }
  EXPECT_EQ(items.GetCapacity(), 4);

  // Shrinking hands the items over: none is deleted, the storage stays.
  ASSERT_TRUE(items.SetCount(1));
  EXPECT_EQ(Values(items), (std::vector<int>{0}));
  EXPECT_EQ(Counted::destroyed, 0);
  // After the shrink to 1 the container no longer owns these two, so the test has to delete them.
  delete made[1];
  delete made[2];
  slots[1] = nullptr;
  ASSERT_TRUE(items.SetCount(4));  // the full capacity, its slots written
  // Slot 2 still holds the pointer deleted above, and SetCount did not clear it. Both slots must
  // be nulled before Values or Clear reads them.
  slots[2] = slots[3] = nullptr;
  EXPECT_EQ(Values(items), (std::vector<int>{0, -1, -1, -1}));
  items.Clear();
  EXPECT_EQ(Counted::live, 0);

  Items empty;
  // With no storage the capacity is 0, so 0 is the one count that fits.
  EXPECT_TRUE(empty.SetCount(0));
  EXPECT_FALSE(empty.SetCount(1));
}

// An item type that copies itself only through its virtual clone.
struct Shape {
  // Virtual because the container deletes its items through a Shape pointer.
  virtual ~Shape() = default;
  virtual Shape* Clone() const = 0;
  virtual int Kind() const = 0;
};
// Shape is abstract, so a copy of the base type cannot be made; the clone is what keeps the Square
// a Square.
struct Square : Shape {
  Shape* Clone() const override { return new Square(*this); }
  int Kind() const override { return 4; }
};

// Copying goes down through nested containers and keeps nulls at both levels. The inner copy has
// capacity 2, the exact count, although its source grew to 3.
TEST_F(ContainerTest, PolymorphicItemsAndNestedContainersCopyDeep) {
  Container<Shape> shapes;
  shapes.Append(new Square);
  Container<Shape> copy(shapes);
  ASSERT_NE(copy[0], shapes[0]);
  EXPECT_EQ(copy[0]->Kind(), 4);

  Container<Items> nested;
  nested.Append(new Items);
  nested[0]->Append(new Counted(5));
  nested[0]->Append(nullptr);
  nested.Append(nullptr);
  Container<Items> nestedCopy(nested);
  ASSERT_NE(nestedCopy[0], nested[0]);
  EXPECT_EQ(Values(*nestedCopy[0]), (std::vector<int>{5, -1}));
  EXPECT_EQ(nestedCopy[0]->GetCapacity(), 2);
  EXPECT_EQ(nestedCopy[1], nullptr);
  EXPECT_EQ(Counted::live, 2);
}

// ---- ObjectArray ----

using ObjectArrayTest = CountedTest;

// The array holds objects by value, so changing the count constructs or destroys elements at the
// end. A count below 0 is refused and leaves the array as it was.
TEST_F(ObjectArrayTest, SetCountConstructsAndDestroysInPlace) {
  {
    ObjectArray<Counted> array;
    EXPECT_TRUE(array.SetCount(0));
    EXPECT_EQ(array.GetItems(), nullptr);  // nothing allocated
    EXPECT_EQ(array.GetCapacity(), 0);

    EXPECT_TRUE(array.SetCount(5));
    EXPECT_EQ(Counted::constructed, 5);
    EXPECT_EQ(array[4].value, 0);
    const Counted* storage = array.GetItems();

    EXPECT_TRUE(array.SetCount(2));
    EXPECT_EQ(Counted::destroyed, 3);
    EXPECT_EQ(array.GetCapacity(), 5);
    EXPECT_TRUE(array.SetCount(4));  // reuses the storage
    EXPECT_EQ(array.GetItems(), storage);
    // Five at first, then two for going from 2 back to 4 elements, which makes 7.
    EXPECT_EQ(Counted::constructed, 7);

    for (int n : {-1, INT32_MIN}) {
      EXPECT_FALSE(array.SetCount(n));
      EXPECT_EQ(array.GetCount(), 4);
    }
    // Growing from 4 to 9 needs new storage, yet the total ends at 12, just five more. The four
    // existing elements move over without a counted construction or destruction.
    EXPECT_TRUE(array.SetCount(9));  // exactly the count asked for
    EXPECT_EQ(array.GetCapacity(), 9);
    EXPECT_EQ(Counted::live, 9);
  }
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(Counted::constructed, 12);
  EXPECT_EQ(Counted::destroyed, 12);
}

// Append copies from a plain range, which may lie inside the array itself: taking 2 elements from
// index 1 of 1, 2, 3 gives 1, 2, 3, 2, 3. The source must therefore stay readable until the copies
// are made.
TEST_F(ObjectArrayTest, AppendAndCopyCopyTheElements) {
  const Counted source[3] = {Counted(1), Counted(2), Counted(3)};
  ObjectArray<Counted> array;
  EXPECT_TRUE(array.Append(source, 3));
  EXPECT_TRUE(array.Append(source, 0));
  EXPECT_EQ(array.GetCount(), 3);
  EXPECT_EQ(array[2].value, 3);

  // From its own elements, while the growth moves them.
  EXPECT_TRUE(array.Append(array.GetItems() + 1, 2));
  ASSERT_EQ(array.GetCount(), 5);
  EXPECT_EQ(array[3].value, 2);
  EXPECT_EQ(array[4].value, 3);

  ObjectArray<Counted>& same = array;
  array.Copy(same);
  array = same;
  EXPECT_EQ(array.GetCount(), 5);
  EXPECT_EQ(array[4].value, 3);

  ObjectArray<Counted> copy(array);
  EXPECT_EQ(copy.GetCount(), 5);
  EXPECT_EQ(copy.GetCapacity(), 5);
  EXPECT_EQ(copy[3].value, 2);

  ObjectArray<Counted> empty;
  // Copying an empty array destroys the five old elements but keeps their storage, so the live
  // total is the 3 in source plus the 5 in array.
  copy.Copy(empty);
  EXPECT_EQ(copy.GetCount(), 0);
  EXPECT_EQ(copy.GetCapacity(), 5);
  EXPECT_EQ(Counted::live, 3 + 5);
}

TEST_F(ObjectArrayTest, ReserveAllocatesOnceAndAppendConstructsEachElementOnce) {
  const Counted source[4] = {Counted(1), Counted(2), Counted(3), Counted(4)};
  ObjectArray<Counted> array;
  EXPECT_TRUE(array.Reserve(8));
  EXPECT_EQ(array.GetCapacity(), 8);
  EXPECT_EQ(array.GetCount(), 0);
  const Counted* storage = array.GetItems();
  // Leaves out the four source objects made above, so the count that follows belongs to the two
  // appends alone.
  Counted::Reset();
  EXPECT_TRUE(array.Append(source, 4));
  EXPECT_TRUE(array.Append(source, 4));
  EXPECT_EQ(array.GetItems(), storage);  // no growth within the reserve
  EXPECT_EQ(Counted::constructed, 8);    // copies only, no default places
  EXPECT_TRUE(array.Reserve(2));         // never shrinks
  EXPECT_EQ(array.GetCapacity(), 8);
  EXPECT_EQ(array[7].value, 4);
}

// ---- Grids ----

using GridTest = CountedTest;

// Elements get constructed, 3 x 4 = 12 of them, but the grid's destructor runs none of theirs.
// Whatever an element owns is not released by the grid going away.
TEST_F(GridTest, ObjectGridConstructsEveryElementAndNeverDestroysThem) {
  {
    ObjectGrid<Counted> grid;
    ASSERT_TRUE(grid.SetSize(3, 4));
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetColumnCount(), 4);
    EXPECT_EQ(Counted::constructed, 12);
    grid(2, 3).value = 23;
    EXPECT_EQ(grid.GetRow(2)[3].value, 23);
    // Rows are separate blocks: a swap exchanges their pointers. (Whether two
    // blocks happen to lie end to end is the allocator's business.)
    Counted* row0 = grid.GetRow(0);
    Counted* row2 = grid.GetRow(2);
    // The value written at row 2 is read at row 0 afterwards, and a row pointer taken earlier
    // stays valid but now belongs to another index.
    ASSERT_TRUE(grid.SwapRows(0, 2));
    EXPECT_EQ(grid.GetRow(0), row2);
    EXPECT_EQ(grid.GetRow(2), row0);
    EXPECT_EQ(grid(0, 3).value, 23);
  }
  EXPECT_EQ(Counted::destroyed, 0);  // only the storage is freed
}

// A failed SetSize does not restore the former size: the grid ends up empty. Row swaps with an
// index out of range are refused.
TEST_F(GridTest, SizesAndRefusals) {
  DynamicGrid<int> empty;
  EXPECT_TRUE(empty.SetSize(0, 5));  // no rows; the table alone is freed
  EXPECT_EQ(empty.GetRowCount(), 0);

  DynamicGrid<int> grid;
  ASSERT_TRUE(grid.SetSize(2, 3));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) grid(r, c) = 10 * r + c;
  EXPECT_EQ(grid(1, 2), 12);
  const int* row0 = grid.GetRow(0);
  EXPECT_TRUE(grid.SwapRows(0, 1));  // rows trade places, elements stay put
  EXPECT_EQ(grid.GetRow(1), row0);
  EXPECT_EQ(grid(0, 2), 12);
  EXPECT_FALSE(grid.SwapRows(0, 2));
  EXPECT_FALSE(grid.SwapRows(-1, 0));
  EXPECT_TRUE(grid.SetSize(4, 1));  // sizing again gives the old storage back
  EXPECT_EQ(grid.GetRowCount(), 4);
  EXPECT_FALSE(grid.SetSize(-1, 2));
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_FALSE(grid.SetSize(2, -1));
  EXPECT_EQ(grid.GetColumnCount(), 0);
}

// Unlike SetSize, the count setters keep existing values, and a refused negative count leaves the
// size alone. Entries that come into use read zero, even where the storage held a value before the
// shrink.
TEST_F(GridTest, CountChangesKeepValuesAndZeroNewOnes) {
  DynamicGrid<int> grid;
  ASSERT_TRUE(grid.SetSize(2, 2));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) grid(r, c) = 10 * r + c + 1;
  ASSERT_TRUE(grid.SetColumnCount(4));  // rows reallocated, values kept
  ASSERT_TRUE(grid.SetRowCount(3));
  const int want[3][4] = {{1, 2, 0, 0}, {11, 12, 0, 0}, {0, 0, 0, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(grid(r, c), want[r][c]) << r << "," << c;
  // Shrinking keeps storage; growing again reads zero, not the old values.
  ASSERT_TRUE(grid.SetColumnCount(1));
  ASSERT_TRUE(grid.SetRowCount(1));
  EXPECT_EQ(grid.GetColumnCapacity(), 4);
  EXPECT_EQ(grid.GetRowCapacity(), 3);
  ASSERT_TRUE(grid.SetColumnCount(2));
  ASSERT_TRUE(grid.SetRowCount(2));
  EXPECT_EQ(grid(0, 0), 1);
  // This entry held 2 before the shrink and the one below it held 11, so zero here proves that
  // reused storage is cleared.
  EXPECT_EQ(grid(0, 1), 0);
  EXPECT_EQ(grid(1, 0), 0);
  EXPECT_FALSE(grid.SetRowCount(-1));
  EXPECT_FALSE(grid.SetColumnCount(-1));
  EXPECT_EQ(grid.GetRowCount(), 2);
}

// Reserving raises the row capacity but not the count, so later rows can be added while existing
// row pointers stay valid.
TEST_F(GridTest, ReserveRowsThenGrowWithoutMovingRows) {
  DynamicGrid<double> grid;
  ASSERT_TRUE(grid.SetSize(1, 3));
  grid(0, 2) = 2.5;
  ASSERT_TRUE(grid.ReserveRows(5));
  EXPECT_EQ(grid.GetRowCount(), 1);
  EXPECT_EQ(grid.GetRowCapacity(), 5);
  const double* row0 = grid.GetRow(0);
  ASSERT_TRUE(grid.SetRowCount(5));
  EXPECT_EQ(grid.GetRow(0), row0);  // rows added within the reserve
  EXPECT_EQ(grid(0, 2), 2.5);
  EXPECT_EQ(grid(4, 2), 0.0);
  EXPECT_TRUE(grid.ReserveRows(2));  // never shrinks
  EXPECT_EQ(grid.GetRowCapacity(), 5);
  // Reserved rows take part in a column growth too.
  ASSERT_TRUE(grid.SetRowCount(2));
  // Only 2 rows are in use, but 5 are allocated. If the three spare ones kept their 3-column
  // width, reading column 5 of row 4 after the regrowth would run past the block.
  ASSERT_TRUE(grid.SetColumnCount(6));
  ASSERT_TRUE(grid.SetRowCount(5));
  EXPECT_EQ(grid(4, 5), 0.0);

  DynamicGrid<double> copy;
  ASSERT_TRUE(copy.Assign(grid));
  EXPECT_EQ(copy.GetRowCount(), 5);
  EXPECT_EQ(copy.GetColumnCount(), 6);
  EXPECT_EQ(copy(0, 2), 2.5);
  DynamicGrid<double> none;
  // Assigning an empty grid succeeds and empties the target in both directions.
  ASSERT_TRUE(copy.Assign(none));
  EXPECT_EQ(copy.GetRowCount(), 0);
  EXPECT_EQ(copy.GetColumnCount(), 0);
}

// Changing the counts does run constructors and destructors for the entries gained or lost, in
// contrast to destroying the whole grid.
TEST_F(GridTest, ObjectGridConstructsAddedAndDestroysDroppedEntries) {
  {
    ObjectGrid<Counted> grid;
    ASSERT_TRUE(grid.SetSize(2, 2));
    grid(1, 1).value = 7;
    Counted::Reset();
    ASSERT_TRUE(grid.SetColumnCount(3));  // 2 new entries
    ASSERT_TRUE(grid.SetRowCount(3));     // 3 new entries
    EXPECT_EQ(Counted::constructed, 5);
    EXPECT_EQ(grid(1, 1).value, 7);
    ASSERT_TRUE(grid.SetRowCount(1));  // 6 dropped
    ASSERT_TRUE(grid.SetColumnCount(2));  // 1 dropped
    // Going from 3 rows to 1 drops 2 x 3 entries, and going from 3 columns to 2 drops one in the
    // row that is left: 6 + 1 = 7.
    EXPECT_EQ(Counted::destroyed, 7);

    ObjectGrid<Counted> copy;
    ASSERT_TRUE(grid.SetRowCount(2));
    EXPECT_EQ(grid(1, 1).value, 0);  // a dropped row comes back new
    grid(0, 1).value = 9;
    Counted::Reset();
    ASSERT_TRUE(copy.Assign(grid));
    EXPECT_EQ(Counted::constructed, 4);  // copies only, no default places
    EXPECT_EQ(copy(0, 1).value, 9);
    // Reset just before the scope ends, so any destruction counted afterwards could only come from
    // the two grids going away.
    Counted::Reset();
  }
  EXPECT_EQ(Counted::destroyed, 0);  // the destructors free storage only
}

// ---- BStack ----

using BStackTest = CountedTest;

// A ring of n nodes whose positions and values are 0 to n - 1.
BStack<Counted>* BuildRing(int n) {
  // The first node keeps its default position and value, both 0, and so the loop starts at 1. Each
  // new node goes in after the last one, which leaves the ring closed. Deleting any linked node
  // frees the whole ring, so the caller deletes just one.
  auto* first = new BStack<Counted>;
  BStack<Counted>* last = first;
  for (int i = 1; i < n; ++i) {
    auto* node = new BStack<Counted>;
    node->position = i;
    node->value.value = i;
    last->InsertAfter(node);
    last = node;
  }
  return first;
}

// A new node is a ring of one, linked to itself both ways. The destructor must recognise that and
// not follow the links back to the node being deleted.
TEST_F(BStackTest, ANodeAloneDeletesNothingElse) {
  auto* node = new BStack<Counted>;
  EXPECT_EQ(node->next, node);
  EXPECT_EQ(node->prev, node);
  delete node;
  EXPECT_EQ(Counted::destroyed, 1);
}

TEST_F(BStackTest, DeletingANodeOfABuiltRingDeletesEveryNodeOnce) {
  BStack<Counted>* first = BuildRing(5);
  BStack<Counted>* n = first;
  // Checks both link directions on the way round; after five steps the walk must be back at the
  // first node.
  for (int i = 0; i < 5; ++i, n = n->next) {
    EXPECT_EQ(n->position, i);
    EXPECT_EQ(n->next->prev, n);
  }
  EXPECT_EQ(n, first);
  delete first;
  EXPECT_EQ(Counted::destroyed, 5);
}

TEST_F(BStackTest, EarsUnlinkedOneByOneThenTheLastCurrentNodeFreesTheRest) {
  BStack<Counted>* current = BuildRing(6);
  for (int i = 0; i < 3; ++i) {
    BStack<Counted>* ear = current->next;
    // Unlinking joins the neighbours and sets the node's next to null. Without this step the
    // delete below would take the rest of the ring with it, current included.
    ear->Unlink();
    EXPECT_EQ(ear->next, nullptr);
    delete ear;  // touches no other node
    EXPECT_EQ(Counted::destroyed, i + 1);
  }
  EXPECT_EQ(current->next->value.value, 4);
  EXPECT_EQ(current->next->next->next, current);  // 0, 4, 5
  // Nodes 1, 2 and 3 are already gone, so this frees 0, 4 and 5 and brings the total to 6.
  delete current;
  EXPECT_EQ(Counted::destroyed, 6);
}

// ---- Small records ----

TEST(SmallRecords, ArePlainRecordsThatArraysMayHoldBytewise) {
  // Checked at compile time: a member with its own copy constructor or destructor would break the
  // build here, before any bytewise copy could go wrong.
  static_assert(std::is_trivially_copyable_v<IdT<double>>);
  static_assert(std::is_trivially_copyable_v<KeyItem<int, int>>);
  // Brace initialisation depends on the member order, id before value and key before value;
  // swapping members would change what such lists mean.
  IdT<double> leaf{7, 0.5};
  KeyItem<int, int> chain{3, 1};
  EXPECT_EQ(leaf.id, 7);
  EXPECT_EQ(leaf.value, 0.5);
  EXPECT_EQ(chain.key, 3);
  EXPECT_EQ(chain.value, 1);
}

}  // namespace
