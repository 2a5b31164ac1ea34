// The parameter commands applied to a model cache: which edges each command
// reaches in each edit mode, and what it does to the tags there.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "cell/TestCrc.h"
#include "model/EdgeIdCounter.h"
#include "model/NurbsCache.h"
#include "ops/ModelFixtures.h"
#include "options/CacheParams.h"
#include "options/ParamCmds.h"
#include "options/ParamValChanges.h"

namespace {

using Key = std::tuple<std::int32_t, std::int32_t, std::int32_t>;
using Keys = std::vector<Key>;

// The fixture's edges: two squares, then the face's outer loop and hole.
Keys AllEdges() {
  // The keys run by element, then loop, then edge: 4 + 4 + 8 = 16. Tests compare this list with a
  // parameter's entries as whole vectors, so the order matters, and the counts of 16 and 14
  // further down rest on it.
  Keys all;
  for (std::int32_t k = 0; k < 4; ++k) all.emplace_back(0, 0, k);
  for (std::int32_t k = 0; k < 4; ++k) all.emplace_back(1, 0, k);
  for (std::int32_t l = 0; l < 2; ++l)
    for (std::int32_t k = 0; k < 4; ++k) all.emplace_back(2, l, k);
  return all;
}

// The selection of the non-empty rows: elements 2 and 0, two edges.
const std::int32_t kElements[] = {2, 0};
// The first edge lies on element 1, which kElements leaves out, and the second on the hole of
// element 2. A command that read the wrong selection for its mode would therefore reach a
// different set of edges.
const EdgTopo kEdges[] = {{1, 0, 2}, {2, 1, 1}};

// The order is that of kElements, not of the model: the eight edges of element 2 come first, then
// the four of element 0, 12 in all. A change to kElements has to be repeated here.
Keys SelectedElementEdges() {
  Keys out;
  for (std::int32_t l = 0; l < 2; ++l)
    for (std::int32_t k = 0; k < 4; ++k) out.emplace_back(2, l, k);
  for (std::int32_t k = 0; k < 4; ++k) out.emplace_back(0, 0, k);
  return out;
}

// This repeats kEdges by hand, in selection order, and must be changed together with it.
Keys SelectedEdges() {
  return {{1, 0, 2}, {2, 1, 1}};
}

// Fills both selections at once, so the edit mode alone decides which of them a command reads. The
// model is released from its own pointer into the cache's handle.
std::unique_ptr<NurbsCache> MakeCache(bool selected) {
  auto c = std::make_unique<NurbsCache>();
  c->model.Set(opsfix::TwoSquaresAndHoledFace().release());
  if (selected) {
    for (std::int32_t e : kElements) c->elementSelection.array.Add(e);
    for (const EdgTopo& e : kEdges) c->edgeSelection.array.Add(e);
  }
  return c;
}

// The payload is handed over as a raw pointer that no caller deletes afterwards. It may be null,
// which the tests use for commands without a value.
template <class Cmd>
std::unique_ptr<Cmd> MakeCmd(ParamVal* payload) {
  auto cmd = std::make_unique<Cmd>();
  cmd->payload.Set(payload);
  return cmd;
}

// Leaves out the entry's value index, so equal keys show which edges are tagged but not with what.
// Tests that care about the value look it up through the entry.
Key KeyOf(const IdEtp& e) {
  return {e.elemI, e.loopI, e.edgI};
}

// Keeps the order of the entries and any repeated edge, so comparing the result also checks
// sequence and duplicates.
Keys EntryKeys(const CacheParam& p) {
  Keys out;
  for (const IdEtp& e : p.entries) out.push_back(KeyOf(e));
  return out;
}

// Skips null slots and returns null when no parameter has the kind. The pointer is into the cache,
// so it must not be deleted or used after the cache is gone.
const CacheParam* Find(const NurbsCache& c, std::int32_t kind) {
  for (const CacheParam* p : c.params)
    if (p != nullptr && p->GetKind() == kind) return p;
  return nullptr;
}

// Nothing is checked on the way to the segment: the key must name an edge that exists in the
// model.
std::int32_t EdgeId(const Nurbs& m, const Key& k) {
  const auto [e, l, g] = k;
  return m.elements[e]->GetEdgeSeg(EdgTopo{e, l, g})->tag1;
}

// Every edge of the fixture tagged with one value of the command's kind.
void TagAll(NurbsCache& c, ParamVal* value) {
  // Mode 0 reaches all edges whatever is selected, so this works on any cache from MakeCache. Each
  // call also moves paramCounter up by one, which the expected counts below include.
  auto sel = MakeCmd<CmdSel>(value);
  ASSERT_TRUE(c.ApplyParamCmd(*sel, 0));
}

// Runs four modes with and without a selection. Each block builds its own cache, so no command
// sees tags or counts left by another.
TEST(ParamCmdTargets, CommandByEditModeBySelection) {
  const Keys all = AllEdges();
  for (int mode = 0; mode <= 3; ++mode) {
    for (bool selected : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " selected " << selected);
      const Keys chosen = mode == 1 ? SelectedElementEdges() : SelectedEdges();
      // A selection narrows the targets only in modes 1 and 2. In modes 0 and 3, or with nothing
      // selected, a command reaches all the edges, and the value of chosen is then not used.
      const bool narrow = selected && (mode == 1 || mode == 2);

      // Set: the targets in order, all naming the one value.
      {
        auto c = MakeCache(selected);
        auto cmd = MakeCmd<CmdSel>(new FloorParamVal);
        EXPECT_TRUE(c->ApplyParamCmd(*cmd, mode));
        const CacheParam* p = Find(*c, kFloorKind);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(EntryKeys(*p), narrow ? chosen : all);
        EXPECT_EQ(p->values.GetCount(), 1);
        EXPECT_EQ(c->paramCounter, 1);
      }
      // Stepped set: only a selection in element or edge mode, by place.
      {
        auto c = MakeCache(selected);
        auto cmd = MakeCmd<CmdSelPlus>(new StairsParamVal(3));
        // With no narrowed targets the stepped set is refused: it returns false, makes no cache
        // parameter and leaves the counter at 0, where the plain set would tag all the edges.
        EXPECT_EQ(c->ApplyParamCmd(*cmd, mode), narrow);
        const CacheParam* p = Find(*c, kStairsKind);
        EXPECT_EQ(c->paramCounter, narrow ? 1 : 0);
        if (!narrow) {
          EXPECT_EQ(p, nullptr);
        } else {
          ASSERT_NE(p, nullptr);
          EXPECT_EQ(EntryKeys(*p), chosen);
          for (const IdEtp& e : p->entries) {
            // Element mode: element 2 is first in the selection; edge mode:
            // each edge its own place.
            const std::int32_t place = mode == 1 ? (e.elemI == 2 ? 0 : 1) : (e.elemI == 1 ? 0 : 1);
            // The payload's level 3 is raised by the place in the selection. In element mode the
            // edges of element 2 get 3 and those of element 0 get 4; in edge mode {1, 0, 2} gets 3
            // and {2, 1, 1} gets 4.
            EXPECT_EQ(static_cast<const StairsParamVal&>(*p->values[e.value]).level, 3 + place);
          }
        }
      }
      // Clear: the targets' tags, or every tag of the kind.
      {
        auto c = MakeCache(selected);
        TagAll(*c, new FloorParamVal);
        TagAll(*c, new RoofParamVal(0.5));
        auto cmd = MakeCmd<CmdClr>(new FloorParamVal);
        EXPECT_TRUE(c->ApplyParamCmd(*cmd, mode));
        // Two TagAll calls and the clear make three.
        EXPECT_EQ(c->paramCounter, 3);
        const std::set<Key> gone(chosen.begin(), chosen.end());
        std::set<Key> left;
        // Without narrowing the set stays empty, since the clear then removes each floor tag.
        if (narrow)
          for (const Key& k : all)
            if (gone.count(k) == 0) left.insert(k);
        const Keys floor = EntryKeys(*Find(*c, kFloorKind));
        EXPECT_EQ(std::set<Key>(floor.begin(), floor.end()), left);
        // The set comparison above hides repeated entries; the equal sizes rule them out.
        EXPECT_EQ(floor.size(), left.size());
        // Clearing removes entries only. The parameter and its value stay even when no edge names
        // them, so Find can be dereferenced here.
        EXPECT_EQ(Find(*c, kFloorKind)->values.GetCount(), 1);
        // The payload's kind picks what is cleared, so the roof tags on the same edges are
        // untouched.
        EXPECT_EQ(EntryKeys(*Find(*c, kRoofKind)), all);
      }
      // Change: the tagged targets take the changed value.
      {
        auto c = MakeCache(selected);
        TagAll(*c, new WallParamVal(0, 0.3));
        auto cmd = MakeCmd<CmdEdit>(new WallFlipSide);
        EXPECT_TRUE(c->ApplyParamCmd(*cmd, mode));
        EXPECT_EQ(c->paramCounter, 2);
        const CacheParam& p = *Find(*c, kWallKind);
        Keys flipped;
        // All walls start on side 0 and a flip turns 0 into 1, so side 1 marks exactly the edges
        // the command reached.
        for (const IdEtp& e : p.entries)
          if (static_cast<const WallParamVal&>(*p.values[e.value]).side.Get() == 1)
            flipped.push_back(KeyOf(e));
        const std::set<Key> want(narrow ? chosen.begin() : all.begin(),
                                 narrow ? chosen.end() : all.end());
        EXPECT_EQ(std::set<Key>(flipped.begin(), flipped.end()), want);
      }
    }
  }
}

