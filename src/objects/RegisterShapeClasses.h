#pragma once
// Enters the shape models and the engraver builder into the class registry,
// so that a stored output model of theirs reads back.
bool RegisterShapeClasses();
