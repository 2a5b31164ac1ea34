#pragma once
// "#$01 Spline To Nurbs": every selected host spline, host polygon object and
// host point object whose cache is a polygon or line object becomes a new
// plain NURBS object in its place: its frame, name, children and place in
// the tree, its geometry converted, the source deleted. All of it is one
// scene undo step. The command object is the host's and keeps no state.
#include <cstdint>

#include "cinema/CommandData.h"

namespace cinema {

class SplineToNurbsData : public CommandData {
 public:
  // The undo step's label.
  static constexpr const char* kLabel = "Spline To Nurbs";

  // A source whose new object the host does not give stays as it was; the
  // step is opened and closed also when nothing qualifies. Always true.
  bool Execute(Document* document, GeModalDialog* parent) override;
  // Always enabled.
  std::int32_t GetState(Document* document, GeModalDialog* parent) override;
};

}  // namespace cinema
