#pragma once
// The registry as start-up fills it, once per process, for the tool
// benchmarks whose rigs make their objects by id.
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "objects/RegisterObjectsClasses.h"
#include "options/RegisterOptionsClasses.h"
#include "scene/RegisterSceneClasses.h"
#include "system/RegisterSystemClasses.h"
#include "tools/RegisterToolsClasses.h"

inline bool RegisterToolBenchClasses() {
  static const bool ok = [] {
    bool all = RegisterCellClasses();
    all = RegisterSystemClasses() && all;
    all = RegisterModelClasses() && all;
    all = RegisterOptionsClasses() && all;
    all = RegisterObjectsClasses() && all;
    all = RegisterSceneClasses() && all;
    return RegisterToolsClasses() && all;
  }();
  return ok;
}
