#pragma once
// The scene of one host document: the host scene that every host-facing
// entry point fetches with GetScene. It answers BScene's identity.
#include <cstdint>

#include "cinema/HostTypes.h"
#include "scene/BScene.h"
#include "scene/BWrap.h"

namespace cinema {

class DocumentLink;

class C4dScene : public BScene {
 public:
  explicit C4dScene(Document* document);
  ~C4dScene() override;

  WrapLink CreateObject(std::uint64_t classId, const char* name, const CSys<double>& frame,
                        Wrap<double>* parent, bool select) override;
  bool DeleteWrap(const WrapLink& wrap, bool record) override;
  void UndoFullChange(Wrap<double>& wrap) override;
  std::int32_t GetEditMode() override;

  // The wrap of a host object, made on first request; empty for no object
  // and for an object that cannot be wrapped.
  BWrapLink GetWrap(HostObject* object);
  // Without a document nothing changes.
  void Refresh() override;
  WrapLink GetActiveWrap() override;
  BWrapLink GetActiveBWrap() override;
  // Non-zero: the selected objects' descendants join the list.
  Wraps* NewSelWraps(std::int32_t withChildren) override;

  // Set to the document; resolves to null once it is closed.
  DocumentLink* documentLink = nullptr;
};

// The scene of a document, made on the first request; never null.
C4dScene* GetScene(Document* document);
// Deletes every scene (the plug-in's end).
void DeleteAllScenes();

}  // namespace cinema
