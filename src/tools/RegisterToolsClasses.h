#pragma once
// Enters the interaction tools' own classes in the class registry.
bool RegisterToolsClasses();
