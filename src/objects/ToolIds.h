#pragma once
// Class ids of the core tool kinds that the scene, the focus and the host
// layer tell apart; the kinds themselves register under these names.
#include <cstdint>

#include "cell/ClassId.h"

inline constexpr std::uint64_t kCreateNToolId = ClassIdOf("CreateNTool");
inline constexpr std::uint64_t kModifyNToolId = ClassIdOf("ModifyNTool");
inline constexpr std::uint64_t kSelNToolId = ClassIdOf("SelNTool");
inline constexpr std::uint64_t kEditNToolId = ClassIdOf("EditNTool");
inline constexpr std::uint64_t kDragNToolId = ClassIdOf("DragNTool");
inline constexpr std::uint64_t kPntSelNToolId = ClassIdOf("PntSelNTool");
inline constexpr std::uint64_t kRectSelNToolId = ClassIdOf("RectSelNTool");
inline constexpr std::uint64_t kLassoSelNToolId = ClassIdOf("LassoSelNTool");
inline constexpr std::uint64_t kPointNToolId = ClassIdOf("PointNTool");
inline constexpr std::uint64_t kLineNToolId = ClassIdOf("LineNTool");
inline constexpr std::uint64_t kRectNToolId = ClassIdOf("RectNTool");
inline constexpr std::uint64_t kCircleNToolId = ClassIdOf("CircleNTool");
inline constexpr std::uint64_t kArcNToolId = ClassIdOf("ArcNTool");
