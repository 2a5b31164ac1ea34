/*
 * Supplies the neutral defaults of a tool: queries answer false or null and leave their out
 * arguments untouched, drawing does nothing, and every input handler answers 0, so a concrete tool
 * overrides just what it needs.
 */
#include "objects/Tool.h"

bool Tool<double>::Activate(const SSlave<BasePattern<double>>&) {
  return false;
}
void Tool<double>::Deactivate() {}
bool Tool<double>::PickAt(Box2<double>&, Vpt<double>&) {
  return false;
}
Cell* Tool<double>::GetPickedSelection(Wrap<double>&) {
  return nullptr;
}
bool Tool<double>::GetFrame(CSys<double>&) const {
  return false;
}
bool Tool<double>::HasContent() const {
  return false;
}
bool Tool<double>::IsConstruction() const {
  return false;
}

void Tool<double>::Draw(Vpt<double>&, std::int32_t) {}

std::int32_t Tool<double>::OnPress(Event<double>&, Scene<double>&) {
  return 0;
}
std::int32_t Tool<double>::OnRelease(Event<double>&, Scene<double>&) {
  return 0;
}
std::int32_t Tool<double>::OnDrag(Event<double>&, Scene<double>&) {
  return 0;
}
std::int32_t Tool<double>::OnMove(Event<double>&, Scene<double>&) {
  return 0;
}
// The two overload sets do not forward to each other; overriding one leaves the other answering 0.
std::int32_t Tool<double>::OnPress(Scene<double>&) {
  return 0;
}
std::int32_t Tool<double>::OnRelease(Scene<double>&) {
  return 0;
}
std::int32_t Tool<double>::OnDrag(Scene<double>&) {
  return 0;
}
std::int32_t Tool<double>::OnMove(Scene<double>&) {
  return 0;
}
