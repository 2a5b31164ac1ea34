// The plug-in side of modal dialogs: layout calls go to the host's side of
// the open dialog.
#include "cinema/GeModalDialog.h"

#include "cinema/DialogLayout.h"
#include "cinema/HostCallTable.h"

namespace cinema {

GeModalDialog::~GeModalDialog() = default;

bool GeModalDialog::CreateLayout() {
  return true;
}

bool GeModalDialog::Command(std::int32_t, const ParamSet&) {
  return true;
}

// As with the other layout calls below, the answer is false while layout_ is null, so nothing
// reaches the host without an open layout; otherwise the host's own answer is passed on.
bool GeModalDialog::SetTitle(const maxon::HString& title) {
  return layout_ && layout_->SetTitle(title);
}

bool GeModalDialog::GroupBegin(std::int32_t id, std::int32_t flags, std::int32_t columns,
                               std::int32_t rows, const maxon::HString& title,
                               std::int32_t groupFlags, std::int32_t width, std::int32_t height) {
  return layout_ && layout_->GroupBegin(id, flags, columns, rows, title, groupFlags, width, height);
}

bool GeModalDialog::GroupEnd() {
  return layout_ && layout_->GroupEnd();
}

bool GeModalDialog::AddEditText(std::int32_t id, std::int32_t flags, std::int32_t width,
                                std::int32_t height, std::int32_t editFlags) {
  return layout_ && layout_->AddEditText(id, flags, width, height, editFlags);
}

bool GeModalDialog::AddButton(std::int32_t id, std::int32_t flags, const maxon::HString& text) {
  return layout_ && layout_->AddButton(id, flags, text);
}

bool GeModalDialog::SetString(std::int32_t id, const maxon::HString& text) {
  return layout_ && layout_->SetString(id, text);
}

bool GeModalDialog::GetString(std::int32_t id, maxon::HString* text) const {
  // A null text gives false before the host's side is asked.
  return layout_ && text && layout_->GetString(id, text);
}

// The host gets the addresses of layout_ and result_, so this object must outlive the host's use
// of them. A non-null layout_ doubles as the mark of an open dialog.
bool GeModalDialog::Open(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  const HostCallTable* t = detail::HostCalls();
  // Reset before the checks, so a refused call also leaves result_ false and no earlier answer
  // survives.
  result_ = false;
  // A dialog that is open already cannot be opened again.
  if (!t || layout_) return false;
  return t->openDialog(this, &layout_, &result_, x, y, w, h);
}

}  // namespace cinema
