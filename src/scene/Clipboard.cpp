#include "scene/Clipboard.h"

void Clipboard::Empty() {
  contentMode = -1;
  items.Clear();
}
