#pragma once
// The host's side of an open modal dialog: the layout calls a dialog makes.
#include <cstdint>

#include "maxon/HString.h"

namespace cinema {

class DialogLayout {
 public:
  virtual bool SetTitle(const maxon::HString& title) = 0;
  virtual bool GroupBegin(std::int32_t id, std::int32_t flags, std::int32_t columns,
                          std::int32_t rows, const maxon::HString& title, std::int32_t groupFlags,
                          std::int32_t width, std::int32_t height) = 0;
  virtual bool GroupEnd() = 0;
  virtual bool AddEditText(std::int32_t id, std::int32_t flags, std::int32_t width,
                           std::int32_t height, std::int32_t editFlags) = 0;
  virtual bool AddButton(std::int32_t id, std::int32_t flags, const maxon::HString& text) = 0;
  // The text of a text field; false for an id that is no text field.
  virtual bool SetString(std::int32_t id, const maxon::HString& text) = 0;
  virtual bool GetString(std::int32_t id, maxon::HString* text) const = 0;

 protected:
  ~DialogLayout() = default;
};

}  // namespace cinema
