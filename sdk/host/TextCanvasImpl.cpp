/*
 * Stands in for text drawing with a pattern that needs no font, so the same text gives the same
 * pixels everywhere. Set a target with InitOnBitmap before DrawText, which otherwise does nothing;
 * the size and colour stay in force until they are changed.
 */
#include "TextCanvasImpl.h"

#include <algorithm>
#include <limits>

#include "BitmapImpl.h"
#include "cinema/HostIds.h"
#include "cinema/ParamSet.h"

namespace headless {

// Only checks the arguments and forgets the target; no bitmap is made.
bool TextCanvasImpl::Init(std::int32_t width, std::int32_t height, std::int32_t bits) {
  target_ = nullptr;
  return width >= 0 && height >= 0 && (bits == 24 || bits == 32);
}

bool TextCanvasImpl::InitOnBitmap(cinema::HostBitmap* bitmap) {
  // Every host bitmap is a BitmapImpl.
  target_ = static_cast<BitmapImpl*>(bitmap);
  return target_ != nullptr;
}

// A refused size leaves the earlier one in use.
bool TextCanvasImpl::SetFont(const cinema::ParamSet& font) {
  const std::int32_t size = font.GetInt32(cinema::kFontSize, 0);
  if (size < 1 || size > kMaxSize) return false;
  size_ = size;
  return true;
}

std::int32_t TextCanvasImpl::GetTextWidth(const maxon::HString& text) const {
  // At size 11 a cell is (66 + 9) / 10 = 7 pixels wide, so five characters measure 35.
  const std::int64_t width = text.GetLength() * CellWidth(size_);
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(width, std::numeric_limits<std::int32_t>::max()));
}

void TextCanvasImpl::SetColor(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a) {
  const std::int32_t v[4] = {r, g, b, a};
  for (int i = 0; i < 4; ++i) colour_[i] = static_cast<std::uint8_t>(std::clamp(v[i], 0, 255));
}

void TextCanvasImpl::DrawText(const maxon::HString& text, std::int32_t x, std::int32_t y) {
  if (!target_) return;
  const std::int32_t cell = CellWidth(size_);
  const std::int64_t count = text.GetLength();
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t left = x + i * cell;
    // Later cells lie further right still, so nothing more can show.
    if (left >= target_->GetWidth()) break;
    const std::int32_t code = text.GetUnits()[i];
    // Inside a one-pixel margin, a diagonal pattern that depends on the code.
    for (std::int32_t v = 1; v + 1 < size_; ++v) {
      for (std::int32_t u = 1; u + 1 < cell; ++u) {
        // Code 65 leaves 2 when divided by 3, so it fills pixels where u + v leaves 1, such as (1,
        // 3) and (2, 2).
        if ((u + v + code) % 3 != 0) continue;
        const auto px = static_cast<std::int32_t>(left + u);
        // Alpha is written only where the colour was accepted.
        if (target_->SetPixel(px, y + v, colour_[0], colour_[1], colour_[2])) {
          target_->SetAlpha(px, y + v, colour_[3]);
        }
      }
    }
  }
}

}  // namespace headless
