#pragma once
// The scene log (object command 1204 in the Windows flavour): scene.log in
// the process's current folder, started afresh with a time-stamped version
// line, then the dump of the model the object builds, then opened with the
// system's default application. Portable code: the lines go through the log
// backend, which writes nothing in the POSIX flavours.
class NObj;

// The version the version line names.
inline constexpr const char* kSceneLogVersion = "2027.00";

// Writes and opens the log. The plain object builds no model: its log holds
// the version line only, and is still opened. Nothing is reported; a line
// that cannot be written is lost (each after four attempts, 150 ms).
void WriteSceneLog(NObj& object);
