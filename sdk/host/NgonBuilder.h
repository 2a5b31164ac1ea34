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

struct Geometry;

// The n-gon of the polygons that the inner edge codes join: its outlines are
// the other sides of those polygons chained into closed loops. False with a
// reason for bad codes, a polygon of an n-gon already, or sides that do not
// close. Indexes the object's n-gons when their index is out of date.
bool MakeNgon(ObjectNode& object, const std::vector<std::int32_t>& inner, Ngon* out,
              std::string* reason);
// Appends an n-gon that MakeNgon made, keeping the polygon index.
void AddNgon(Geometry& geometry, Ngon&& ngon);
// Rebuilds the polygon index of the n-gons (after a direct change).
void IndexNgons(Geometry& geometry);

}  // namespace headless
