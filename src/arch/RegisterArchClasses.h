#pragma once
// Registers the floor and walls builders under their type tags.
bool RegisterArchClasses();
