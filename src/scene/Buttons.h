#pragma once
// Small square buttons drawn over a view: a set of groups, each laid out on a
// grid of 34-pixel cells and anchored to a point of the view rectangle. A
// button shows and changes a bound option or sends a message; a button with
// a parent shows only while the parent is open, which gives pop-up menus.
// Buttons are drawn and hit only in a view of at least 646 x 340 pixels.
//
// Pixel coordinates are the view's (y downwards); cell rows and group y
// offsets count upwards from the bottom edge. Every hit test includes the
// edges; of two buttons sharing an edge the earlier one in its group wins.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/SMaster.h"
#include "base/SSlave.h"
#include "cell/Cell.h"
#include "cell/Tag.h"
#include "element/Event.h"
#include "geom/Box2.h"
#include "geom/Vpt.h"
#include "objects/Tool.h"

template <class T>
class But;
template <class T>
class ButGroup;
template <class T, class ToolT>
class Buttons;

// Grid cell size and the gap left around each drawn button, in pixels.
inline constexpr std::int32_t kButPitch = 34;
inline constexpr std::int32_t kButGap = 2;
// The smallest view that shows buttons, in pixels.
inline constexpr double kButMinViewWidth = 646;
inline constexpr double kButMinViewHeight = 340;

// Whether the view is large enough for buttons at all.
bool ViewShowsButtons(const Vpt<double>& view);

using ButLink = SSlave<But<double>, Cell>;
using TagLink = SSlave<Tag, Cell>;

// The button base: hit testing, menus and drawing; kinds give the meaning.
template <>
class But<double> : public Cell {
  CELL_CLASS_NAMED(But<double>, "But", Cell::kClassId)
  static Cell* New() { return Cell::New(); }

  But() : But(nullptr, 0, 0) {}
  // At cell (x, y), one cell wide and high.
  But(const char* label, std::int32_t x, std::int32_t y);
  ~But() override;

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

  virtual void Press();
  virtual bool IsOn() const;
  virtual bool IsVisible() const;
  virtual void Draw(Vpt<double>& view, const Box2<double>& group, std::int32_t pitch,
                    std::int32_t gap);
  virtual bool HoverHit(const Event<double>& event, const Box2<double>& group,
                        std::int32_t pitch);
  virtual void Release();
  virtual void Drag(const Event<double>& event);
  virtual const char* Label() const;
  // Viewport buttons stand in no frame in space: always empty.
  virtual SSlave<Cell> GetFrameLink() const;

  // Press and the message, when visible and under the cursor.
  bool PressHit(const Event<double>& event, const Box2<double>& group, std::int32_t pitch);
  // The button's cell in pixels within the group box.
  Box2<double> PixelCell(const Box2<double>& group, std::int32_t pitch) const;
  // Whether the cursor lies in the cell, edges included.
  bool CursorIn(const Event<double>& event, const Box2<double>& group, std::int32_t pitch) const;
  // Widens the cell rectangle to w by h cells.
  void SetCellSize(std::int32_t w, std::int32_t h);

  // The top of the chain of buttons open now, one for every set of the
  // process.
  static ButLink& OpenButton();

 private:
  // Whether this ancestor lets its children show: on, or opening always.
  bool Opens() const { return IsOn() || openRule == 0; }

  SMaster<Cell> master{SelfOwned, this};

 public:
  DynamicString<char> hint;
  Box2<int> cells;
  std::int32_t originX = 0, originY = 0;
  Box2<double> drawn;
  DynamicString<char> label;
  std::uint8_t enabled = 1;
  std::uint8_t hovered = 0;
  std::uint8_t open = 0;
  std::uint8_t held = 0;
  SSlave<Cell> messageTarget;
  SSlave<Cell> message;
  SSlave<Cell> visibleQuery;
  std::uint64_t visibleClassId = 0;
  SSlave<Cell> highlightQuery;
  std::uint64_t highlightClassId = 0;
  // 0: open the children whenever hovered or open; else only while on.
  std::int32_t openRule = -1;
  ButLink parent;
};

// A group of buttons, owned by the group, laid out together.
template <>
class ButGroup<double> : public Container<But<double>> {
 public:
  ButGroup() = default;
  ButGroup(const TagLink& visibility, std::int32_t anchor, std::int32_t alignment,
           std::int32_t xOffset, std::int32_t yOffset, std::int32_t growth);
  ButGroup(const ButGroup&) = delete;
  ButGroup& operator=(const ButGroup&) = delete;
  ~ButGroup() override;

