#pragma once
// The host's off-screen text drawing: measures text in a font and draws it
// into a bitmap.
#include <cstdint>

#include "cinema/HostTypes.h"
#include "maxon/HString.h"

namespace cinema {

class TextCanvas {
 public:
  // A canvas of its own (nothing to draw into) or on a bitmap the caller keeps.
  virtual bool Init(std::int32_t width, std::int32_t height, std::int32_t bits) = 0;
  virtual bool InitOnBitmap(HostBitmap* bitmap) = 0;
  virtual void BeginDraw() = 0;
  virtual void EndDraw() = 0;
  // A font set from GetDefaultFont, its size in entry kFontSize.
  virtual bool SetFont(const ParamSet& font) = 0;
  virtual std::int32_t GetTextWidth(const maxon::HString& text) const = 0;
  virtual std::int32_t GetTextHeight() const = 0;
  virtual void SetColor(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a) = 0;
  virtual void DrawText(const maxon::HString& text, std::int32_t x, std::int32_t y) = 0;

 protected:
  ~TextCanvas() = default;
};

TextCanvas* AllocTextCanvas();
void FreeTextCanvas(TextCanvas*& canvas);
// The host's font of a kind (kFontDefault) into font; false when the host has none.
bool GetDefaultFont(std::int32_t kind, ParamSet* font);

}  // namespace cinema
