#include "options/Opt.h"

#include "cell/CellEnums.h"
#include "cell/IntCell.h"
#include "model/FreezeOpt.h"
#include "options/ArcToolOpt.h"
#include "options/ArcToolSize.h"
#include "options/C4Options.h"
#include "options/ChainToolOpt.h"
#include "options/CircToolOpt.h"
#include "options/CircToolSize.h"
#include "options/CreateNToolOpt.h"
#include "options/DivEdgOpt.h"
#include "options/ExplodeOpt.h"
#include "options/FloorDepthDistCell.h"
#include "options/GlobalOpt.h"
#include "options/JoinOpt.h"
#include "options/MinimizeOpt.h"
#include "options/ModifyOpt.h"
#include "options/NurbsObjOpt.h"
#include "options/OffsetOpt.h"
#include "options/OptionEnums.h"
#include "options/RectToolOpt.h"
#include "options/RectToolSize.h"
#include "options/RefineOpt.h"
#include "options/RoofNurbsOpt.h"
#include "options/RoundOpt.h"
#include "options/SnapOpt.h"
#include "options/StairsToolOpt.h"
#include "options/VaultOpt.h"
#include "options/WallsToolOpt.h"
#include "options/WindowsToolOpt.h"
#include "system/ChunkFile.h"
#include "system/HddGate.h"
#include "system/SysIO.h"

std::span<const OptionMember, Opt::kMemberCount> Opt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<NurbsObjOpt>("NurbsObj"),
      Member<GlobalOpt>("Global"),
      Member<VaultOpt>("Vault"),
      Member<SnapOpt>("Snap"),
      Member<IntCell>("AutoLock", 1),
      Member<IntCell>("Fix", 0, kMemberSilent),
      Member<ec_CreatePolysNurbs>("CreatePolysNurbs", 0),
      Member<IntCell>("NurbsDiv", 8),
      Member<IntCell>("ShapeEnabled", 0),
      Member<IntCell>("ShapeObjI", 0),
      Member<IntCell>("CreateButtons", 1),
      Member<IntCell>("ToolButtons", 1),
      Member<ChainToolOpt>("Line", 0, kMemberSilent),
      Member<RectToolOpt>("Rect", 0, kMemberSilent),
      Member<RectToolSize>("RectSize", 0, kMemberSilent),
      Member<ArcToolOpt>("Arc", 0, kMemberSilent),
      Member<ArcToolSize>("ArcSize", 0, kMemberSilent),
      Member<CircToolOpt>("Circ", 0, kMemberSilent),
      Member<CircToolSize>("CircSize", 0, kMemberSilent),
      Member<CreateNToolOpt>("CreateOpt"),
      Member<WallsToolOpt>("ToolWalls"),
      // A reset keeps the floor depth, as it keeps the preset path.
      Member<FloorDepthDistCell>("ToolFloorDepth", 0.0, kMemberKeep),
      Member<RoofNurbsOpt>("ToolRoof"),
      Member<StairsToolOpt>("ToolStairs"),
      Member<WindowsToolOpt>("ToolWindows"),
      Member<ModifyOpt>("Modify", 0, kMemberSilent),
      Member<e_MouseSelect>("RmbSel", 2),
      Member<IntCell>("SelButtons", 1),
      Member<IntCell>("CpButtons", 1),
      Member<IntCell>("EditButtons", 1),
      Member<JoinOpt>("Join"),
      Member<ExplodeOpt>("Explode"),
      Member<RefineOpt>("Refine"),
      Member<DivEdgOpt>("DivEdg"),
      Member<MinimizeOpt>("ReduceEdg"),
      Member<FreezeOpt>("Freeze"),
      Member<OffsetOpt>("Offset"),
      Member<RoundOpt>("Round"),
  };
  return kTable;
}

SObject<Opt>& OptHolder() {
  static SObject<Opt> holder;
  return holder;
}

bool LoadOptionStore(SObject<Opt>& holder, const MemBlock& bytes) {
  if (holder.Get() == nullptr) holder.Set(new Opt);
  MemReader reader(&bytes);
  const bool read = holder.Get()->Read(reader, Opt::kStoreVersion);
  // A partly read store mixes two builds' values: start again from defaults.
  if (!read) holder.Set(new Opt);
  holder.Get()->ClearChangedRec();
  return read;
}

namespace {

// The tree is built in chunks of this size before it goes to the file.
constexpr std::uint64_t kTreeChunk = 1024;

bool WriteTree(const Opt& store, MemBlock& into) {
  MemWriter writer(&into);
  return store.Write(writer);
}

// Appends from's data to bytes; an empty block takes from's chunks as they
// are, so nothing can fail there. Otherwise the two are joined in a block of
// their own first: storage running out halfway leaves bytes as it was.
bool AppendBlock(MemBlock& bytes, MemBlock& from) {
  if (bytes.GetChunkCount() == 0) {
    bytes.Swap(from);
    return true;
  }
  MemBlock joined(bytes.GetChunkSize());
  MemWriter writer(&joined);
  const auto append = [&writer](const std::uint8_t* data, std::uint64_t n) {
    return writer.Write(data, n);
  };
  if (!bytes.ForEachRun(append) || !from.ForEachRun(append)) return false;
  bytes.Swap(joined);
  return true;
}

}  // namespace

bool SaveOptionStore(Opt& store, MemBlock& bytes) {
  // The tree goes to a block of its own: a write that fails leaves the
  // caller's block and the flags as they were. Clearing the flags settles
  // coupled values (the snap angle and its choice), and the tree must hold
  // the settled store, so a changed store is written once to learn that it
  // can be, then settled and written again.
  MemBlock tree(bytes.GetChunkSize());
  if (!WriteTree(store, tree)) return false;
  if (store.IsChanged()) {
    store.ClearChangedRec();
    MemBlock settled(bytes.GetChunkSize());
    if (!WriteTree(store, settled)) {
      store.SetChanged();  // still unsaved
      return false;
    }
    tree.Swap(settled);
    if (!AppendBlock(bytes, tree)) {
      store.SetChanged();  // still unsaved
      return false;
    }
    return true;
  }
  return AppendBlock(bytes, tree);
}

bool SaveOptionsTree(SObject<Opt>& holder) {
  if (holder.Get() == nullptr) return false;
  DynamicString<char> path;
  if (!GetOptionsPath(SysIOHolder().Get(), path, false)) return false;
  // The gate would create the missing folders: only SaveOptions may.
  if (!SysIO::IsFolder(SysIO::ParentFolder(path.GetText()).GetText())) return false;
  path.AppendCString("g");
  MemBlock tree(kTreeChunk);
  if (!SaveOptionStore(*holder.Get(), tree)) return false;
  HddGate gate(path.GetText());
  if (!gate.Open(1)) return false;
  if (!WriteGateBlock(gate, tree)) return false;
  return gate.Close();
}
