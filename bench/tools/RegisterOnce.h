#pragma once
// The registry as start-up fills it, once per benchmark program: rigs that
// make their objects by id, or whose tools need the kind tests, call it.
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "objects/RegisterObjectsClasses.h"
#include "options/RegisterOptionsClasses.h"
#include "scene/RegisterSceneClasses.h"
#include "system/RegisterSystemClasses.h"
#include "tools/RegisterToolsClasses.h"

inline bool RegisterOnce() {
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
