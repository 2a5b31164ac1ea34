/*
 * Builds the explode operation for one snapshot, as the frame's dispatch asks per edit mode.
 * Whole, element and edge builds share one operation type and need the option block, giving no
 * record without it. The records name no selection, so the operation's own is used.
 */
#include "tools/ExplodeWraps.h"

#include "ops/ExplodeNurbs.h"
#include "ops/ExplodePntNurbs.h"
#include "options/ExplodeOpt.h"
#include "options/Opt.h"
#include "tools/CreateNTool.h"

namespace {

const ExplodeOpt* Options() {
  return StoreBlock<ExplodeOpt>(Opt::kExplode);
}

}  // namespace

EditBuild ExplodeWraps::BuildWhole(EditSource& source) {
  const ExplodeOpt* opt = Options();
  // This hook serves both object mode and an empty selection in modes 1 to 3, so mode 0 must be
  // turned away here.
  if (source.mode == 0 || opt == nullptr) return EditBuild::None();
  return EditBuild::Record(new ExplodeNurbs(*source.model, &source.kindMask, *opt, kTolerance));
}

EditBuild ExplodeWraps::BuildElements(EditSource& source) {
  const ExplodeOpt* opt = Options();
  if (opt == nullptr) return EditBuild::None();
  return EditBuild::Record(new ExplodeNurbs(*source.model, &source.kindMask,
                                            source.selection.elements.array, *opt, kTolerance));
}

EditBuild ExplodeWraps::BuildEdges(EditSource& source) {
  const ExplodeOpt* opt = Options();
  if (opt == nullptr) return EditBuild::None();
  return EditBuild::Record(new ExplodeNurbs(*source.model, &source.kindMask,
                                            source.selection.edges.array, *opt, kTolerance));
}

EditBuild ExplodeWraps::BuildPoints(EditSource& source) {
  // Cutting at points takes no options, so a missing option block does not stop it.
  return EditBuild::Record(
      new ExplodePntNurbs(*source.model, source.selection.points.array, kTolerance));
}
