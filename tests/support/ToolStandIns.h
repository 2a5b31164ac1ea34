#pragma once
// Registry stand-ins for test tool classes, each under a test name below
// its real base and made by no id. The tool root, the creation tools, the
// selection tools, the edit tool base and the transform tools are real:
// register the tools module's classes before these.
// Test core tools answer these ids, so kind tests (creation tool, selection
// tool, ...) see them as the real kinds.
#include <cstdint>

#include "cell/Cell.h"
#include "cell/ClassId.h"
#include "cell/ClassRegistry.h"
#include "objects/Choice.h"
#include "objects/ToolIds.h"

namespace standins {

inline constexpr std::uint64_t kNTool = ClassIdOf("NTool");
inline constexpr std::uint64_t kCreateNTool = kCreateNToolId;
inline constexpr std::uint64_t kSelNTool = kSelNToolId;
inline constexpr std::uint64_t kEditNTool = kEditNToolId;
inline constexpr std::uint64_t kModifyNTool = kModifyNToolId;
inline constexpr std::uint64_t kPointNTool = kPointNToolId;
inline constexpr std::uint64_t kLineNTool = kLineNToolId;
inline constexpr std::uint64_t kRectNTool = kRectNToolId;
inline constexpr std::uint64_t kCircleNTool = kCircleNToolId;
inline constexpr std::uint64_t kArcNTool = kArcNToolId;
inline constexpr std::uint64_t kDragNTool = kDragNToolId;
inline constexpr std::uint64_t kPntSelNTool = ClassIdOf("PntSelNTool");
inline constexpr std::uint64_t kRectSelNTool = kRectSelNToolId;
inline constexpr std::uint64_t kLassoSelNTool = kLassoSelNToolId;
inline constexpr std::uint64_t kMoveNTool = ClassIdOf("MoveNTool");
// The test selection tool's own class, below the real selection base.
inline constexpr char kTestSelToolName[] = "TestSelTool";
inline constexpr std::uint64_t kTestSelTool = ClassIdOf("TestSelTool");
// The test owners of the angle sub-tool and of the vector sub-tool in its
// scale mode, below the real transform base.
inline constexpr char kTestRotateToolName[] = "TestRotateTool";
inline constexpr std::uint64_t kTestRotateTool = ClassIdOf("TestRotateTool");
inline constexpr char kTestScaleToolName[] = "TestScaleTool";
inline constexpr std::uint64_t kTestScaleTool = ClassIdOf("TestScaleTool");

struct StandIn {
  const char* (*name)();
  std::uint64_t parent;
};

// Names as functions, as the registry keeps them.
#define VALDO_STANDIN(text, parent)               \
  StandIn {                                       \
    +[]() -> const char* { return text; }, parent \
  }

inline const StandIn* StandIns(int& count) {
  static const StandIn table[] = {
      VALDO_STANDIN(kTestSelToolName, kSelNTool),
      VALDO_STANDIN(kTestRotateToolName, kModifyNTool),
      VALDO_STANDIN(kTestScaleToolName, kModifyNTool),
  };
  count = static_cast<int>(sizeof(table) / sizeof(table[0]));
  return table;
}
#undef VALDO_STANDIN

// Enters every stand-in not yet registered (the first registration wins).
inline bool RegisterToolStandIns() {
  int count = 0;
  const StandIn* table = StandIns(count);
  for (int i = 0; i < count; ++i) {
    const char* name = table[i].name();
    ClassRegistry::Insert(ClassEntry{+[]() -> Cell* { return nullptr; }, table[i].name,
                                     table[i].parent, ClassIdOf(name)});
  }
  return true;
}

}  // namespace standins
