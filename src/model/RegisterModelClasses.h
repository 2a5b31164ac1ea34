#pragma once
// Enters the model classes into the class registry and gives the element
// kinds of the modules above the elements their makers for the model reader.
// Start-up calls it once, before any model is read or made by id; a second
// call changes nothing.
bool RegisterModelClasses();
