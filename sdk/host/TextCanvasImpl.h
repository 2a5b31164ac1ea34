#pragma once
// A deterministic text canvas: each character is a cell of ceil(0.6 x size)
// by size pixels, drawn with a fixed pattern of its code.
#include <cstdint>

#include "cinema/TextCanvas.h"

namespace headless {

class BitmapImpl;

class TextCanvasImpl final : public cinema::TextCanvas {
 public:
  bool Init(std::int32_t width, std::int32_t height, std::int32_t bits) override;
  bool InitOnBitmap(cinema::HostBitmap* bitmap) override;
  void BeginDraw() override {}
  void EndDraw() override {}
  bool SetFont(const cinema::ParamSet& font) override;
  std::int32_t GetTextWidth(const maxon::HString& text) const override;
  std::int32_t GetTextHeight() const override { return size_; }
  void SetColor(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a) override;
  void DrawText(const maxon::HString& text, std::int32_t x, std::int32_t y) override;

  static constexpr std::int32_t kDefaultSize = 11;
  static constexpr std::int32_t kMaxSize = 1024;
  // Width of one character cell.
  static std::int32_t CellWidth(std::int32_t size) { return (6 * size + 9) / 10; }

 private:
  BitmapImpl* target_ = nullptr;
  std::int32_t size_ = kDefaultSize;
  std::uint8_t colour_[4] = {255, 255, 255, 255};
};

}  // namespace headless
