#pragma once
// Ids of the test plug-in, shared with the tests that drive it.
#include <cstdint>

namespace testplugin {

constexpr std::int32_t kMessageId = 1039500;
constexpr std::int32_t kHookLowId = 1039501;
constexpr std::int32_t kHookHighId = 1039502;
constexpr std::int32_t kObjectId = 1039503;
constexpr std::int32_t kCommandId = 1039504;
constexpr std::int32_t kToolAId = 1039505;
constexpr std::int32_t kToolBId = 1039506;
constexpr std::int32_t kRefusedId = 1039507;

// The test object answers this parameter itself.
constexpr std::int32_t kObjectOwnParam = 2000;
// The half size of the test object's generated cube (real, default 50).
constexpr std::int32_t kObjectCubeSize = 2001;
// The tool answers this parameter itself.
constexpr std::int32_t kToolOwnParam = 3000;
// A tool message that makes tool A switch the document to tool B.
constexpr std::int32_t kToolSwitchMessage = 4000;

// Description elements of the test object (besides kObjectOwnParam and
// kObjectCubeSize) and of tool A (besides kToolOwnParam).
constexpr std::int32_t kDescObjectGroup = 3100;
constexpr std::int32_t kDescObjectSeparator = 3101;
constexpr std::int32_t kDescObjectButton = 3102;
constexpr std::int32_t kDescObjectSwitch = 3103;
constexpr std::int32_t kDescObjectMode = 3104;
constexpr std::int32_t kDescObjectAngle = 3105;
constexpr std::int32_t kDescObjectInfo = 3106;
constexpr std::int32_t kDescToolGroup = 3200;
constexpr std::int32_t kDescToolAxis = 3201;

// Buttons of the test object (message 18): the host's dialogs and records.
constexpr std::int32_t kButtonMessage = 1;
constexpr std::int32_t kButtonQuestion = 2;
constexpr std::int32_t kButtonLoad = 3;
constexpr std::int32_t kButtonSave = 4;
constexpr std::int32_t kButtonFolder = 5;
constexpr std::int32_t kButtonTextInput = 6;
constexpr std::int32_t kButtonUnit = 7;

// Keys the scene hooks take: H the high one, L the low one; tool A takes T.
constexpr std::int32_t kKeyHookHigh = 'H';
constexpr std::int32_t kKeyHookLow = 'L';
constexpr std::int32_t kKeyTool = 'T';

}  // namespace testplugin
