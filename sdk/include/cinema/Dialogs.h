#pragma once
// The host's standard dialogs.
#include <cstdint>

#include "maxon/HString.h"

namespace cinema {

// A message box with one text and an Ok button.
void MessageDialog(const maxon::HString& text);
// A question with the buttons Yes and No; true for Yes.
bool QuestionDialog(const maxon::HString& text);
// A file selector (kFileLoad, kFileSave, kFileFolder) for fileTypes
// (kFileTypeAny); forcedSuffix empty for none. True with the choice in path;
// false, with path unchanged, when cancelled.
bool SelectFile(maxon::HString* path, std::int32_t kind, std::int32_t fileTypes,
                const maxon::HString& title, const maxon::HString& forcedSuffix);

}  // namespace cinema
