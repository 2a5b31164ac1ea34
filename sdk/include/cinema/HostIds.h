#pragma once
// Every number that host and plug-in exchange, named once.
#include <cstdint>

namespace cinema {

// Entry actions of c4d_main.
constexpr std::int32_t kEntryInit = 1;
constexpr std::int32_t kEntryStart = 2;
constexpr std::int32_t kEntryMessage = 3;
constexpr std::int32_t kEntryEnd = 4;
// Answers of the init action.
constexpr std::int32_t kInitRefused = 0;
constexpr std::int32_t kInitAccepted = 1;

// Plug-in messages handed to PluginMessage.
constexpr std::int32_t kPluginMsgStartup = 0;
constexpr std::int32_t kPluginMsgLoadResources = 1;

// Plug-in types of the registry (tool is the host's number, the others ours).
constexpr std::int32_t kPluginTypeMessage = 1;
constexpr std::int32_t kPluginTypeSceneHook = 2;
constexpr std::int32_t kPluginTypeObject = 3;
constexpr std::int32_t kPluginTypeCommand = 4;
constexpr std::int32_t kPluginTypeTool = 9;

// Plug-in info bits.
constexpr std::int32_t kInfoNotDraggable = 0x1;
constexpr std::int32_t kInfoGenerator = 0x4;
constexpr std::int32_t kInfoInputChildren = 0x8;
constexpr std::int32_t kInfoUniqueEnumeration = 0x80;
constexpr std::int32_t kInfoSplineGenerator = 0x80;
constexpr std::int32_t kInfoPointObject = 0x400;
constexpr std::int32_t kInfoHiddenFromMenu = 0x10000000;
constexpr std::int32_t kInfoHidden = 0x20000000;

// Object types.
constexpr std::int32_t kTypePolygon = 5100;
constexpr std::int32_t kTypeSpline = 5101;
constexpr std::int32_t kTypeInstance = 5126;
constexpr std::int32_t kTypeLine = 5137;
constexpr std::int32_t kTypeBaseObject = 5155;  // every object is an instance of it
constexpr std::int32_t kTypeMaterial = 5703;
constexpr std::int32_t kTypeAny = -1;
// The stand-in's own object types, outside every number the plug-in uses.
constexpr std::int32_t kTypeHostNull = 77001;
constexpr std::int32_t kTypeHostCube = 77002;
constexpr std::int32_t kTypeHostCircle = 77003;

// Tag types.
constexpr std::int32_t kTagTexture = 5616;
constexpr std::int32_t kTagPolygonSelection = 5673;

// Node messages.
constexpr std::int32_t kMsgUpdate = 5;
constexpr std::int32_t kMsgDescriptionCommand = 18;
constexpr std::int32_t kMsgIconRecord = 1001090;
constexpr std::int32_t kMsgToolRefresh = 7;

// Core messages.
constexpr std::int32_t kCoreMsgChange = 604;

// Undo entry types.
constexpr std::int32_t kUndoChange = 40;
constexpr std::int32_t kUndoChangeSmall = 42;
constexpr std::int32_t kUndoNewObject = 44;
constexpr std::int32_t kUndoDeleteObject = 45;

// Document parameters.
constexpr std::int32_t kDocMode = 1019;
constexpr std::int32_t kDocActiveTool = 1020;
constexpr std::int32_t kModePoints = 5;
constexpr std::int32_t kModeEdges = 6;
constexpr std::int32_t kModePolygons = 7;
constexpr std::int32_t kModeObjects = 11;

// Host tools (no plug-in object).
constexpr std::int32_t kHostToolDefault = 200000083;
constexpr std::int32_t kHostToolSecond = 1037972;

// Object parameters.
constexpr std::int32_t kParamEnabled = 906;
constexpr std::int32_t kParamInstanceLink = 1001;
// Spline parameters: interpolation (0 linear, 1, 2, 3 B-spline, 4 Bezier) and closed.
constexpr std::int32_t kParamSplineInterpolation = 1000;
constexpr std::int32_t kParamSplineClosed = 1002;
constexpr std::int32_t kSplineLinear = 0;
constexpr std::int32_t kSplineBSpline = 3;
constexpr std::int32_t kSplineBezier = 4;
// Texture tag: its selection restriction (text).
constexpr std::int32_t kParamTextureRestriction = 1006;

// Colour mode: always the object colour.
constexpr std::int32_t kColorModeObject = 2;
// The n-gon store's flag value after a rebuild.
constexpr std::int32_t kNgonStoreRebuilt = 8;

// Parameter flags (description flag bit 2: loaded / answered / set).
constexpr std::int32_t kParamFlagHandled = 2;

// Description element data types.
constexpr std::int32_t kDescGroup = 1;
constexpr std::int32_t kDescButton = 8;
constexpr std::int32_t kDescSeparator = 11;
constexpr std::int32_t kDescStaticText = 12;
constexpr std::int32_t kDescLong = 15;
constexpr std::int32_t kDescReal = 19;
constexpr std::int32_t kDescCheckBox = 400006001;
// Description element setting keys.
constexpr std::int32_t kDescName = 1;
constexpr std::int32_t kDescMin = 5;
constexpr std::int32_t kDescMax = 6;
constexpr std::int32_t kDescStep = 9;
constexpr std::int32_t kDescAnimate = 10;
constexpr std::int32_t kDescUnit = 12;
constexpr std::int32_t kDescCycle = 14;
constexpr std::int32_t kDescDefaultOpen = 16;
constexpr std::int32_t kDescSeparatorLine = 18;
constexpr std::int32_t kDescCustomGui = 21;
constexpr std::int32_t kDescColumns = 22;
constexpr std::int32_t kDescSliderMin = 27;
constexpr std::int32_t kDescSliderMax = 28;
constexpr std::int32_t kDescScaleH = 30;
// Description custom GUIs.
constexpr std::int32_t kGuiButton = 8;
constexpr std::int32_t kGuiSeparator = 11;
constexpr std::int32_t kGuiSlider = 1000490;
constexpr std::int32_t kGuiCycle = 200000281;
constexpr std::int32_t kGuiCycleList = 200000180;
// Description unit codes: "flng", "fmet", "fdgr", "fpct", "frea".
constexpr std::int32_t kUnitCodeLong = 0x666C6E67;
constexpr std::int32_t kUnitCodeMeter = 0x666D6574;
constexpr std::int32_t kUnitCodeDegree = 0x66646772;
constexpr std::int32_t kUnitCodePercent = 0x66706374;
constexpr std::int32_t kUnitCodeReal = 0x66726561;
// The host's base elements of every object (ours): a group with the name
// and the enabled switch.
constexpr std::int32_t kDescBaseGroup = 77100;
constexpr std::int32_t kDescBaseNameText = 77101;

// Dirty flags.
constexpr std::int32_t kDirtyData = 4;
constexpr std::int32_t kDirtySelection = 8;

// Selection modes.
constexpr std::int32_t kSelectOnly = 0;
constexpr std::int32_t kSelectAdd = 1;
constexpr std::int32_t kSelectRemove = 2;

// Active-object query flags (ours): with selected descendants of selected objects.
constexpr std::int32_t kActiveChildren = 1;

// Clone flags.
constexpr std::int32_t kCloneDefault = 0;
constexpr std::int32_t kCloneNoAnimation = 1024;

// Draw passes and answers.
constexpr std::int32_t kDrawPassObject = 0;
constexpr std::int32_t kDrawPassHandles = 2;
constexpr std::int32_t kDrawSkip = 2;
constexpr std::int32_t kDrawDone = 1;  // ours: the default answer of the other passes

// Views: projections (0 perspective, 1 parallel, then the axis views).
constexpr std::int32_t kProjectionPerspective = 0;
constexpr std::int32_t kProjectionParallel = 1;
constexpr std::int32_t kProjectionLeft = 2;
constexpr std::int32_t kProjectionRight = 3;
constexpr std::int32_t kProjectionFront = 4;
constexpr std::int32_t kProjectionBack = 5;
constexpr std::int32_t kProjectionTop = 6;
constexpr std::int32_t kProjectionBottom = 7;
// View parameter: the host draws the objects itself when not 0.
constexpr std::int32_t kViewParamHostDraw = 1892;
// Textured quads: alpha mode and texture flags in screen and in world space.
constexpr std::int32_t kAlphaModeBlend = 12;
constexpr std::int32_t kTextureScreen = 0x500020;
constexpr std::int32_t kTextureWorld = 0x400020;
// Scene hook draw pass flags of the overlay.
constexpr std::int32_t kHookDrawOverlay = 4;
// Redraw flags of a plug-in's redraw request.
constexpr std::int32_t kRedrawDefault = 1282;

// Text canvas: the default font kind and the font set's size entry (ours).
constexpr std::int32_t kFontDefault = 0;
constexpr std::int32_t kFontSize = 1000;

// Number formats: a length in the document's unit (the "fmet" unit code).
constexpr std::int32_t kFormatMeters = kUnitCodeMeter;
// Units of the unit-scale record.
constexpr std::int32_t kUnitKilometre = 1;
constexpr std::int32_t kUnitMetre = 2;
constexpr std::int32_t kUnitCentimetre = 3;
constexpr std::int32_t kUnitMillimetre = 4;
constexpr std::int32_t kUnitMicrometre = 5;
constexpr std::int32_t kUnitNanometre = 6;
constexpr std::int32_t kUnitMile = 7;
constexpr std::int32_t kUnitYard = 8;
constexpr std::int32_t kUnitFoot = 9;
constexpr std::int32_t kUnitInch = 10;

// Input sets: mouse position, channel (button or key code), qualifiers.
constexpr std::int32_t kInputX = 1768978040;
constexpr std::int32_t kInputY = 1768978041;
constexpr std::int32_t kInputChannel = 1768973153;
constexpr std::int32_t kInputQualifier = 1768976737;
constexpr std::int32_t kChannelLeft = 1;
constexpr std::int32_t kChannelRight = 2;
constexpr std::int32_t kQualifierShift = 1;
constexpr std::int32_t kQualifierControl = 2;
constexpr std::int32_t kQualifierAlt = 4;
// Cursor-information set id: the cursor left the view.
constexpr std::int32_t kCursorLeftView = 1667854957;
// Mouse drag: buttons, start flags and the step answer that goes on.
constexpr std::int32_t kDragButtonLeft = 0xF000;
constexpr std::int32_t kDragButtonRight = 0xF001;
constexpr std::int32_t kDragFlagsDefault = 3;
constexpr std::int32_t kDragContinue = 3;
// Key codes besides upper-case letters and digits.
constexpr std::int32_t kKeyBackspace = 0xF108;
constexpr std::int32_t kKeyTab = 0xF109;
constexpr std::int32_t kKeyEscape = 0xF11B;
constexpr std::int32_t kKeyDelete = 0xF17F;

// Messages with data: a plug-in message carrying a pointer to a sub-id, and
// the tool flag record.
constexpr std::int32_t kMsgPluginSubId = 1001078;
constexpr std::int32_t kMsgToolFlags = 200000285;
// The attribute manager refresh: core message and its container id.
constexpr std::int32_t kCoreMsgRefreshAttributes = 1129145193;
constexpr std::int32_t kContainerRefreshAttributes = 1001077;

// File selectors.
constexpr std::int32_t kFileLoad = 0;
constexpr std::int32_t kFileSave = 1;
constexpr std::int32_t kFileFolder = 2;
constexpr std::int32_t kFileTypeAny = 0;

}  // namespace cinema
