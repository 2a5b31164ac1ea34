// After the product's start the class registry is exactly the checked-in
// table: every listed name under the CRC-64/WE of its letters, computed here
// bit by bit, with its listed parent and factory, and nothing else.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cell/Cell.h"
#include "cell/ClassRegistry.h"
#include "cell/HCell.h"
#include "cell/TestCrc.h"
#include "startup/ListedClasses.h"
#include "startup/StartedPlugin.h"

namespace {

using startup::ListedClass;
using startup::Made;

// Reads the file once, on first use, and shares the rows between the tests; a read error is
// reported in whichever test asks first and leaves the table empty.
const std::vector<ListedClass>& Table() {
  static const std::vector<ListedClass> rows = [] {
    std::string error;
    std::vector<ListedClass> read = startup::ReadListedClasses(&error);
    EXPECT_TRUE(error.empty()) << error;
    return read;
  }();
  return rows;
}

// Pins the test's own CRC to fixed values, since every id the other tests look up is derived
// through it.
TEST(RegistryListing, BitwiseCrcReproducesTheGivenIds) {
  EXPECT_EQ(TestCrc64We("Cell"), 0x002531B29CE02FC7ull);
  EXPECT_EQ(TestCrc64We("HCell"), 0x3C9B5C209794D713ull);
  EXPECT_EQ(TestCrc64We("EnumICell"), 0x4DBAE6439C1E6CABull);
  EXPECT_EQ(TestCrc64We("Scene_Copy_msg"), 0x9be5ab9b06257a1ull);
  EXPECT_EQ(TestCrc64We("Opt_SetDefault"), 0xe8324d1c8fc3090bull);
}

TEST(RegistryListing, RegistryHoldsExactlyTheTable) {
  startup::StartedPlugin plugin;
  ASSERT_TRUE(plugin.started);
  const std::vector<ListedClass>& rows = Table();
  ASSERT_EQ(rows.size(), 403u);
  EXPECT_EQ(ClassRegistry::Count(), 403);
  std::set<std::uint64_t> ids;
  std::set<std::string> names;
  for (const ListedClass& row : rows) {
    ids.insert(row.Id());
    names.insert(row.name);
    const ClassEntry* e = ClassRegistry::Find(row.Id());
    if (e == nullptr) {
      // Reports and moves on, so one absent class neither dereferences null nor hides the rows
      // after it.
      ADD_FAILURE() << row.name << " has no entry";
      continue;
    }
    EXPECT_EQ(e->classId, row.Id()) << row.name;
    EXPECT_EQ(e->parentId, row.ParentId()) << row.name;
    // Holds in both directions: Cell has parent id 0, and no other row may have it.
    EXPECT_EQ(e->parentId == 0, row.name == "Cell") << row.name;
    // CacheParam is named as a parent but is not registered itself, so its children carry the CRC
    // of its name and looking that id up finds nothing.
    if (row.parent == "CacheParam") {
      EXPECT_EQ(ClassRegistry::Find(e->parentId), nullptr) << row.name;
    } else if (!row.parent.empty()) {
      EXPECT_NE(ClassRegistry::Find(e->parentId), nullptr) << row.name << "'s parent";
    }
  }
  // Distinct ids close the argument: 403 different ids were each looked up and the registry counts
  // 403 entries, so there is no room for an unlisted one.
  EXPECT_EQ(ids.size(), rows.size());
  EXPECT_EQ(names.size(), rows.size());
  EXPECT_EQ(ClassRegistry::Find(TestCrc64We("CacheParam")), nullptr);
  EXPECT_EQ(ClassRegistry::Find(0xe8324d1c8fc3090bull), nullptr) << "Opt_SetDefault";
}

TEST(RegistryListing, NamesAreTheListedLetters) {
  startup::StartedPlugin plugin;
  ASSERT_TRUE(plugin.started);
  for (const ListedClass& row : Table()) {
    const char* name = ClassRegistry::GetName(row.Id());
    ASSERT_NE(name, nullptr) << row.name;
    EXPECT_EQ(std::string(name), row.name);
  }
  // Spellings fixed here apart from the table file; changing one letter, even to mend "Widht",
  // would give another CRC and so another id.
  for (const char* name : {"WallChangeWidht", "FlagsCell", "LegacyTag", "CornUcsConstr",
                           "NewNurbsWrap", "ExplodeNurbsWrap"}) {
    const char* found = ClassRegistry::GetName(TestCrc64We(name));
    EXPECT_STREQ(found, name);
  }
}

// Own factories make the class itself, which answers the row's identity;
// the others make a plain Cell, an empty HCell or nothing.
void ExpectMade(const ListedClass& row) {
  SCOPED_TRACE(row.name);
  // The test owns what the factory returns and deletes it on leaving. A failed ASSERT leaves only
  // this function, so the caller's loop still checks the remaining rows.
  std::unique_ptr<Cell> made(ClassRegistry::Create(row.Id()));
  if (row.made == Made::kNothing) {
    EXPECT_EQ(made, nullptr);
    return;
  }
  ASSERT_NE(made, nullptr);
  switch (row.made) {
    // The object answers with Cell's id, not with the id it was created under.
    case Made::kCell:
      EXPECT_EQ(made->ClassId(), TestCrc64We("Cell"));
      break;
    case Made::kHCell: {
      EXPECT_EQ(made->ClassId(), TestCrc64We("HCell"));
      const auto* h = dynamic_cast<const HCell*>(made.get());
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->GetMemberCount(), 0);
      break;
    }
    // Reached by kOwn alone, as kNothing returned above.
    default:
      EXPECT_EQ(made->ClassId(), row.Id());
      EXPECT_EQ(made->ParentClassId(), row.ParentId());
      EXPECT_EQ(std::string(made->ClassName()), row.name);
      break;
  }
}

TEST(RegistryListing, FactoriesMakeWhatTheTableSays) {
  startup::StartedPlugin plugin;
  ASSERT_TRUE(plugin.started);
  for (const ListedClass& row : Table()) ExpectMade(row);
}

}  // namespace