// The elements are selected in the order 0, 1, 2, so the place in the selection equals the element
// index and the levels are 3, 4 and 5.
TEST(ParamCmdApply, SteppedLevelsAndSharedValues) {
  auto c = MakeCache(false);
  for (std::int32_t e : {0, 1, 2}) c->elementSelection.array.Add(e);
  auto stairs = MakeCmd<CmdSelPlus>(new StairsParamVal(3));
  ASSERT_TRUE(c->ApplyParamCmd(*stairs, 1));
  const CacheParam& p = *Find(*c, kStairsKind);
  ASSERT_EQ(p.entries.GetCount(), 16);
  for (const IdEtp& e : p.entries) {
    const ParamVal& v = *p.values[e.value];
    EXPECT_EQ(static_cast<const StairsParamVal&>(v).level, 3 + e.elemI);
    EXPECT_EQ(std::string(v.key.GetText()), "stairs" + std::to_string(3 + e.elemI));
  }
  // Sixteen entries share three values, one for each selected element.
  EXPECT_EQ(p.values.GetCount(), 3);

  // A floor has nothing to step, so its three stepped values are equal and are stored as one, at
  // index 0.
  auto floor = MakeCmd<CmdSelPlus>(new FloorParamVal);
  ASSERT_TRUE(c->ApplyParamCmd(*floor, 1));
  const CacheParam& f = *Find(*c, kFloorKind);
  EXPECT_EQ(f.entries.GetCount(), 16);
  EXPECT_EQ(f.values.GetCount(), 1);
  for (const IdEtp& e : f.entries) EXPECT_EQ(e.value, 0);
  EXPECT_EQ(c->paramCounter, 2);
}

