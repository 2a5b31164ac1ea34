#include "c4d/C4dScene.h"

#include "base/Container.h"
#include "cinema/DocumentLink.h"

namespace cinema {

namespace {

Container<C4dScene>& Scenes() {
  static Container<C4dScene> scenes;
  return scenes;
}

}  // namespace

C4dScene::C4dScene(Document* document) : documentLink(AllocDocumentLink()) {
  if (documentLink != nullptr) documentLink->Set(document);
}

C4dScene::~C4dScene() {
  // The wraps free their host links while the host is still there.
  wraps.Clear();
  FreeDocumentLink(documentLink);
}

WrapLink C4dScene::CreateObject(std::uint64_t, const char*, const CSys<double>&, Wrap<double>*,
                                bool) {
  return WrapLink();
}

bool C4dScene::DeleteWrap(const WrapLink&, bool) {
  return false;
}

void C4dScene::UndoFullChange(Wrap<double>&) {}

std::int32_t C4dScene::GetEditMode() {
  return documentLink != nullptr && documentLink->Get() != nullptr ? 0 : -1;
}

C4dScene* GetScene(Document* document) {
  Container<C4dScene>& scenes = Scenes();
  for (C4dScene* s : scenes)
    if (s != nullptr && s->documentLink != nullptr && s->documentLink->Get() == document)
      return s;
  auto* made = new C4dScene(document);
  scenes.Add(made, 1);
  return made;
}

void DeleteAllScenes() {
  Scenes().Clear();
}

}  // namespace cinema
