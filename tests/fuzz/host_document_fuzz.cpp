// Arbitrary bytes opened as a host document file. Half of the inputs damage
// a valid file instead (bytes overwritten at chosen offsets, the end cut), so
// the fuzzer starts deep inside the format. A file that opens must save to
// bytes that open again and save the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostMaterial.h"
#include "cinema/HostSelection.h"
#include "cinema/HostTag.h"
#include "cinema/NgonStore.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamSet.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/SplineHostObject.h"
#include "headless/Host.h"
#include "maxon/HostHeap.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A small document of host objects with every section filled.
std::vector<std::uint8_t> ValidFile() {
  headless::Host host;
  cinema::Document* doc = host.NewDocument("seed");
  cinema::HostMaterial* mat = cinema::AllocMaterial(cinema::kTypeMaterial);
  doc->InsertMaterial(mat, nullptr, false);
  cinema::PolygonHostObject* poly = cinema::AllocPolygonObject(4, 2);
  doc->InsertObject(poly, nullptr, nullptr, false);
  poly->GetPolygonsW()[0] = {0, 1, 2, 2};
  poly->GetPolygonsW()[1] = {0, 2, 3, 3};
  const std::int32_t inner[] = {3, 4};
  poly->GetNgonStore()->BuildNgon(inner, 2, nullptr, 0, nullptr, nullptr);
  poly->GetEdgeSelection()->Select(5);
  cinema::HostTag* tag = poly->MakeTag(cinema::kTagTexture);
  tag->SetMaterial(mat);
  tag->SetParameter(cinema::ElemId(cinema::kParamTextureRestriction),
                    cinema::ParamValue::Text("S"));
  cinema::SplineHostObject* spline = cinema::AllocSplineObject(2, cinema::kSplineBezier);
  doc->InsertObject(spline, poly, nullptr, false);
  spline->Resize(2, 1);
  spline->GetSegmentsW()[0].count = 2;
  cinema::HostObject* null = cinema::AllocObject(cinema::kTypeHostNull);
  doc->InsertObject(null, nullptr, poly, false);
  null->GetParams().SetBlock(1000, maxon::HostAllocClear(3), 3);
  null->GetParams().Set(1001, cinema::ParamValue::Link(poly->GetStableId()));
  cinema::ParamSet items(14);
  items.Set(0, cinema::ParamValue::Text("a"));
  items.Set(1, cinema::ParamValue::Link(poly->GetStableId()));
  null->GetParams().Set(1002, cinema::ParamValue::Container(items));
  doc->SetActiveObject(null, cinema::kSelectOnly);
  return host.SaveDocument(doc);
}

void OpenAndResave(const std::uint8_t* data, std::size_t size) {
  headless::Host host;
  std::string error;
  cinema::Document* doc = host.OpenDocument("a", data, size, &error);
  if (!doc) {
    Check(error.rfind("offset ", 0) == 0);
    return;
  }
  // What opens is sound, so it saves.
  const std::vector<std::uint8_t> once = host.SaveDocument(doc);
  Check(!once.empty());
  host.CloseDocument(doc);
  doc = host.OpenDocument("b", once.data(), once.size(), &error);
  Check(doc != nullptr);
  Check(host.SaveDocument(doc) == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && (data[0] & 1)) {
    static const std::vector<std::uint8_t> valid = ValidFile();
    std::vector<std::uint8_t> bytes = valid;
    // Pairs of (offset, value) damage the file; a last odd byte cuts it.
    std::size_t i = 1;
    for (; i + 2 < size; i += 3) {
      const std::size_t at = (static_cast<std::size_t>(data[i]) << 8 | data[i + 1]) % bytes.size();
      bytes[at] = data[i + 2];
    }
    if (i < size) bytes.resize(bytes.size() * data[i] / 256);
    OpenAndResave(bytes.data(), bytes.size());
    return 0;
  }
  OpenAndResave(data, size);
  return 0;
}
