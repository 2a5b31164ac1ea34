#pragma once
// The option groups of the attribute panel that more than one tool shows:
// "Ucs" (the working plane) and "Snap" (snapping), over the option store's
// shared "Snap" block, which every creation and transform tool shows first;
// and "Primitive", over the creation options, the drawing sub-tool's
// thickness members and the parametric objects' tool blocks, which every
// drawing creation tool shows last. Each group comes with its enabling, read
// and write rules; the answers say whether an id belongs to the group.
#include <cstdint>

#include "cell/LabelTables.h"

class Choice;
class Controls;
class CreateNTool;
class SnapOpt;

// The items of every "Surface Mode": "Polygons" (0), "Nurbs" (1).
extern const LabelTable kPolysNurbsItems;

// "Ucs" ids 1000-1008 and "Snap" ids 1020-1072.
void AddUcsOptions(SnapOpt& snap, Controls& controls);
void AddSnapOptions(SnapOpt& snap, Controls& controls);
// Both groups over the store's "Snap" block; nothing without a store.
void AddUcsSnapOptions(Controls& controls);
// Read and write of ids 1001-1072 through the store's "Snap" block; a write
// of 1001 refreshes the tool's working plane. False for other ids.
bool GetUcsSnapParameter(Controls& controls, std::int32_t id);
bool SetUcsSnapParameter(Choice& tool, Controls& controls, std::int32_t id);
// Enabling of ids 1000-1072: false, enabled untouched, for other ids.
bool GetUcsSnapEnabling(std::int32_t id, bool& enabled);

// The "Primitive" group; nothing while the tool has no scene. rectTool
// gives the rectangle's thickness items and its "Roof Type" row.
void AddPrimitiveOptions(CreateNTool& tool, Controls& controls, bool rectTool);
// Read and write of ids 5001-5018 while the tool has a CsTool sub-tool;
// false otherwise and for other ids.
bool GetPrimitiveParameter(CreateNTool& tool, Controls& controls, std::int32_t id);
bool SetPrimitiveParameter(CreateNTool& tool, Controls& controls, std::int32_t id);
