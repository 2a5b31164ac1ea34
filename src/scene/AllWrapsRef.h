#pragma once
// Every wrap of one scene, read through the scene's own list (not owned;
// the list must outlive this). Making one compacts that list: null entries
// are filled from the end, so the order changes but no wrap is lost or
// listed twice.
#include "base/Container.h"
#include "scene/Wraps.h"

class BScene;
class BWrap;

class AllWrapsRef : public Wraps {
 public:
  explicit AllWrapsRef(BScene& scene);
  explicit AllWrapsRef(Container<BWrap>& list);

  // Always: the list is the scene's.
  bool IsUpToDate() const override { return true; }
  std::int32_t Count() const override { return wraps->GetCount(); }
  Wrap<double>* Get(std::int32_t index) override;
  const Wrap<double>* Get(std::int32_t index) const override;
  bool GetLink(WrapLink& link, std::int32_t index) override;

  // Fills each null entry with the current last one, from the end down.
  static void Compact(Container<BWrap>& list);

 private:
  Container<BWrap>* wraps;
};
