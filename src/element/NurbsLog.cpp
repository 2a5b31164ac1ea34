/*
 * Writes a model as text, section by section: points, UV entries, elements, UV map names and
 * material names. DumpNurbsLog walks the model's tables in index order and puts a framed title
 * before each section except the UV entries, which follow the points after a dashed rule. Elements
 * write their own lines, given the log name and their index.
 */
#include "element/NurbsLog.h"

#include <cstdint>

#include "cell/StringList.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "system/LogFile.h"

namespace {

// An empty line, a rule of 71 "=", the title (71 characters), the rule
// again and an empty line.
void WriteHeader(const char* name, const char* title) {
  // Text goes in as an argument of "%s", not as the format, so a percent sign in it would print
  // unchanged.
  AppendLogLine(name, "%s", "");
  AppendLogRule(name, '=', 71);
  AppendLogLine(name, "%s", title);
  AppendLogRule(name, '=', 71);
  AppendLogLine(name, "%s", "");
}

// "index text" per entry; a missing entry prints as the empty text.
void WriteNames(const char* name, const StringList& names) {
  for (std::int32_t j = 0; j < names.GetCount(); ++j) {
    const DynamicString<char>* text = names[j];
    AppendLogLine(name, "%d %s", j, text != nullptr ? text->GetText() : "");
  }
}

}  // namespace

void DumpNurbsLog(const Nurbs& model, const char* name) {
  WriteHeader(name, "    Points Points Points Points Points Points Points Points Points     ");
  const Points<double>& table = model.points;
  for (std::int32_t i = 0; i < table.points.GetCount(); ++i) {
    const Pnt<double>& p = table.points[i];
    AppendLogLine(name, "Pnt %d pos[%.2f, %.2f, %.2f]", i, p.x, p.y, p.z);
    // A point with firstUv 12 and uvCount 3 gets a second line ending in "cuv 12(3)"; a point
    // without UV entries gets none.
    if (p.firstUv >= 0 && p.uvCount > 0)
      AppendLogLine(name, "Pnt %d\tcuv %d(%d)", i, p.firstUv, p.uvCount);
  }
  AppendLogRule(name, '-', 54);
  for (std::int32_t j = 0; j < table.uvs.GetCount(); ++j) {
    const PntUv<double>& uv = table.uvs[j];
    AppendLogLine(name, "Uv %d\t- MapI %d [%.2f, %.2f]", j, uv.map, uv.u, uv.v);
  }
  WriteHeader(name, "    Elements Elements Elements Elements Elements Elements Elements     ");
  for (std::int32_t j = 0; j < model.elements.GetCount(); ++j)
    if (const Element* e = model.elements[j]) e->WriteLog(name, j);
  WriteHeader(name, "    UV Maps UV Maps UV Maps UV Maps UV Maps UV Maps UV Maps UV Maps    ");
  WriteNames(name, model.uvMapNames);
  WriteHeader(name, "      Materials Materials Materials Materials Materials Materials      ");
  WriteNames(name, model.materialNames);
}
