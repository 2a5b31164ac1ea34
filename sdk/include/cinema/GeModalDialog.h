#pragma once
// A modal dialog of the plug-in. CreateLayout builds it with the layout
// calls; Command sees its buttons. Buttons 1 (Ok) and 2 (Cancel) close it.
#include <cstdint>

#include "cinema/HostTypes.h"
#include "maxon/HString.h"

namespace cinema {

class DialogLayout;

class GeModalDialog {
 public:
  GeModalDialog() = default;
  GeModalDialog(const GeModalDialog&) = delete;
  GeModalDialog& operator=(const GeModalDialog&) = delete;
  virtual ~GeModalDialog();

  virtual bool CreateLayout();
  virtual bool Command(std::int32_t id, const ParamSet& message);

  // Layout calls, while the dialog is open; false otherwise.
  bool SetTitle(const maxon::HString& title);
  bool GroupBegin(std::int32_t id, std::int32_t flags, std::int32_t columns, std::int32_t rows,
                  const maxon::HString& title, std::int32_t groupFlags, std::int32_t width = 0,
                  std::int32_t height = 0);
  bool GroupEnd();
  bool AddEditText(std::int32_t id, std::int32_t flags, std::int32_t width = 0,
                   std::int32_t height = 0, std::int32_t editFlags = 0);
  bool AddButton(std::int32_t id, std::int32_t flags, const maxon::HString& text);
  bool SetString(std::int32_t id, const maxon::HString& text);
  bool GetString(std::int32_t id, maxon::HString* text) const;

  // Shows the dialog at x, y (-1: the host's place) in w x h (0: fitted) and
  // returns when it closes. False when it could not be shown.
  bool Open(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  // True when the last Open closed with button 1.
  bool GetResult() const { return result_; }

 private:
  DialogLayout* layout_ = nullptr;  // set by the host while open
  bool result_ = false;
};

}  // namespace cinema
