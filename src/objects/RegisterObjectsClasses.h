#pragma once
// Enters the scene object classes in the class registry: the choice, the
// core objects, the scene and tool roots and the window-line list.
bool RegisterObjectsClasses();
