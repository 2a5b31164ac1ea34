// Copies between cells of every pair of the value, container, array and path
// classes, directly and as members of two structured cells: a source of
// another kind changes nothing (and, under ASan, reads nothing it should not).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cell/AngleCell.h"
#include "cell/BoolCell.h"
#include "cell/ContVec2DCell.h"
#include "cell/ContVec2FCell.h"
#include "cell/ContVec3DCell.h"
#include "cell/ContVec4DCell.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArEtpTDCell.h"
#include "cell/DArPntICell.h"
#include "cell/DArPtCell.h"
#include "cell/DArSEtpCell.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/EtpsCell.h"
#include "cell/FloatCell.h"
#include "cell/HCell.h"
#include "cell/IdxCell.h"
#include "cell/IntCell.h"
#include "cell/RayDCell.h"
#include "cell/StringCell.h"
#include "cell/StringContCell.h"
#include "cell/Tag.h"
#include "cell/TagPathCell.h"
#include "cell/U64Cell.h"
#include "cell/Vec2DCell.h"
#include "cell/Vec2FCell.h"
#include "cell/Vec2ICell.h"
#include "cell/Vec3DCell.h"
#include "cell/Vec3DIoCell.h"
#include "cell/Vec4DCell.h"

namespace {

// One row for a class under test. The lambdas in the table capture nothing, so they convert to the
// plain function pointer fill.
struct CopyCase {
  const char* name;
  std::uint64_t id;
  // The kind whose cells this class takes copies from (the length and angle
  // cells take any double cell's value).
  std::uint64_t kind;
  // Gives a made cell a value other than its default.
  void (*fill)(Cell&);
};

// The cast is unchecked. A row's fill must name the same class as the row's id, otherwise it would
// write through a reference of the wrong type.
template <class C>
C& As(Cell& cell) {
  return static_cast<C&>(cell);
}

// C is named by the caller and Item is deduced from the pointer. The cell's container takes over
// the item, so the caller must not delete it.
template <class C, class Item>
void AddItem(Cell& cell, Item* item) {
  As<C>(cell).items.Append(item);
}

// The table is built on the first call and shared by both tests. A new class needs one row here
// and is then paired with every other row, in both directions.
const std::vector<CopyCase>& Cases() {
  static const std::vector<CopyCase> cases = {
      {"IdxCell", IdxCell::kClassId, IdxCell::kClassId,
       [](Cell& c) { As<IdxCell>(c).value.index = 5; }},
      {"IntCell", IntCell::kClassId, IntCell::kClassId, [](Cell& c) { As<IntCell>(c).value = 7; }},
      {"U64Cell", U64Cell::kClassId, U64Cell::kClassId, [](Cell& c) { As<U64Cell>(c).value = 9; }},
      {"FloatCell", FloatCell::kClassId, FloatCell::kClassId,
       [](Cell& c) { As<FloatCell>(c).value = 1.5f; }},
      {"DblCell", DblCell::kClassId, DblCell::kClassId,
       [](Cell& c) { As<DblCell>(c).value = 2.5; }},
      {"BoolCell", BoolCell::kClassId, BoolCell::kClassId,
       [](Cell& c) { As<BoolCell>(c).value = true; }},
      {"DistCell", DistCell::kClassId, DblCell::kClassId,
       [](Cell& c) { As<DistCell>(c).value = 3.5; }},
      {"AngleCell", AngleCell::kClassId, DblCell::kClassId,
       [](Cell& c) { As<AngleCell>(c).value = 0.75; }},
      {"StringCell", StringCell::kClassId, StringCell::kClassId,
       [](Cell& c) { As<StringCell>(c).value.Set("text"); }},
      {"Vec2ICell", Vec2ICell::kClassId, Vec2ICell::kClassId,
       [](Cell& c) {
         As<Vec2ICell>(c).value = {1, 2};
       }},
      {"Vec2FCell", Vec2FCell::kClassId, Vec2FCell::kClassId,
       [](Cell& c) {
         As<Vec2FCell>(c).value = {1.5f, 2.5f};
       }},
      {"Vec2DCell", Vec2DCell::kClassId, Vec2DCell::kClassId,
       [](Cell& c) {
         As<Vec2DCell>(c).value = {1.5, 2.5};
       }},
      {"Vec3DCell", Vec3DCell::kClassId, Vec3DCell::kClassId,
       [](Cell& c) {
         As<Vec3DCell>(c).value = {1, 2, 3};
       }},
      {"Vec4DCell", Vec4DCell::kClassId, Vec4DCell::kClassId,
       [](Cell& c) {
         // The fourth number must not be left at 1 by habit: a new Vec4DCell already has w = 1, so
         // 4 makes this field differ from the default too.
         As<Vec4DCell>(c).value = {1, 2, 3, 4};
       }},
      {"RayDCell", RayDCell::kClassId, RayDCell::kClassId,
       [](Cell& c) {
         As<RayDCell>(c).value = {{1, 2, 3}, {0, 0, 1}};
       }},
      {"Vec3DIoCell", Vec3DIoCell::kClassId, Vec3DIoCell::kClassId,
       [](Cell& c) {
         As<Vec3DIoCell>(c).point = {4, 5, 6};
       }},
      {"StringContCell", StringContCell::kClassId, StringContCell::kClassId,
       [](Cell& c) {
         As<StringContCell>(c).list.Append(new DynamicString<char>("ab"));
         // A missing entry is included so that a copy has to carry null as well as text.
         As<StringContCell>(c).list.Append(nullptr);
       }},
      {"ContVec2FCell", ContVec2FCell::kClassId, ContVec2FCell::kClassId,
       [](Cell& c) {
         AddItem<ContVec2FCell>(c, new Vec2FCell(Vec2<float>{1, 2}));
       }},
      {"ContVec2DCell", ContVec2DCell::kClassId, ContVec2DCell::kClassId,
       [](Cell& c) {
         AddItem<ContVec2DCell>(c, new Vec2DCell(Vec2<double>{1, 2}));
       }},
      {"ContVec3DCell", ContVec3DCell::kClassId, ContVec3DCell::kClassId,
       [](Cell& c) {
         AddItem<ContVec3DCell>(c, new Vec3DCell(Vec3<double>{1, 2, 3}));
       }},
      {"ContVec4DCell", ContVec4DCell::kClassId, ContVec4DCell::kClassId,
       [](Cell& c) {
         AddItem<ContVec4DCell>(c, new Vec4DCell(Vec4<double>{1, 2, 3, 4}));
       }},
      {"DArPntICell", DArPntICell::kClassId, DArPntICell::kClassId,
       [](Cell& c) { As<DArPntICell>(c).array.Add(4); }},
      {"DArElemICell", DArElemICell::kClassId, DArElemICell::kClassId,
       [](Cell& c) { As<DArElemICell>(c).array.Add(6); }},
      {"DArEtpCell", DArEtpCell::kClassId, DArEtpCell::kClassId,
       [](Cell& c) {
         As<DArEtpCell>(c).array.Add(EdgTopo{1, 2, 3});
       }},
      {"DArEtpTDCell", DArEtpTDCell::kClassId, DArEtpTDCell::kClassId,
       [](Cell& c) {
         As<DArEtpTDCell>(c).array.Add(EdgTopoT<double>{1, 2, 3, 0.5});
       }},
      {"DArSEtpCell", DArSEtpCell::kClassId, DArSEtpCell::kClassId,
       [](Cell& c) {
         As<DArSEtpCell>(c).array.Add(SurfEtp{1, 2, 3, 1});
       }},
      {"EtpsCell", EtpsCell::kClassId, EtpsCell::kClassId,
       [](Cell& c) {
         As<EtpsCell>(c).array.Add(SurfEtp{4, 5, 6, 0});
       }},
      {"DArPtCell", DArPtCell::kClassId, DArPtCell::kClassId,
       [](Cell& c) {
         // The five numbers are elemI, loopI, edgI, pntI and auxI; the cursor's grid fields and
         // mode keep their defaults.
         As<DArPtCell>(c).array.Add(PntTopo{1, 2, 3, 4, 5});
       }},
      {"TagPathCell", TagPathCell::kClassId, TagPathCell::kClassId,
       [](Cell& c) {
         // The path takes over this item once it is appended. Name and item are both filled, so a
         // copy that carried just one of them would not equal its source.
         auto* item = new TagPathItem;
         item->classId = IntCell::kClassId;
         item->index.index = 2;
         item->key = 11;
         As<TagPathCell>(c).path.name.Set("p");
         As<TagPathCell>(c).path.items.Append(item);
       }},
  };
  return cases;
}

// Gives null when the registry cannot make the class, and then skips fill. Callers check the
// result before they use it, or have already made a cell of the same class.
std::unique_ptr<Cell> Made(const CopyCase& c, bool filled) {
  std::unique_ptr<Cell> cell(ClassRegistry::Create(c.id));
  if (cell != nullptr && filled) c.fill(*cell);
  return cell;
}

// A structured cell whose one member "m" holds value.
std::unique_ptr<HCell> Holder(Cell* value) {
  auto holder = std::make_unique<HCell>();
  Tag* tag = nullptr;
  // The holder takes over value, which is why the callers pass a released pointer.
  holder->AddMember(tag, "m", value);
  return holder;
}

// The copy is taken only from the target's kind: another kind leaves the
// target as it was made, and a full copy of the same class gives an equal
// cell (a value copy of a structured cell leaves its point, so it is not
// checked there).
void ExpectCopied(const Cell& target, const CopyCase& to, const CopyCase& from, const Cell& source,
                  bool fullCopy = true) {
  // There are three outcomes. From another kind, the target must still equal a fresh cell: an
  // IntCell given a StringCell stays at its default. From the same class, it must equal the
  // source. From the right kind but another class, such as DistCell from DblCell, nothing is
  // compared, and the pair is exercised just by running the copy.
  if (!ClassRegistry::IsKindOf(from.id, to.kind)) {
    const std::unique_ptr<Cell> fresh = Made(to, false);
    EXPECT_TRUE(target.IsEqual(*fresh));
  } else if (fullCopy && to.id == from.id) {
    EXPECT_TRUE(target.IsEqual(source));
  }
}

TEST(CrossCopy, EveryPairOfClassesCopiesOnlyItsKind) {
  for (const CopyCase& to : Cases()) {
    // The pairs are ordered, so A from B and B from A are both run, as is each class from itself.
    // With 29 rows that makes 841 pairs.
    for (const CopyCase& from : Cases()) {
      SCOPED_TRACE(std::string(to.name) + " from " + from.name);
      // The source is filled and the target is left at its defaults, so a value taken by mistake
      // shows up as a difference.
      const std::unique_ptr<Cell> source = Made(from, true);
      std::unique_ptr<Cell> target = Made(to, false);
      // These two checks also cover the holders below, which release cells made from the same two
      // rows without testing them for null.
      ASSERT_NE(source, nullptr);
      ASSERT_NE(target, nullptr);
      target->CopyFrom(*source);
      ExpectCopied(*target, to, from, *source);

      // Members that differ in class, paired by index.
      const std::unique_ptr<HCell> sourceHolder = Holder(Made(from, true).release());
      const std::unique_ptr<HCell> copyHolder = Holder(Made(to, false).release());
      // CopyFrom and CopyValues each get a target of their own; sharing one would let the first
      // copy hide a failure of the second.
      const std::unique_ptr<HCell> valuesHolder = Holder(Made(to, false).release());
      copyHolder->CopyFrom(*sourceHolder);
      valuesHolder->CopyValues(*sourceHolder);
      // The holder's own member is the source to compare with. This reference and the cells read
      // below stay valid because the three holders live to the end of the loop body.
      const Cell& sourceValue = *sourceHolder->GetPersistentMember(0)->GetValue();
      // The member is fetched after the copy, so this also catches a structured copy that swaps
      // the target's cell for one of the source's class.
      ExpectCopied(*copyHolder->GetPersistentMember(0)->GetValue(), to, from, sourceValue);
      // With Vec3DIoCell as target, the false turns off just the equality check. The check that
      // another kind changes nothing still runs for it.
      ExpectCopied(*valuesHolder->GetPersistentMember(0)->GetValue(), to, from, sourceValue,
                   to.id != Vec3DIoCell::kClassId);
    }
  }
}

// The filled values differ from the defaults, so the table sees a copy that
// was taken where none should be.
TEST(CrossCopy, FilledCellsDifferFromMadeOnes) {
  for (const CopyCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Cell> filled = Made(c, true);
    const std::unique_ptr<Cell> fresh = Made(c, false);
    ASSERT_NE(filled, nullptr);
    // Ties the row's name to its id, so a row that pairs one class's name with another's id fails
    // here.
    EXPECT_STREQ(filled->ClassName(), c.name);
    // If a fill wrote the default value, the fresh-cell comparison in ExpectCopied would pass even
    // after a wrong copy.
    EXPECT_FALSE(filled->IsEqual(*fresh));
  }
}

}  // namespace
