#pragma once
// Telling the host about changes, and asking it to act.
#include <cstdint>

#include "cinema/HostTypes.h"

namespace cinema {

// The document changed (flag 0); the host re-evaluates after the call.
void EventAdd(std::int32_t flags);
// Redraw the views (no view given).
void DrawViews(std::int32_t flags);
// The closing notification after a change.
void NotifyChangeEnd();
void SendCoreMessage(std::int32_t id, const ParamSet& message);
// A registered command's Execute, else a host command.
void CallCommand(std::int32_t id, std::int32_t subId);
// The snapping library's per-document state.
bool IsSnappingEnabled(Document* document);

}  // namespace cinema
