#pragma once
// The vault save (object command 1202 in the Windows flavour): one run of a
// parametric object's builder stored as chunk files in
// <vault path>/<builder class name>/<case name>, the separator being the
// flavour's ("\" on Windows, "/" in the POSIX flavours). The vault path is
// the "Path" member of the store's vault options; the case name is typed
// by the user. Portable code; the Windows routing is its only product
// caller.
//
// Paths are UTF-8 throughout; the system module converts them where they
// reach the system.
#include "base/DynamicString.h"

class NObj;
class SysIO;
class VaultObj;

// The files of one save, in the order they are written: the snapshot
// itself, then its first five holders, each when present.
inline constexpr const char* kVaultFiles[] = {"vault_obj.cell", "opt.hcell",      "sel.cell",
                                             "sel_out.cell",   "scene_in.nurbs", "scene_out.nurbs"};

// Appends the name to path with the flavour's separator at the seam; none
// when path is empty or already ends in a separator of the flavour.
void AppendVaultName(DynamicString<char>& path, const char* name);

// Whether the typed text may name the case folder: a single, ordinary
// folder name. Refused, letter case ignored: the empty text, "." and "..";
// a text holding any of \ / : * ? " < > | or a control character; one
// ending in a dot or a blank; the device names CON, PRN, AUX, NUL, COM1 to
// COM9 and LPT1 to LPT9, alone or with an extension. Anything else could
// put files outside the vault folder or send them to a device.
bool IsVaultCaseName(const char* name);

// The command: asks for the vault folder while the path is empty (storing
// the answer, the empty text when cancelled), builds the object's builder,
// takes its snapshot, asks for the case name (starting with "Case") and
// writes the files with WriteVault. Stops, writing nothing, when the path
// is still empty, there is no builder or snapshot, or the case name is
// refused. No message for any failure.
void SaveVaultCommand(NObj& object, SysIO& io);

// Writes the snapshot's files into folder. An existing folder asks first
// ("Vault path already exit. Override?", the folder as the text); no writes
// nothing and answers false. Every file is tried; false when any failed.
// Files of other names in the folder stay.
bool WriteVault(const VaultObj& snapshot, const char* folder, SysIO& io);
