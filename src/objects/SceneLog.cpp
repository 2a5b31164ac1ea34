#include "objects/SceneLog.h"

#include "base/SObject.h"
#include "element/Nurbs.h"
#include "element/NurbsLog.h"
#include "objects/NObj.h"
#include "system/LogFile.h"

void WriteSceneLog(NObj& object) {
  Path<char>& path = SharedLogPath();
  GetLogPath(path, "scene");
  // The version line only on a file started afresh; the dump appends to
  // whatever is there.
  if (EmptyLogFile(path.GetText()))
    AppendLogStamp(path.GetText(), "Valdomere version: %s", kSceneLogVersion);
  SObject<Nurbs> model(object.BuildNurbs());
  if (model.Get() != nullptr) DumpNurbsLog(*model.Get(), "scene");
  GetLogPath(path, "scene");
  OpenLogDocument(path.GetText());
}
