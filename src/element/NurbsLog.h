#pragma once
// The model's dump on a diagnostic log (the scene log of object command
// 1204): its points, UV entries, elements, UV map names and material names,
// section by section, each line through AppendLogLine.
class Nurbs;

// Writes the sections into the log called name. A model without points,
// entries, elements or names still writes every section header.
void DumpNurbsLog(const Nurbs& model, const char* name);
