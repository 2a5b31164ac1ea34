#pragma once
// The start-up's registration step: every module's classes entered in the
// class registry, each module's registration called once, in module order.
// Insert-if-absent, so a second call changes nothing.
namespace cinema {

bool RegisterAllClasses();

}  // namespace cinema
