#pragma once
// Enters the modelling operations into the class registry, so that tools
// create them by class id. Start-up calls it once, after the option
// classes; a second call changes nothing.
bool RegisterOpsClasses();
