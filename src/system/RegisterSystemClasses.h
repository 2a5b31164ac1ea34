#pragma once
// Enters the classes of the system module (gate keys, gates and the cell that
// owns a gate) into the class registry. Start-up calls it once, after the
// cell classes; a second call changes nothing.
bool RegisterSystemClasses();
