/*
 * Turns an edit source into a JoinNurbs made from the source's model, its kind mask and the
 * store's join block. PrepareWrap writes the kind of join into that shared block, and the builders
 * differ in the selection indices they pass on. Without a block nothing is written and the
 * builders answer with EditBuild::None.
 */
#include "tools/JoinWraps.h"

#include "cell/TagInt.h"
#include "objects/JoinNurbs.h"
#include "options/JoinOpt.h"
#include "options/Opt.h"
#include "tools/CreateNTool.h"

JoinOpt* JoinWraps::Options() {
  return StoreBlock<JoinOpt>(Opt::kJoin);
}

void JoinWraps::PrepareWrap(EditSource& source) {
  JoinOpt* opt = Options();
  if (opt == nullptr) return;
  if (Tag* t = opt->MemberTag(JoinOpt::kJoinCur)) EditTagInt(*t, source.curveObject ? 1 : 0);
  if (Tag* t = opt->MemberTag(JoinOpt::kJoinSur)) EditTagInt(*t, source.curveObject ? 0 : 1);
}

EditBuild JoinWraps::BuildWhole(EditSource& source) {
  const JoinOpt* opt = Options();
  if (opt == nullptr) return EditBuild::None();
  // No index array is passed, so the kind mask is the only limit taken from the source.
  return EditBuild::Record(new JoinNurbs(*source.model, &source.kindMask, *opt));
}

EditBuild JoinWraps::BuildElements(EditSource& source) {
  const JoinOpt* opt = Options();
  if (opt == nullptr) return EditBuild::None();
  return EditBuild::Record(new JoinNurbs(*source.model, &source.kindMask,
                                         JoinNurbs::IndexKind::kElements,
                                         source.selection.elements.array, *opt));
}

EditBuild JoinWraps::BuildEdges(EditSource& source) {
  const JoinOpt* opt = Options();
  if (opt == nullptr) return EditBuild::None();
  // Edge indices have a constructor of their own, while elements and points share one and are told
  // apart by IndexKind.
  return EditBuild::Record(
      new JoinNurbs(*source.model, &source.kindMask, source.selection.edges.array, *opt));
}

EditBuild JoinWraps::BuildPoints(EditSource& source) {
  const JoinOpt* opt = Options();
  if (opt == nullptr) return EditBuild::None();
  return EditBuild::Record(new JoinNurbs(*source.model, &source.kindMask,
                                         JoinNurbs::IndexKind::kPoints,
                                         source.selection.points.array, *opt));
}
