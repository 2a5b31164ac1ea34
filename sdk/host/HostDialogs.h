#pragma once
// The host's dialogs: each takes the next scripted answer and is recorded.
#include <cstdint>

#include "cinema/DialogLayout.h"
#include "cinema/GeModalDialog.h"
#include "maxon/HString.h"

namespace headless {

void ShowMessageDialog(const maxon::HString& text);
bool AskQuestion(const maxon::HString& text);
bool SelectFilePath(maxon::HString* path, std::int32_t kind, std::int32_t fileTypes,
                    const maxon::HString& title, const maxon::HString& forcedSuffix);
bool OpenModalDialog(cinema::GeModalDialog* dialog, cinema::DialogLayout** layout, bool* result,
                     std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

}  // namespace headless
