#pragma once
// Object commands 1202 and 1204, whose work differs per flavour (one body
// each, chosen by CMake). Windows: 1202 is the vault save, 1204 the scene
// log. POSIX: 1202 does nothing; 1204 builds the model, has every element
// write its log block (which the POSIX log backend drops) and frees it.
class NObj;

void RunVaultSaveCommand(NObj& object);
void RunSceneLogCommand(NObj& object);
