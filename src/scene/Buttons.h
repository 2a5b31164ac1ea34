#pragma once
// The in-viewport command bar of the focus: its button groups (owned), weak
// links on particular groups, weak links on its buttons and two flag bytes,
// the second raised while a bar button is held pressed. The interaction
// framework fills and draws it; here it only answers which of its buttons a
// cell is.
#include <cstdint>

#include "base/Container.h"
#include "base/SMaster.h"
#include "base/SSlave.h"
#include "cell/Cell.h"
#include "objects/Tool.h"

template <class T>
class But;
template <class T>
class ButGroup;
template <class T, class ToolT>
class Buttons;

// One button of the bar; weak links on it come from its own master.
template <>
class But<double> : public Cell {
  CELL_CLASS_NAMED(But<double>, "But", Cell::kClassId)
  static Cell* New() { return Cell::New(); }

  But() = default;
  ~But() override { master.Release(); }

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

 private:
  SMaster<Cell> master{SelfOwned, this};
};

using ButLink = SSlave<But<double>, Cell>;

// A group of buttons, owned by the group.
template <>
class ButGroup<double> : public Container<But<double>> {
 public:
  ButGroup() = default;
  ButGroup(const ButGroup&) = delete;
  ButGroup& operator=(const ButGroup&) = delete;
  ~ButGroup() override { master.Release(); }

  SMaster<ButGroup>& GetMaster() { return master; }

 private:
  SMaster<ButGroup> master{SelfOwned, this};
};

using BarButtons = Buttons<double, Tool<double>>;

template <>
class Buttons<double, Tool<double>> : public Cell {
  CELL_CLASS_NAMED(BarButtons, "Buttons", Cell::kClassId)
  static Cell* New() { return Cell::New(); }

  static constexpr int kGroupLinks = 5;

  Buttons() = default;
  // The button links, the group links from the last to the first, the
  // groups, then the self link.
  ~Buttons() override;

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

  // A handle on input when it is one of the linked buttons, else empty.
  SSlave<Cell> ProcessObj(const Cell* input) override;

 private:
  SMaster<Cell> master{SelfOwned, this};

 public:
  Container<ButGroup<double>> groups;
  SSlave<ButGroup<double>> groupLinks[kGroupLinks];
  Container<ButLink> buttonLinks;
  std::uint8_t flags = 0;
  // Raised while a bar button is held pressed.
  std::uint8_t pressed = 0;
};
