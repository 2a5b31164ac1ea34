#pragma once
// The modal text input of C4dSysIO::InputString: "Enter name" with one text
// field, "Ok" and "Cancel". Lives on the stack of one call; the initial text
// is borrowed and read while the layout is built.
#include <cstdint>

#include "cinema/GeModalDialog.h"
#include "maxon/HString.h"

class StringDialog : public cinema::GeModalDialog {
 public:
  static constexpr std::int32_t kTextField = 5001;

  explicit StringDialog(const char* initial) : initial(initial) {}

  bool CreateLayout() override;
  // Ok (1) takes the field's text; the host's dialog closes on 1 and 2.
  bool Command(std::int32_t id, const cinema::ParamSet& message) override;

  // Empty until the user confirmed.
  const maxon::HString& GetText() const { return text; }

 private:
  const char* initial;
  std::int32_t field = kTextField;
  maxon::HString text;
};
