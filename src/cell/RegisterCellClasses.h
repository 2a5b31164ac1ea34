#pragma once
// Enters every class of the cell module into the class registry. Start-up
// calls it once, before any cell is made by id; a second call changes nothing.
bool RegisterCellClasses();
