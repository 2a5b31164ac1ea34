/*
 * Lays out the text field above a row of two buttons and copies the field's text out when Ok is
 * pressed. The host calls CreateLayout before any Command, and both address the field by the same
 * id.
 */
#include "c4d/StringDialog.h"

#include "c4d/C4dSysIO.h"

namespace {

constexpr std::int32_t kOuterGroup = 5000;
constexpr std::int32_t kButtonGroup = 5002;
constexpr std::int32_t kOkButton = 1;
constexpr std::int32_t kCancelButton = 2;
// The host's layout flags, as the dialog has always passed them.
constexpr std::int32_t kGroupFlags = 63;
constexpr std::int32_t kItemFlags = 56;
constexpr std::int32_t kOuterWidth = 500;

}  // namespace

bool StringDialog::CreateLayout() {
  SetTitle("Enter name");
  GroupBegin(kOuterGroup, kGroupFlags, 1, 0, maxon::HString(), 0, kOuterWidth, 0);
  AddEditText(field, kItemFlags, 0, 0, 0);
  SetString(field, C4dSysIO::MakeHostString(maxon::HString(), initial));
  GroupBegin(kButtonGroup, kGroupFlags, 2, 1, maxon::HString(), 0);
  AddButton(kOkButton, kItemFlags, "Ok");
  AddButton(kCancelButton, kItemFlags, "Cancel");
  GroupEnd();
  GroupEnd();
  return true;
}

bool StringDialog::Command(std::int32_t id, const cinema::ParamSet&) {
  // Cancel and other ids leave text untouched, so it stays empty after a cancel.
  if (id == kOkButton) GetString(field, &text);
  return true;
}
