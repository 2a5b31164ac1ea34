#pragma once
// The n-gon store of one polygon object.
#include <cstdint>
#include <string>
#include <vector>

#include "cinema/NgonStore.h"

namespace headless {

class ObjectNode;
struct Ngon;

class NgonBuilder final : public cinema::NgonStore {
 public:
  explicit NgonBuilder(ObjectNode* owner) : owner_(owner) {}

  bool BuildNgon(const std::int32_t* innerEdges, std::int32_t innerCount,
                 const std::int32_t* outerEdges, std::int32_t outerCount,
                 const cinema::HostPolygon* polygons, const maxon::HVec3* points) override;
  void Finish() override;
  void SetFlags(std::int32_t flags) override;

  std::int32_t flags = 0;

 private:
  ObjectNode* owner_;
};

// The n-gon of the polygons that the inner edge codes join: its outlines are
// the other sides of those polygons chained into closed loops. False with a
// reason for bad codes or sides that do not close.
bool MakeNgon(const ObjectNode& object, const std::vector<std::int32_t>& inner, Ngon* out,
              std::string* reason);

}  // namespace headless
