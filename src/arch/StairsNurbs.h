#pragma once
// The stairs builder: over the outline of the stairs object (its edges
// tagged with levels through a StairsCacheParam) every closed loop becomes
// a flight of steps or a landing (StairsPlatf), and the options' level
// table is filled with the number of steps below every level.
//
// Use: create, set the tolerance, assign the StairsNurbsOpt, the outline
// model and the stairs parameter list (in that order), then Rebuild once.
// Without options or without the parameter list the result stays empty.
//
// The loops are searched in the working-plane frame of the options' Axis
// (OffsetAxisFrame), where a bounded loop runs counter-clockwise; the
// flights are built in the stairs frame (StairsAxisFrame).
#include <cstdint>

#include "arch/StairsPlatf.h"
#include "base/Container.h"
#include "base/SObject.h"
#include "base/SSlave.h"
#include "model/EditNurbs.h"
#include "model/MergeNurbs.h"
#include "options/CacheParams.h"
#include "options/StairsNurbsOpt.h"

template <class T>
class Vpt;

class StairsNurbs : public EditNurbs {
  CELL_CLASS_NAMED(StairsNurbs, "STAIRSNURBSD", EditNurbs::kClassId)
  static Cell* New() { return new StairsNurbs; }

  StairsNurbs() = default;
  ~StairsNurbs() override;

  // A StairsCacheParam replaces the held parameter list with a copy, a
  // StairsNurbsOpt becomes the option link; anything else goes to the edit
  // (a model becomes the source). Answers an empty link.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // Drops an earlier result, merges the source into the stage and builds.
  void Rebuild() override;
  void DrawAnnotations(Vpt<double>&) override {}
  // The undo record: the edit's, with a clone of the options and of the
  // parameter list.
  VaultObj* NewVaultObj() const override;
  bool HasSource() const override { return stage.Get() != nullptr; }
  Nurbs* GetSource() const override { return stage.Get(); }

  // The loops, the flights and the level table over the merged stage.
  void Build();
  // The level table of the options from the flights: entry k the steps
  // from level 0 up to level k, each level gap taking the most steps per
  // gap of the flights that span it. Flights reaching level 10 or more
  // stay out of it.
  static void FillLevelTable(StairsNurbsOpt& opt, const Container<StairsPlatf>& flights);
  // The elements the flights will add, summed in 64 bits.
  static std::int64_t ElementEstimate(const Container<StairsPlatf>& flights);
  // Reserves the element list for estimate places when it lies in 1 ..
  // INT32_MAX (a hint: nothing is reserved for anything else).
  void ReserveElements(std::int64_t estimate);

  SSlave<StairsNurbsOpt, Cell> options;
  SObject<StairsCacheParam> param;
  SObject<MergeNurbs> stage;
  // One per used loop, in the loop search's order.
  Container<StairsPlatf> flights;
};
