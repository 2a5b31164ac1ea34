#pragma once
// The key table: a host key code with the host qualifier bits (1 Shift, 2
// Control, 4 Alt) to the key command index the core tools and the scene
// commands take, -1 for none. Control is tested before Alt and Shift is
// ignored; only upper-case letter codes map (the host reports letters that
// way). Digits give 7 to 16; Escape 0, Backspace and Delete 1, Tab 5; with
// Control A, C, V, X give 6, 2, 4, 3; alone 17 to 21; with Alt the letters A
// to W their own commands from 22 on. A pure function; the scene is not
// read.
#include <cstdint>

class BScene;

std::int32_t MapKeyToCommand(const BScene* scene, std::int32_t key, std::int32_t qualifiers);
