#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cell/TestCrc.h"
#include "system/GCell.h"
#include "system/MemGate.h"

namespace {

// A gate that writes down when it hears of a change and when it goes, with
// what its owner looked like at that moment.
class WatchGate : public MemGate {
 public:
  WatchGate(GCell& owner, std::vector<std::string>& log) : log(log) {
    ownerLink = SSlave<Cell>(*owner.GetMaster());
  }
  ~WatchGate() override {
    // The owner's weak handles read null once HCell's destructor has begun.
    log.push_back(ownerLink.Get() != nullptr ? "gate deleted, cell alive" : "gate deleted late");
  }
  void SetChanged() override {
    const Cell* owner = ownerLink.Get();
    log.push_back(owner != nullptr && !owner->IsChanged() ? "gate told, cell unchanged"
                                                          : "gate told, cell changed");
  }

 private:
  std::vector<std::string>& log;
  SSlave<Cell> ownerLink;
};

TEST(GCell, OwnsItsGateAroundTheStructuredCell) {
  // Identity and registry entry.
  EXPECT_EQ(GCell::kClassId, TestCrc64We("GCell"));
  const ClassEntry* entry = ClassRegistry::Find(GCell::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->name(), "GCell");
  EXPECT_EQ(entry->parentId, HCell::kClassId);
  EXPECT_TRUE(ClassRegistry::IsKindOf(GCell::kClassId, HCell::kClassId));

  // Made by id: a GCell without a gate.
  std::unique_ptr<Cell> made(ClassRegistry::Create(GCell::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), GCell::kClassId);
  EXPECT_EQ(made->ParentClassId(), HCell::kClassId);
  EXPECT_STREQ(made->ClassName(), "GCell");
  auto& cell = static_cast<GCell&>(*made);
  EXPECT_EQ(cell.GetInner(), nullptr);
  cell.ClearChangedRec();
  cell.SetChanged();  // without a gate: HCell's behaviour alone
  EXPECT_TRUE(cell.IsChanged());

  std::vector<std::string> log;
  {
    GCell owner;
    auto* gate = new WatchGate(owner, log);
    owner.SetGate(gate);
    EXPECT_EQ(owner.GetInner(), gate);

    // The gate hears first, and again when the cell is already changed.
    owner.ClearChangedRec();
    owner.SetChanged();
    EXPECT_TRUE(owner.IsChanged());
    owner.SetChanged();

    // A copy made by id is a GCell of its own, without the gate.
    std::unique_ptr<Cell> clone(CloneCell(&owner));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->ClassId(), GCell::kClassId);
    EXPECT_EQ(static_cast<GCell&>(*clone).GetInner(), nullptr);
    EXPECT_TRUE(clone->IsEqual(owner));
  }
  const std::vector<std::string> expected = {"gate told, cell unchanged", "gate told, cell changed",
                                             "gate deleted, cell alive"};
  EXPECT_EQ(log, expected);
}

}  // namespace
