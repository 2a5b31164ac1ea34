#pragma once
// The single owner of one object that nothing links to.

template <class T>
class SObject {
 public:
  SObject() = default;
  explicit SObject(T* p) : object(p) {}
  SObject(const SObject&) = delete;
  SObject& operator=(const SObject&) = delete;

  virtual ~SObject() { delete object; }

  T* Get() const { return object; }

  // Holds p and deletes what was held before; setting the held object again
  // changes nothing (deleting it would leave the owner dangling).
  void Set(T* p) {
    if (p == object) return;
    T* old = object;
    object = p;
    delete old;
  }

  void Clear() { Set(nullptr); }

 private:
  T* object = nullptr;
};
