#pragma once
// An interaction tool attached to a choice. Two families take the input
// events: the tools under "BTool" get the event and the scene, the screen
// tools under "SCR_TOOLD" the scene alone. Every handler answers 0 (not
// handled) unless a family says more. Made by id, the class is an empty
// structured cell.
#include <cstdint>

#include "base/SSlave.h"
#include "cell/HCell.h"
#include "element/Event.h"
#include "geom/Box2.h"
#include "geom/CSys.h"
#include "geom/Vpt.h"

template <class T>
class BasePattern;
template <class T>
class Scene;
template <class T>
class Wrap;

template <class T>
class Tool;

template <>
class Tool<double> : public HCell {
  CELL_CLASS_NAMED(Tool<double>, "TOOLD", HCell::kClassId)
  static Cell* New() { return HCell::New(); }

  // Family roots, walked in the registry; their classes live with the tools.
  static constexpr std::uint64_t kBToolId = ClassIdOf("BTool");
  static constexpr std::uint64_t kScreenToolId = ClassIdOf("SCR_TOOLD");

  // Whether the tool took over the recognised shape (the link may be
  // empty); the default takes none.
  virtual bool Activate(const SSlave<BasePattern<double>>& pattern);
  virtual void Deactivate();
  // The tool's pick region in the view's plane into out; false, none.
  virtual bool PickAt(Box2<double>& out, Vpt<double>& vpt);
  // A new selection of the tool's picks on the wrap, the caller's to own;
  // null, none.
  virtual Cell* GetPickedSelection(Wrap<double>& wrap);
  // The construction frame into out; false, out untouched, without one.
  virtual bool GetFrame(CSys<double>& out) const;
  // Whether the tool holds something to show or commit.
  virtual bool HasContent() const;
  virtual bool IsConstruction() const;

  // flags bit 0 always, bit 2 when the current event is in this viewport.
  virtual void Draw(Vpt<double>& vpt, std::int32_t flags);

  virtual std::int32_t OnPress(Event<double>& event, Scene<double>& scene);
  virtual std::int32_t OnRelease(Event<double>& event, Scene<double>& scene);
  virtual std::int32_t OnDrag(Event<double>& event, Scene<double>& scene);
  virtual std::int32_t OnMove(Event<double>& event, Scene<double>& scene);

  virtual std::int32_t OnPress(Scene<double>& scene);
  virtual std::int32_t OnRelease(Scene<double>& scene);
  virtual std::int32_t OnDrag(Scene<double>& scene);
  virtual std::int32_t OnMove(Scene<double>& scene);
};
