/*
 * Streams the snapshot's six fields in one fixed order that Read and Write must share, and empties
 * its holders last to first.
 */
#include "model/VaultObj.h"

VaultObj::~VaultObj() {
  for (int i = kHolderCount - 1; i >= 0; --i) holders[i].Clear();
}

bool VaultObj::Read(MemReader& reader, double version) {
  if (!reader.Read(&reserved, sizeof reserved) || !reader.Read(&tolerance, sizeof tolerance) ||
      !reader.Read(&operationClass, sizeof operationClass) ||
      !reader.Read(&optionsClass, sizeof optionsClass) ||
      !reader.Read(&selectionClass, sizeof selectionClass))
    return false;
  // In an older stream the fields end here, so furtherClass keeps the value it had.
  if (version >= kFurtherSinceVersion && !reader.Read(&furtherClass, sizeof furtherClass))
    return false;
  return true;
}

bool VaultObj::Write(MemWriter& writer) const {
  // No version is consulted: 4 bytes, then five fields of 8, make 44.
  return writer.Write(&reserved, sizeof reserved) && writer.Write(&tolerance, sizeof tolerance) &&
         writer.Write(&operationClass, sizeof operationClass) &&
         writer.Write(&optionsClass, sizeof optionsClass) &&
         writer.Write(&selectionClass, sizeof selectionClass) &&
         writer.Write(&furtherClass, sizeof furtherClass);
}