  SMaster<ButGroup>& GetMaster() { return master; }

  // Appends a button, growing the list by the group's step.
  void AddButton(But<double>* button) { Add(button, growth); }
  // The group box in pixels; false, box untouched, while no button shows.
  bool Layout(const Vpt<double>& view, std::int32_t pitch, Box2<double>& box);
  void Draw(Vpt<double>& view, std::int32_t pitch, std::int32_t gap);
  bool HoverHit(const Event<double>& event, std::int32_t pitch);
  bool PressHit(const Event<double>& event, std::int32_t pitch);
  // Shown, with a visibility tag that is empty, dead or at least least.
  bool Allows(std::int32_t least) const;

 private:
  using ButHit = bool (But<double>::*)(const Event<double>&, const Box2<double>&, std::int32_t);
  // The box when the group takes events and the cursor lies in it.
  bool CursorBox(const Event<double>& event, std::int32_t pitch, Box2<double>& box);
  // The first button in order that hit takes; raises flag.
  bool FirstHit(const Event<double>& event, std::int32_t pitch, ButHit hit, std::uint8_t& flag);

  SMaster<ButGroup> master{SelfOwned, this};

 public:
  TagLink visibility;
  std::int32_t anchor = 0;
  std::int32_t alignment = 0;
  std::int32_t xOffset = 0, yOffset = 0;
  std::int32_t growth = 1;
  std::uint8_t shown = 1;
  std::uint8_t hovered = 0;
  std::uint8_t pressed = 0;
};

using BarButtons = Buttons<double, Tool<double>>;

// The button set of a tool or of the focus's command bar. Results: 0 not
// taken, 1 pressed, 2 released, 3 dragged, 4 hovering.
template <>
class Buttons<double, Tool<double>> : public Cell {
  CELL_CLASS_NAMED(BarButtons, "Buttons", Cell::kClassId)
  static Cell* New() { return Cell::New(); }

  static constexpr int kGroupLinks = 5;
  // The group links, by position.
  static constexpr int kBarGroup = 0;
  static constexpr int kRowGroup = 1;
  static constexpr int kMenuGroup = 2;
  static constexpr int kPlaneGroup = 3;
  static constexpr int kPressThroughGroup = 4;

  Buttons() = default;
  // The button links, the group links from the last to the first, the
  // groups, then the self link.
  ~Buttons() override;

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

  // A handle on input when it is one of the press-through buttons, else
  // empty: those draw in the highlight colour.
  SSlave<Cell> ProcessObj(const Cell* input) override;

  // New empty groups, appended and linked: at the middle of the right edge;
  // bottom-right 20 pixels up; middle of the bottom edge 20 pixels up.
  ButGroup<double>* AddBarGroup(const TagLink& visibility);
  ButGroup<double>* AddGroup(const TagLink& visibility);
  ButGroup<double>* AddMenuGroup(const TagLink& visibility);
  // Lists a button to be pressed by a press outside every button, its
  // highlight asking this set.
  void AddPressThrough(But<double>& button);
  // Registers a value button: its highlight link on this set with class id
  // 0, and a weak link to it appended to the press-through list, which
  // grows by its count when full (by 1 when empty).
  void AddValueButton(But<double>& button);

  std::int32_t OnMove(const Event<double>& event);
  std::int32_t OnPress(const Event<double>& event);
  std::int32_t OnDrag(const Event<double>& event);
  std::int32_t OnRelease();
  // Every group in order, when the view is large enough.
  void Draw(Vpt<double>& view);

 private:
  ButGroup<double>* NewGroup(const TagLink& visibility, int link, std::int32_t anchor,
                             std::int32_t yOffset, std::int32_t growth);
  bool PressThrough();

  SMaster<Cell> master{SelfOwned, this};

 public:
  Container<ButGroup<double>> groups;
  SSlave<ButGroup<double>> groupLinks[kGroupLinks];
  // The press-through buttons.
  Container<ButLink> buttonLinks;
  // Hovered: raised while the cursor is over a button.
  std::uint8_t flags = 0;
  // Raised while a button is held pressed.
  std::uint8_t pressed = 0;
};