TEST(ParamCmdApply, ClearGivesFreshIdsKeepsValuesAndWithoutPayloadEveryKind) {
  auto c = MakeCache(true);
  TagAll(*c, new FloorParamVal);
  TagAll(*c, new PatchParamVal);
  const Nurbs& m = *c->model.Get();
  // Holds the ids in AllEdges order, so that index i means the same edge before and after the
  // clear.
  std::vector<std::int32_t> before;
  for (const Key& k : AllEdges()) before.push_back(EdgeId(m, k));

  const std::int32_t next = EdgeIdCounter::Peek();
  auto clr = MakeCmd<CmdClr>(nullptr);
  ASSERT_TRUE(c->ApplyParamCmd(*clr, 2));
  // Each kind cleared the two selected edges, and each gave them new ids.
  EXPECT_EQ(EdgeIdCounter::Peek() - next, 4);
  const Keys all = AllEdges();
  for (std::size_t i = 0; i < all.size(); ++i) {
    // These two keys are the edges of kEdges. The check works both ways: they must have a new id,
    // and the other 14 must keep theirs.
    const bool cleared = all[i] == Key{1, 0, 2} || all[i] == Key{2, 1, 1};
    EXPECT_EQ(EdgeId(m, all[i]) != before[i], cleared) << i;
  }
  for (std::int32_t kind : {kFloorKind, kPatchKind}) {
    EXPECT_EQ(Find(*c, kind)->entries.GetCount(), 14);
    EXPECT_EQ(Find(*c, kind)->values.GetCount(), 1);
  }
  EXPECT_EQ(c->paramCounter, 3);

  // Object mode, no payload: every tag of every kind goes, values stay.
  ASSERT_TRUE(c->ApplyParamCmd(*clr, 0));
  for (std::int32_t kind : {kFloorKind, kPatchKind}) {
    EXPECT_EQ(Find(*c, kind)->entries.GetCount(), 0);
    EXPECT_EQ(Find(*c, kind)->values.GetCount(), 1);
  }
  EXPECT_EQ(c->paramCounter, 4);

  // No cache parameter of the kind: nothing happens, the counter stays.
  auto roof = MakeCmd<CmdClr>(new RoofParamVal(0.1));
  // A refused command must not move the counter, which stays at 4 after two tags and two clears.
  EXPECT_FALSE(c->ApplyParamCmd(*roof, 0));
  EXPECT_EQ(c->paramCounter, 4);
}

