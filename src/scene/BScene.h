#pragma once
// The host-independent scene of one host document: what wraps and the
// scene's records ask of it beyond Scene<double>, and the list of every wrap
// the scene has made, which it owns. The host scene derives from it and
// answers the questions that need the host document.
#include <cstdint>

#include "base/Container.h"
#include "objects/Scene.h"

class BWrap;

class BScene : public Scene<double> {
  CELL_CLASS_NAMED(BScene, "BScene", Scene<double>::kClassId)
  static Cell* New() { return HCell::New(); }

  // The wrap list grows by this many entries at a time.
  static constexpr std::int32_t kWrapGrowth = 1024;

  BScene() = default;
  ~BScene() override;

  // The document's edit mode: 0 objects, 1 elements, 2 edges, 3 points; -1
  // without a document.
  virtual std::int32_t GetEditMode() = 0;
  // The class id of the active choice's tool; 0 when there is none.
  virtual std::uint64_t GetActiveToolId() = 0;

  // Owning; an entry may be null until the list is compacted.
  Container<BWrap> wraps;
};
