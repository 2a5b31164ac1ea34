// The POSIX bodies of the flavour's object commands: no vault, no scene
// log.
#include "objects/FlavourCommands.h"

#include <cstdint>

#include "base/SObject.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "objects/NObj.h"

void RunVaultSaveCommand(NObj&) {}

void RunSceneLogCommand(NObj& object) {
  SObject<Nurbs> model(object.BuildNurbs());
  if (model.Get() == nullptr) return;
  const Container<Element>& elements = model.Get()->elements;
  for (std::int32_t j = 0; j < elements.GetCount(); ++j)
    if (const Element* e = elements[j]) e->WriteLog("scene", j);
}
