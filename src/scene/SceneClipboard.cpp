// The scene's entry point to its clipboard.
#include <memory>

#include "model/NurbsCache.h"
#include "scene/BScene.h"
#include "scene/Wraps.h"

namespace {
constexpr const char* kUndoLabel = "Scene::WriteClipboard()";
}  // namespace

std::int32_t BScene::WriteClipboard(std::int32_t operation) {
  const std::int32_t mode = GetEditMode();
  if (mode < 1 || mode > 3) return 0;
  const std::int32_t level = mode - 1;
  if (!InCommand()) UndoBegin(kUndoLabel, nullptr);
  bool changed = false;
  bool result = false;
  if (operation == Clipboard::kPaste) {
    WrapLink target = GetActiveBWrap();
    if (Wrap<double>* w = target.Get()) result = clipboard.PasteInto(changed, *w);
  } else if (operation >= Clipboard::kDelete && operation <= Clipboard::kCut) {
    std::unique_ptr<Wraps> list(NewSelWraps(0));
    if (list != nullptr) {
      // Whether any selected plain NURBS object has a selection of the
      // mode, with or without a focus copy: only such objects are written.
      list->flag = 0;
      for (std::int32_t i = 0; i < list->Count(); ++i) {
        Wrap<double>* w = list->Get(i);
        if (w == nullptr || !w->IsAlive() || w->kind != Wrap<double>::kPlainNurbs) continue;
        const NurbsCache* cache = w->GetNurbsCache();
        if (cache != nullptr && Clipboard::SelectionCount(*cache, level) > 0) list->flag = 1;
      }
      if (list->Count() > 0) result = clipboard.WriteSelection(changed, *list, level, operation);
    }
  }
  UndoEnd(kUndoLabel, nullptr);
  if (changed) {
    if (Choice* choice = GetActiveChoice()) ResetCommandBar(choice);
  }
  return result ? 1 : 0;
}
