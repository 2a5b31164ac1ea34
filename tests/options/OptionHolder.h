#pragma once
// The whole option set in one test holder: one block of each option block
// class as a nested member, for the stream tests, the fuzz target and the
// benchmark. Beside it, two walks over any block that reach into nested
// blocks: one moves every value away from where it is, the other names the
// first member whose value differs between two blocks (enumerations by
// their stored index, doubles bit for bit).
#include <bit>
#include <cstdint>
#include <span>
#include <string>

#include "cell/BoolCell.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/IntCell.h"
#include "cell/OptionBlock.h"
#include "cell/StringCell.h"
#include "cell/Tag.h"
#include "model/FreezeOpt.h"
#include "options/DivEdgOpt.h"
#include "options/ExplodeOpt.h"
#include "options/FlatPatchOpt.h"
#include "options/JoinOpt.h"
#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"
#include "options/MinimizeOpt.h"
#include "options/NurbsObjOpt.h"
#include "options/OffsetOpt.h"
#include "options/PatchOpt.h"
#include "options/QuadsPatchOpt.h"
#include "options/RefineOpt.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"
#include "options/Shape1dOpt.h"
#include "options/Shape2dOpt.h"
#include "options/SnapOpt.h"
#include "options/TerPatchOpt.h"
#include "options/VaultOpt.h"

// One block of each of the 22 option block classes; NurbsObjOpt and
// RoundOpt carry their own nested blocks besides.
class TestOptionSet : public OptionBlock<TestOptionSet, 22> {
  CELL_CLASS(TestOptionSet, HCell)
  static std::span<const OptionMember, kMemberCount> Members() {
    static constexpr OptionMember kTable[] = {
        Member<NurbsObjOpt>("NurbsObj"),   Member<AproxOpt>("Aprox"),
        Member<DebugNurbsOpt>("Debug"),    Member<FreezeOpt>("Freeze"),
        Member<FlatPatchOpt>("FlatPatch"), Member<PatchOpt>("Patch"),
        Member<TerPatchOpt>("TerPatch"),   Member<QuadsPatchOpt>("QuadsPatch"),
        Member<LoftRailOpt>("Rail"),       Member<LoftShapeOpt>("Loft"),
        Member<Shape1dOpt>("Shape1d"),     Member<Shape2dOpt>("Shape2d"),
        Member<SnapOpt>("Snap"),           Member<RoundValOpt>("RoundVal"),
        Member<RoundOpt>("Round"),         Member<JoinOpt>("Join"),
        Member<ExplodeOpt>("Explode"),     Member<RefineOpt>("Refine"),
        Member<MinimizeOpt>("Minimize"),   Member<DivEdgOpt>("DivEdg"),
        Member<OffsetOpt>("Offset"),       Member<VaultOpt>("Vault"),
    };
    return kTable;
  }
};

inline bool RegisterOptionHolder() {
  static const bool registered = TestOptionSet::Register();
  return registered;
}

// Moves every value of the block, nested blocks included, off its current
// value: numbers by an affine step, switches flipped, texts lengthened,
// enumerations to the next item (stored through ValuePtr).
inline void SpoilValues(const HCell& block) {
  for (std::int32_t i = 0; i < block.GetMemberCount(); ++i) {
    Tag* tag = block.GetPersistentMember(i);
    Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
    if (value == nullptr) continue;
    const std::uint64_t id = value->ClassId();
    if (ClassRegistry::IsKindOf(id, HCell::kClassId)) {
      SpoilValues(static_cast<const HCell&>(*value));
    } else if (ClassRegistry::IsKindOf(id, EnumICell::kClassId)) {
      auto& e = static_cast<EnumICell&>(*value);
      const std::int32_t n = e.ItemCount();
      *e.ValuePtr() = e.Get() >= 0 && e.Get() < n - 1 ? e.Get() + 1 : 0;
    } else if (ClassRegistry::IsKindOf(id, DblCell::kClassId)) {
      auto& d = static_cast<DblCell&>(*value);
      d.value = d.value * 2.0 + 0.75;
    } else if (id == IntCell::kClassId) {
      auto& n = static_cast<IntCell&>(*value);
      n.value = n.value * 3 + 7;
    } else if (id == BoolCell::kClassId) {
      auto& b = static_cast<BoolCell&>(*value);
      b.value = !b.value;
    } else if (id == StringCell::kClassId) {
      auto& s = static_cast<StringCell&>(*value);
      s.value.Set((std::string(s.value.GetText()) + "x").c_str());
    }
  }
}

// The path of the first member whose class or value differs ("Debug/Iter/Type"),
// or empty when every member at every position holds the same value.
inline std::string ValueDiff(const HCell& a, const HCell& b, const std::string& path = "") {
  if (a.ClassId() != b.ClassId()) return path + "(class)";
  if (a.GetMemberCount() != b.GetMemberCount()) return path + "(count)";
  for (std::int32_t i = 0; i < a.GetMemberCount(); ++i) {
    const Tag* ta = a.GetPersistentMember(i);
    const Tag* tb = b.GetPersistentMember(i);
    if (ta == nullptr || tb == nullptr) return path + "(missing)";
    const std::string at = path + ta->GetName().GetText();
    if (std::string(ta->GetName().GetText()) != tb->GetName().GetText()) return at + "(name)";
    const Cell* va = ta->GetValue();
    const Cell* vb = tb->GetValue();
    if (va == nullptr || vb == nullptr || va->ClassId() != vb->ClassId()) return at + "(class)";
    const std::uint64_t id = va->ClassId();
    bool same = true;
    if (ClassRegistry::IsKindOf(id, HCell::kClassId)) {
      const std::string inner =
          ValueDiff(static_cast<const HCell&>(*va), static_cast<const HCell&>(*vb), at + "/");
      if (!inner.empty()) return inner;
    } else if (ClassRegistry::IsKindOf(id, EnumICell::kClassId)) {
      same = static_cast<const EnumICell&>(*va).Get() == static_cast<const EnumICell&>(*vb).Get();
    } else if (ClassRegistry::IsKindOf(id, DblCell::kClassId)) {
      same = std::bit_cast<std::uint64_t>(static_cast<const DblCell&>(*va).value) ==
             std::bit_cast<std::uint64_t>(static_cast<const DblCell&>(*vb).value);
    } else if (id == IntCell::kClassId) {
      same = static_cast<const IntCell&>(*va).value == static_cast<const IntCell&>(*vb).value;
    } else if (id == BoolCell::kClassId) {
      same = static_cast<const BoolCell&>(*va).value == static_cast<const BoolCell&>(*vb).value;
    } else if (id == StringCell::kClassId) {
      same = std::string(static_cast<const StringCell&>(*va).value.GetText()) ==
             static_cast<const StringCell&>(*vb).value.GetText();
    } else {
      same = va->IsEqual(*vb);
    }
    if (!same) return at;
  }
  return "";
}
