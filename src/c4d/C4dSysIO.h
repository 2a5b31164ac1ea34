#pragma once
// Host strings made from our 8-bit texts.
#include "maxon/HString.h"

namespace cinema {

struct C4dSysIO {
  // head followed by tail (UTF-8, the host's default decoding; null adds
  // nothing). Empty when the host string cannot be had.
  static maxon::HString MakeHostString(const maxon::HString& head, const char* tail);
};

}  // namespace cinema
