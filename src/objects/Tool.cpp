#include "objects/Tool.h"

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
