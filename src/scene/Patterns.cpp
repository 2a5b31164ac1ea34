#include "scene/Patterns.h"

#include "scene/BScene.h"

// No recogniser yet: nothing is built, so nothing is picked; the result
// names the wrap that was looked at.
WrapLink BuildPatterns(Container<BasePattern<double>>&, BScene& scene, double) {
  return scene.GetActiveWrap();
}

void PickPattern(SSlave<BasePattern<double>>& current, Container<BasePattern<double>>&, BScene&) {
  current = SSlave<BasePattern<double>>();
}
