#pragma once
// A plain NURBS object at the top of a document, holding a model and,
// when given, its parameter tags, written into its container as the host
// stores it. For the host-layer tests and benchmarks; needs a running
// stand-in with the product started.
#include "c4d/EditNurbsData.h"
#include "c4d/NurbsData.h"
#include "cinema/Document.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "model/NurbsCache.h"

// Takes model and param; null, with both freed, when the host gives no
// object or refuses the insert.
inline cinema::HostObject* AddPlainNurbs(cinema::Document* doc, Nurbs* model,
                                         CacheParam* param = nullptr) {
  cinema::HostObject* object = cinema::AllocObject(cinema::kPlainNurbsType);
  auto* data =
      object != nullptr ? dynamic_cast<cinema::EditNurbsData*>(object->GetNodeData()) : nullptr;
  if (data == nullptr || !doc->InsertObject(object, nullptr, nullptr, false)) {
    cinema::FreeObject(object);
    delete model;
    delete param;
    return nullptr;
  }
  NurbsCache& c = data->core.cache;
  c.SetModel(model, c.changeCounter + 1, nullptr, nullptr, nullptr, 0, nullptr);
  if (param != nullptr) {
    c.params.Append(param);
    ++c.paramCounter;
  }
  data->WriteCache(object);
  return object;
}
