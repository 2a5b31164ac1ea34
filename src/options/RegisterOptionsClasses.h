#pragma once
// Enters the option classes (enumerations and option blocks of the
// operations) into the class registry. Start-up calls it once, after the
// cell and model classes; a second call changes nothing.
bool RegisterOptionsClasses();
