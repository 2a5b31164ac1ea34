#include "scene/Buttons.h"

Buttons<double, Tool<double>>::~Buttons() {
  buttonLinks.Clear();
  for (int i = kGroupLinks - 1; i >= 0; --i) groupLinks[i].Release();
  groups.Clear();
  master.Release();
}

SSlave<Cell> Buttons<double, Tool<double>>::ProcessObj(const Cell* input) {
  if (input == nullptr) return SSlave<Cell>();
  for (std::int32_t i = 0; i < buttonLinks.GetCount(); ++i) {
    const ButLink* link = buttonLinks[i];
    if (link != nullptr && link->Get() == input) return SSlave<Cell>(*link);
  }
  return SSlave<Cell>();
}
