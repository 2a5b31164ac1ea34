// describe <obj|tool> [single <id>]: what GetDDescription produced.
#include <string>

#include "ScenarioRunner.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "headless/HostText.h"

namespace headless {

namespace {

std::string DataTypeName(std::int32_t dataType) {
  switch (dataType) {
    case cinema::kDescGroup:
      return "group";
    case cinema::kDescButton:
      return "button";
    case cinema::kDescSeparator:
      return "separator";
    case cinema::kDescStaticText:
      return "static-text";
    case cinema::kDescLong:
      return "integer";
    case cinema::kDescReal:
      return "real";
    case cinema::kDescCheckBox:
      return "check-box";
    default:
      return "type " + std::to_string(dataType);
  }
}

std::string IdText(const cinema::ElemId& id) {
  std::string out;
  for (std::int32_t i = 0; i < id.depth && i < cinema::ElemId::kMaxDepth; ++i) {
    if (i > 0) out += '.';
    out += std::to_string(id.levels[i].id);
  }
  return out.empty() ? "0" : out;
}

}  // namespace

bool ScenarioRunner::CmdDescribe(const Words& w) {
  if (!Arity(w, 1, 3)) return false;
  if (w.size() == 3) return Fail("missing argument to describe");
  if (!EnsureDocument()) return false;
  cinema::ElemId single;
  if (w.size() == 4) {
    int id = 0;
    if (w[2].quoted || w[2].text != "single") return Fail("expected single");
    if (!Int(w[3], &id)) return false;
    single = cinema::ElemId(id);
  }
  const cinema::ElemId* asked = w.size() == 4 ? &single : nullptr;
  DescribeResult result;
  if (w[1].text == "tool" && !w[1].quoted) {
    cinema::ParamValue tool;
    host_.ActiveDocument()->GetParameter(cinema::ElemId(cinema::kDocActiveTool), tool);
    result = host_.DescribeTool(tool.GetInt32(), asked);
  } else {
    cinema::HostObject* object = Object(w[1]);
    if (!object) return false;
    result = host_.DescribeObject(object, asked);
  }
  out_ << "describe " << w[1].text;
  if (asked) out_ << " single " << single.First();
  if (!result.called) {
    out_ << ": no description\n";
    return true;
  }
  out_ << ": " << (result.answer ? "true" : "false") << ", flags "
       << FormatHex(static_cast<std::uint32_t>(result.flags)) << ", " << result.elements.size()
       << " elements\n";
  for (const DescribedElement& e : result.elements) {
    out_ << "  " << IdText(e.id) << " " << DataTypeName(e.id.levels[0].dataType) << " in "
         << IdText(e.parent) << " " << FormatParamSet(e.settings) << "\n";
  }
  return true;
}

}  // namespace headless
