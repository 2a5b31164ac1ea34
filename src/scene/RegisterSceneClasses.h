#pragma once
// Enters the scene layer's own classes in the class registry.
bool RegisterSceneClasses();
