#pragma once
// The plug-in entry. c4d_main is the SDK's own code, linked into every
// plug-in; it hands start, messages and end to the three functions below,
// which the plug-in defines.
#include <cstdint>

#if defined(_WIN32)
#define CINEMA_ENTRY_EXPORT __declspec(dllexport)
#else
#define CINEMA_ENTRY_EXPORT __attribute__((visibility("default")))
#endif

bool PluginStart();
bool PluginMessage(std::int32_t id, void* data);
void PluginEnd();

// action kEntryInit: data is the host's call table, answers kInitAccepted or
// kInitRefused; kEntryStart, kEntryMessage (arg: message id), kEntryEnd.
extern "C" CINEMA_ENTRY_EXPORT std::int32_t c4d_main(std::int32_t action, std::int32_t arg,
                                                     void* data);

// The entry's type, for hosts that look it up.
using PluginEntryFunction = std::int32_t (*)(std::int32_t action, std::int32_t arg, void* data);
