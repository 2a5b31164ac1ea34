#pragma once
// A key with a value (a clipboard item with its frame, a curve index with its
// direction).

template <class K, class V>
struct KeyItem {
  K key;
  V value;
};