TEST(ParamCmdApply, ChangesInvalidWallsRepeatsAndCounter) {
  auto c = MakeCache(false);
  auto flip = MakeCmd<CmdEdit>(new WallFlipSide);
  // Untagged edges: nothing changes, but the wall cache parameter is made.
  EXPECT_TRUE(c->ApplyParamCmd(*flip, 0));
  ASSERT_NE(Find(*c, kWallKind), nullptr);
  EXPECT_EQ(Find(*c, kWallKind)->entries.GetCount(), 0);
  EXPECT_EQ(c->paramCounter, 1);

  // A wall without side or width is still a tag.
  auto invalid = MakeCmd<CmdSel>(new WallParamVal);
  EXPECT_TRUE(c->ApplyParamCmd(*invalid, 2));
  // This reference is used to the end of the test, so the later commands must keep working on the
  // same cache parameter and not replace it.
  const CacheParam& p = *Find(*c, kWallKind);
  ASSERT_EQ(p.entries.GetCount(), 16);
  EXPECT_FALSE(p.values[0]->IsValid());

  // The same value again: one value, entries as they were.
  const Keys keys = EntryKeys(p);
  EXPECT_TRUE(c->ApplyParamCmd(*invalid, 2));
  EXPECT_EQ(p.values.GetCount(), 1);
  EXPECT_EQ(EntryKeys(p), keys);
  EXPECT_EQ(c->paramCounter, 3);

  // Flipping a centred wall leaves it centred.
  auto centred = MakeCmd<CmdSel>(new WallParamVal(2, 0.2));
  EXPECT_TRUE(c->ApplyParamCmd(*centred, 0));
  EXPECT_TRUE(c->ApplyParamCmd(*flip, 0));
  // Value 0 is the invalid wall and value 1 the centred one. The flipped copy equals value 1, so
  // it is reused instead of being added as a third.
  EXPECT_EQ(p.values.GetCount(), 2);
  for (const IdEtp& e : p.entries) EXPECT_EQ(e.value, 1);
  EXPECT_EQ(c->paramCounter, 5);

  // Without a payload, set and change do nothing.
  auto empty = MakeCmd<CmdSel>(nullptr);
  EXPECT_FALSE(c->ApplyParamCmd(*empty, 0));
  auto emptyEdit = MakeCmd<CmdEdit>(nullptr);
  EXPECT_FALSE(c->ApplyParamCmd(*emptyEdit, 0));
  EXPECT_EQ(c->paramCounter, 5);
}

TEST(ParamCmdApply, NothingWithoutModelOtherCellsOrModes) {
  NurbsCache bare;
  EXPECT_EQ(bare.paramCounter, 0);
  auto sel = MakeCmd<CmdSel>(new FloorParamVal);
  auto clr = MakeCmd<CmdClr>(nullptr);
  EXPECT_FALSE(bare.ApplyParamCmd(*sel, 0));
  EXPECT_FALSE(bare.ApplyParamCmd(*clr, 0));
  // A refused command on a cache without a model leaves no empty parameter behind either.
  EXPECT_EQ(bare.params.GetCount(), 0);
  EXPECT_EQ(bare.paramCounter, 0);

  auto c = MakeCache(true);
  TagAll(*c, new FloorParamVal);
  // These are the values just outside the accepted modes 0 to 3. The clear has no payload, so had
  // it been accepted it would have emptied the floor tags counted below.
  for (int mode : {-1, 4}) {
    EXPECT_FALSE(c->ApplyParamCmd(*clr, mode));
    EXPECT_FALSE(c->ApplyParamCmd(*sel, mode));
  }
  // A parameter value is a cell too, but not a command, so passing it directly is refused.
  FloorParamVal notACommand;
  EXPECT_FALSE(c->ApplyParamCmd(notACommand, 0));
  EXPECT_EQ(Find(*c, kFloorKind)->entries.GetCount(), 16);
  EXPECT_EQ(c->paramCounter, 1);
}

TEST(ParamCmdCells, IdentityPayloadAndWeakHandles) {
  for (const char* name : {"CmdSel", "CmdSelPlus", "CmdClr", "CmdEdit"}) {
    SCOPED_TRACE(name);
    // The id is computed from the class name, so renaming a class changes its id and fails this
    // lookup.
    const std::uint64_t id = TestCrc64We(name);
    const ClassEntry* entry = ClassRegistry::Find(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->parentId, Cell::kClassId);
    std::unique_ptr<Cell> made(ClassRegistry::Create(id));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassId(), id);
    EXPECT_STREQ(made->ClassName(), name);
    // The cast relies on the ClassId check above having matched one of the four command classes.
    auto& cmd = static_cast<ParamCmdCell&>(*made);
    EXPECT_EQ(cmd.payload.Get(), nullptr);
    SSlave<Cell> weak(*cmd.GetMaster());
    EXPECT_EQ(weak.Get(), made.get());
    // The payload is set so that the cell is destroyed while holding one. The weak handle must
    // then read null and not the old address.
    cmd.payload.Set(new StairsParamVal(2));
    made.reset();
    EXPECT_EQ(weak.Get(), nullptr);
  }
}

}  // namespace
