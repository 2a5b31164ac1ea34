// Arbitrary bytes loaded as the stored option tree: half of the inputs damage
// a valid tree (a store with every value off its default) instead. Whatever
// the load gives, the holder holds a complete store with no change flag set,
// which saves a tree that loads back and saves the same bytes again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "base/MemBlock.h"
#include "cell/CellEnums.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "options/FloorDepthDistCell.h"
#include "options/Opt.h"
#include "options/OptionEnums.h"
#include "options/RegisterOptionsClasses.h"

namespace {

std::vector<std::uint8_t> Saved(Opt& store) {
  MemBlock block(256);
  Check(SaveOptionStore(store, block));
  return Bytes(block);
}

const std::vector<std::uint8_t>& ValidTree() {
  static const std::vector<std::uint8_t> bytes = [] {
    Opt store;
    store.MemberValue<IntCell>(Opt::kNurbsDiv)->Set(400);
    *store.MemberValue<e_MouseSelect>(Opt::kRmbSel)->ValuePtr() = 3;
    store.MemberValue<FloorDepthDistCell>(Opt::kToolFloorDepth)->value = 0.25;
    return Saved(store);
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterCellClasses();
  RegisterModelClasses();
  RegisterOptionsClasses();
  ValidTree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<std::uint8_t> bytes = data[0] & 1
                                              ? Damage(ValidTree(), data + 1, size - 1)
                                              : std::vector<std::uint8_t>(data + 1, data + size);
  MemBlock block(1 + (data[0] >> 1) % 64);
  Fill(block, bytes.data(), bytes.size());
  SObject<Opt> holder;
  LoadOptionStore(holder, block);
  Opt* store = holder.Get();
  Check(store != nullptr && store->GetMemberCount() == Opt::kMemberCount);
  Check(!store->IsChanged());
  const std::vector<std::uint8_t> saved = Saved(*store);
  MemBlock again;
  Fill(again, saved.data(), saved.size());
  SObject<Opt> second;
  Check(LoadOptionStore(second, again));
  Check(Saved(*second.Get()) == saved);
  return 0;
}
