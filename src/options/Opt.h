#pragma once
// The option store: every setting that tools and objects keep from one run of
// the host to the next, as the members of one block. Exactly one store exists
// while the plug-in runs, in the holder below; it is built complete with its
// defaults, overwritten from the stored tree at start and written back when
// tools and objects change it. Readers reach members by the positions below,
// never by name. The store answers no messages.
#include <cstdint>
#include <span>

#include "base/MemBlock.h"
#include "base/SObject.h"
#include "cell/OptionBlock.h"

class Opt : public OptionBlock<Opt, 38> {
  CELL_CLASS(Opt, HCell)
  // Made only by its constructor: the registry's entry makes a plain
  // structured cell.
  static Cell* New() { return HCell::New(); }

  // Member positions.
  static constexpr std::int32_t kNurbsObj = 0;
  static constexpr std::int32_t kGlobal = 1;
  static constexpr std::int32_t kVault = 2;
  static constexpr std::int32_t kSnap = 3;
  static constexpr std::int32_t kAutoLock = 4;
  static constexpr std::int32_t kFix = 5;
  static constexpr std::int32_t kCreatePolysNurbs = 6;
  // "Nurbs Detail"; the tools offer 1..32, objects store up to their own limit.
  static constexpr std::int32_t kNurbsDiv = 7;
  static constexpr std::int32_t kShapeEnabled = 8;
  static constexpr std::int32_t kShapeObjI = 9;
  static constexpr std::int32_t kCreateButtons = 10;
  static constexpr std::int32_t kToolButtons = 11;
  static constexpr std::int32_t kLine = 12;
  static constexpr std::int32_t kRect = 13;
  static constexpr std::int32_t kRectSize = 14;
  static constexpr std::int32_t kArc = 15;
  static constexpr std::int32_t kArcSize = 16;
  static constexpr std::int32_t kCirc = 17;
  static constexpr std::int32_t kCircSize = 18;
  static constexpr std::int32_t kCreateOpt = 19;
  static constexpr std::int32_t kToolWalls = 20;
  static constexpr std::int32_t kToolFloorDepth = 21;
  static constexpr std::int32_t kToolRoof = 22;
  static constexpr std::int32_t kToolStairs = 23;
  static constexpr std::int32_t kToolWindows = 24;
  static constexpr std::int32_t kModify = 25;
  static constexpr std::int32_t kRmbSel = 26;
  static constexpr std::int32_t kSelButtons = 27;
  static constexpr std::int32_t kCpButtons = 28;
  static constexpr std::int32_t kEditButtons = 29;
  static constexpr std::int32_t kJoin = 30;
  static constexpr std::int32_t kExplode = 31;
  static constexpr std::int32_t kRefine = 32;
  static constexpr std::int32_t kDivEdg = 33;
  static constexpr std::int32_t kReduceEdg = 34;
  static constexpr std::int32_t kFreeze = 35;
  static constexpr std::int32_t kOffset = 36;
  static constexpr std::int32_t kRound = 37;

  // The format version of the stored tree.
  static constexpr double kStoreVersion = 2027.0;

  static std::span<const OptionMember, kMemberCount> Members();
};

// The plug-in's one store. Empty until start-up puts a store into it; deletes
// the store when the plug-in is unloaded.
SObject<Opt>& OptHolder();

// The in-memory half of loading the stored tree: reads bytes into the held
// store (a new one is made when the holder is empty). A tree of another build
// or a damaged one replaces the store by one with every default; values read
// are kept as stored. Every change flag is cleared in all cases. True when the
// bytes were read.
bool LoadOptionStore(SObject<Opt>& holder, const MemBlock& bytes);
// Appends the store's tree to bytes and clears its change flags, which
// settles coupled values first: the tree holds the store as it is after the
// save. False when the tree could not be written or storage ran out; bytes
// are then as they were, and so are the flags, except that once the flags
// were cleared to settle the store only the store is marked changed again.
bool SaveOptionStore(Opt& store, MemBlock& bytes);
// Writes the held store to the user's option tree file (options/C4Options.h)
// through a file gate; tools call it on deactivation, even when nothing
// changed. Only SaveOptions creates the preferences folder: while it does not
// exist, or without a home folder, nothing is opened and the answer is false.
// The store is serialised first (clearing its change flags); when that fails
// nothing is touched. True only when every byte, the close and the
// replacement succeeded; otherwise the old file stays as it was.
bool SaveOptionsTree(SObject<Opt>& holder);
