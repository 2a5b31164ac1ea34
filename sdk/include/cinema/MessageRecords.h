#pragma once
// The data the host sends with some messages. Fixed layouts: the plug-in
// writes into them and the host reads them back.
#include <cstddef>
#include <cstdint>

#include "cinema/ElemId.h"
#include "cinema/HostTypes.h"

namespace cinema {

// Message kMsgDescriptionCommand: the description element that was pressed.
struct DescriptionCommand {
  ElemId id;
};

// Message kMsgIconRecord: the host asks for a custom icon. record may be null.
struct IconRecord {
  HostBitmap* bitmap = nullptr;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};
struct IconMessage {
  IconRecord* record = nullptr;
  bool filled = false;
};

// Message kMsgToolFlags to a tool: two flag bytes at fixed offsets that the
// host reads after the message, the same in every release.
struct ToolFlagRecord {
  std::uint8_t reserved0[57] = {};
  // 1 (the host's start value): the host applies its own default handling.
  std::uint8_t hostDefault = 1;
  std::uint8_t reserved1[7] = {};
  // Set to 1 by a tool that handles the interaction itself.
  std::uint8_t toolHandles = 0;
  std::uint8_t reserved2[6] = {};
};
static_assert(offsetof(ToolFlagRecord, hostDefault) == 57, "host default flag at byte 57");
static_assert(offsetof(ToolFlagRecord, toolHandles) == 65, "tool flag at byte 65");
static_assert(sizeof(ToolFlagRecord) == 72, "72-byte record");

}  // namespace cinema
