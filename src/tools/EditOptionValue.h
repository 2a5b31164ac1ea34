#pragma once
// The edit tools' panel values: one member of a tool's store block read
// into, or written from, the one value of a parameter call. An int member
// goes as a long, an enumeration as a long stored by EnumICell::Set (so
// that -1 wraps to the last item), a real as a real, unchanged: the panel's
// ranges are the host's business.
#include <cstddef>
#include <cstdint>

#include "tools/CreateNTool.h"

class Controls;
class EditNTool;
class Tag;

// False, nothing set, for a missing tag or another value class.
bool GetOptionValue(const Tag* member, Controls& controls, std::int32_t id);
// Through the member's edit access, which marks it changed; false, nothing
// written, for a missing tag or another value class.
bool SetOptionValue(Tag* member, Controls& controls, std::int32_t id);

// A panel id and the member of the tool's store block it shows.
struct EditOptionRow {
  std::int32_t id;
  std::int32_t member;
};

// The member position of id in rows; -1 when id is not listed.
template <std::size_t N>
std::int32_t FindOptionMember(const EditOptionRow (&rows)[N], std::int32_t id) {
  for (const EditOptionRow& r : rows)
    if (r.id == id) return r.member;
  return -1;
}

// The member tag of the store block at storeMember that the panel id shows:
// null unless the tool has a scene, rows list the id and the store holds
// the block.
template <class Block, std::size_t N>
Tag* PanelMemberTag(const Choice& tool, std::int32_t storeMember, const EditOptionRow (&rows)[N],
                    std::int32_t id) {
  if (tool.GetScene() == nullptr) return nullptr;
  const std::int32_t member = FindOptionMember(rows, id);
  Block* block = member >= 0 ? StoreBlock<Block>(storeMember) : nullptr;
  return block != nullptr ? block->MemberTag(member) : nullptr;
}

// SetOptionValue, then the tool's executor marked changed (SetChangedRec)
// when the value was written.
bool SetPanelOption(EditNTool& tool, Tag* member, Controls& controls, std::int32_t id);
