// The Windows bodies of the flavour's object commands: the vault save and
// the scene log.
#include "objects/FlavourCommands.h"

#include "objects/SceneLog.h"
#include "objects/VaultSave.h"
#include "system/SysIO.h"

void RunVaultSaveCommand(NObj& object) {
  // The dialogs need the host's binding; without one nothing is saved.
  if (SysIO* io = SysIOHolder().Get()) SaveVaultCommand(object, *io);
}

void RunSceneLogCommand(NObj& object) {
  WriteSceneLog(object);
}
