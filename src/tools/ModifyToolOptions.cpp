/*
 * Sets one display option in two places, the tool's own block and the option store's, through tag
 * reads that leave no change mark.
 */
#include "tools/ModifyToolOptions.h"

#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "tools/CreateNTool.h"
#include "tools/ModifyNTool.h"

namespace {

// Read access: the tag stays unmarked.
void SetQuiet(ModifyOpt* block, std::int32_t member, std::int32_t value) {
  // A missing block, tag or integer cell ends the write silently, so one place failing does not
  // keep the other from being set.
  Tag* tag = block != nullptr ? block->MemberTag(member) : nullptr;
  if (auto* v = tag != nullptr ? KindCast<IntCell>(tag->GetValue(), IntCell::kClassId) : nullptr)
    v->value = value;
}

}  // namespace

void SetModifyIntQuiet(ModifyNTool& tool, std::int32_t member, std::int32_t value) {
  Cell* own = tool.modifyTag != nullptr ? tool.modifyTag->GetValue() : nullptr;
  SetQuiet(KindCast<ModifyOpt>(own, ModifyOpt::kClassId), member, value);
  SetQuiet(StoreBlock<ModifyOpt>(Opt::kModify), member, value);
}
