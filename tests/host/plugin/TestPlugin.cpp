// A small plug-in that proves the host's behaviours: one message plug-in, two
// scene hooks, one object, one command and two tools.
#include <charconv>
#include <string>

#include "TestIds.h"
#include "c4d/HostCompat.h"
#include "cinema/AutoBitmap.h"
#include "cinema/CommandData.h"
#include "cinema/Description.h"
#include "cinema/Dialogs.h"
#include "cinema/Document.h"
#include "cinema/GeModalDialog.h"
#include "cinema/HostEvents.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/HostSelection.h"
#include "cinema/HostTag.h"
#include "cinema/KeyboardState.h"
#include "cinema/MessageData.h"
#include "cinema/MessageRecords.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/PluginEntry.h"
#include "cinema/PluginEnvironment.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/RegisteredPlugin.h"
#include "cinema/Registration.h"
#include "cinema/SceneHookData.h"
#include "cinema/TextCanvas.h"
#include "cinema/ToolData.h"
#include "cinema/UnitScaleRecord.h"
#include "cinema/View.h"
#include "maxon/Console.h"
#include "maxon/NumberFormat.h"

namespace testplugin {

// The test plug-in reports what the host called through the host console.
void Say(const std::string& text) {
  maxon::ConsoleOutput(maxon::HString(text.c_str()), 0, "TestPlugin.cpp", 0);
}

namespace {

// Locale-independent, shortest form.
std::string Num(double v) {
  // to_chars adds no terminator, so the string is cut at r.ptr. The shortest form of any double
  // fits easily in 64 characters, so the error code is not looked at. For example, 0.5 gives "0.5"
  // and 50.0 gives "50".
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

// Converts for the console and gives a marker text where the real one cannot be shown. A negative
// count means the conversion failed. A count of 256 or more means the text and its terminator do
// not fit the buffer, so "<long>" is returned instead of a cut-off string.
std::string Utf8(const maxon::HString& text) {
  char buffer[256];
  const std::int64_t n = text.ToUtf8(buffer, sizeof buffer);
  if (n < 0) return "<unconvertible>";
  return n < static_cast<std::int64_t>(sizeof buffer) ? std::string(buffer) : "<long>";
}

// The text input dialog: title, a text field with the initial text, Ok and Cancel.
class TextInputDialog final : public cinema::GeModalDialog {
 public:
  // Keeps the pointer and does not copy the text, which must therefore live until CreateLayout has
  // run. The caller below passes a literal.
  explicit TextInputDialog(const char* initial) : initial_(initial) {}
  bool CreateLayout() override {
    SetTitle("Enter name");
    // Group 5000 encloses the text field and group 5002, which holds the two buttons. The two
    // GroupEnd calls close the inner group first, so each GroupBegin needs its own.
    GroupBegin(5000, 63, 1, 0, "", 0, 500, 0);
    AddEditText(5001, 56, 0, 0, 0);
    SetString(5001, initial_);
    GroupBegin(5002, 63, 2, 1, "", 0);
    AddButton(1, 56, "Ok");
    AddButton(2, 56, "Cancel");
    GroupEnd();
    GroupEnd();
    return true;
  }
  bool Command(std::int32_t id, const cinema::ParamSet&) override {
    // The field is read while the dialog still handles the Ok button, and the text is kept in
    // result for use after Open has returned. Cancel (id 2) leaves result as it was constructed.
    if (id == 1) GetString(5001, &result);
    return true;
  }
  maxon::HString result;

 private:
  // Borrowed, never freed here.
  const char* initial_;
};

// A bitmap of text as the plug-in's viewport draws labels; null without a font.
cinema::HostBitmap* TextBitmap(const maxon::HString& text, std::int32_t size) {
  // The canvas is used twice: first set up on its own to measure the text, then bound to a bitmap
  // of just that size to draw it. The caller owns the returned bitmap and must free it with
  // FreeBitmap; the canvas is released on each way out.
  cinema::TextCanvas* canvas = cinema::AllocTextCanvas();
  cinema::ParamSet font;
  if (!canvas || !canvas->Init(0, 0, 24) || !cinema::GetDefaultFont(cinema::kFontDefault, &font)) {
    cinema::FreeTextCanvas(canvas);
    return nullptr;
  }
  font.SetInt32(cinema::kFontSize, size);
  canvas->SetFont(font);
  // Width and height depend on the font, so SetFont has to come before these two calls. They
  // become the bitmap's size.
  const std::int32_t w = canvas->GetTextWidth(text);
  const std::int32_t h = canvas->GetTextHeight();
  cinema::HostBitmap* bitmap = cinema::AllocBitmap(w, h, 32, 1);
  // When the canvas cannot be bound, the bitmap is still returned, without text. When the
  // allocation failed, null is returned, and callers must test for it.
  if (bitmap && canvas->InitOnBitmap(bitmap)) {
    canvas->BeginDraw();
    canvas->SetColor(255, 255, 255, 255);
    // The font is set again because the canvas has been initialised a second time, now on the
    // bitmap.
    canvas->SetFont(font);
    canvas->DrawText(text, 0, 0);
    canvas->EndDraw();
  }
  cinema::FreeTextCanvas(canvas);
  return bitmap;
}

// Texture coordinates for the four corners of a quad, in the same order in which Draw lists its
// corners: along the first edge, then back along the opposite one. A quad with another corner
// order would show its texture mirrored or twisted.
const maxon::HVec3 kUv[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// The screen segment of a world segment, clipped; nothing when it falls outside.
void Line3D(cinema::View* view, const maxon::HVec3& a, const maxon::HVec3& b) {
  // The projected points are local copies because ClipLine2D takes them by pointer and may move
  // them to the frame's edge. The line is drawn with the clipped ends.
  maxon::HVec3 s = view->WorldToScreen(a);
  maxon::HVec3 t = view->WorldToScreen(b);
  if (view->ClipLine2D(&s, &t)) view->DrawLine2D(s, t);
}

// Logs each core message id it is called with, so that a test can read from the console which ones
// arrived.
class TestMessage final : public cinema::MessageData {
 public:
  bool CoreMessage(std::int32_t id, const cinema::ParamSet&) override {
    Say("core message " + std::to_string(id));
    return true;
  }
};

// One class serves both scene hooks. The name marks their console lines, and the key also tells
// them apart in Draw and Message, where only the hook with kKeyHookHigh takes the "high" branch.
class TestHook final : public cinema::SceneHookData {
 public:
  TestHook(const char* name, std::int32_t key) : name_(name), key_(key) {}
  bool Init(cinema::HostNode*) override {
    Say(std::string(name_) + " init");
    return true;
  }
  void Free(cinema::HostNode*) override { Say(std::string(name_) + " free"); }
  bool KeyboardInput(cinema::HostNode*, cinema::Document*, cinema::View*, cinema::ViewWindow*,
                     const cinema::ParamSet& input) override {
    // The key is logged before it is compared, so the console also shows keys this hook does not
    // take. That makes visible which hooks were asked, and in what order. The result is true only
    // for the hook's own key: with H, the high hook returns true and the low one false.
    const std::int32_t code = input.GetInt32(cinema::kInputChannel);
    Say(std::string(name_) + " key " + std::to_string(code) + " qualifier " +
        std::to_string(input.GetInt32(cinema::kInputQualifier)));
    return code == key_;
  }
  bool Draw(cinema::HostNode*, cinema::Document*, cinema::View* view, cinema::DrawHelp*,
            cinema::HostThread*, std::int32_t passFlags) override {
    // Other passes return true without drawing, so the marker appears only in the overlay pass.
    if (passFlags != cinema::kHookDrawOverlay) return true;
    view->Prepare();
    view->SetPen({0.0, 1.0, 0.0}, 0);
    // The hooks use different places and marker shapes, (10, 10) with shape 3 for the high one and
    // (20, 10) with shape 0 for the low one, so both can be recognised in the same picture.
    view->DrawMarker2D({key_ == kKeyHookHigh ? 10.0 : 20.0, 10.0, 0.0},
                       key_ == kKeyHookHigh ? 3 : 0);
    view->SendMessage(cinema::kMsgUpdate, nullptr);
    return true;
  }
  bool Message(cinema::HostNode*, std::int32_t type, void* data) override {
    // For this message type, data must point to a 32-bit sub-id. Other types, and a null pointer,
    // are answered with true and leave no console line.
    if (type != cinema::kMsgPluginSubId || !data) return true;
    const std::int32_t sub = *static_cast<std::int32_t*>(data);
    Say(std::string(name_) + " message " + std::to_string(type) + " sub " + std::to_string(sub));
    cinema::Document* doc = cinema::GetActiveDocument();
    if (key_ != kKeyHookHigh || !doc) return true;
    // The high hook passes the sub-id on to the active tool plug-in.
    cinema::ParamValue tool;
    // The active tool's id is read from the document and looked up among the tool plug-ins;
    // without a match nothing is sent. Sub-id 4000 (kToolSwitchMessage) with tool A active is
    // meant to reach the switch branch in TestTool::Message. Only the high hook forwards, so the
    // tool does not get the message twice.
    doc->GetParameter(cinema::ElemId(cinema::kDocActiveTool), tool);
    if (cinema::RegisteredPlugin* p =
            cinema::FindPlugin(tool.GetInt32(), cinema::kPluginTypeTool)) {
      cinema::SendPluginMessage(p, sub, nullptr);
    }
    return true;
  }

 private:
  const char* name_;
  std::int32_t key_;
};

// Registration takes a plain function without arguments, so each hook needs its own allocator to
// fix the name and key. The memory comes from the host's allocator, and the object is constructed
// in place only if that succeeded.
cinema::NodeData* AllocHookLow() {
  void* memory = maxon::HostAllocClear(sizeof(TestHook));
  return memory ? new (memory) TestHook("hook low", kKeyHookLow) : nullptr;
}

cinema::NodeData* AllocHookHigh() {
  void* memory = maxon::HostAllocClear(sizeof(TestHook));
  return memory ? new (memory) TestHook("hook high", kKeyHookHigh) : nullptr;
}

// A cube of half size h as a new host polygon object, its top face in a
// selection tag; null when the host refuses.
cinema::HostObject* MakeCube(double h) {
  // A cube has 8 points and 6 four-sided faces. The loops below write exactly these counts, so the
  // numbers must change together. The caller receives ownership of the object.
  cinema::PolygonHostObject* cube = cinema::AllocPolygonObject(8, 6);
  if (!cube) return nullptr;
  maxon::HVec3* p = cube->GetPointsW();
  cinema::HostPolygon* f = cube->GetPolygonsW();
  // The host may refuse write access: no cube then.
  if (!p || !f) {
    cinema::HostObject* refused = cube;
    cinema::FreeObject(refused);
    return nullptr;
  }
  // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Point 5 (binary
  // 101) is (h, -h, h), and point 2 (binary 010) is (-h, h, -h).
  for (int i = 0; i < 8; ++i) p[i] = {(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h};
  const cinema::HostPolygon faces[6] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2},
                                        {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}};
  for (int i = 0; i < 6; ++i) f[i] = faces[i];
  if (cinema::HostTag* tag = cube->MakeTag(cinema::kTagPolygonSelection)) {
    tag->SetName(maxon::HString("Top Selection"));
    // Index 5 is the last face, {2, 6, 7, 3}. All four of its points have bit 1 set, so they lie
    // at y = +h, the top. Reordering the face list would need a new index here.
    tag->GetSelection()->Select(5);
  }
  cube->SetName(maxon::HString("Generated Cube"));
  cube->SetPhong(true, true, 0.5);
  // Sent last, after the points and polygons are written, so that the host learns of the changed
  // geometry.
  cube->SendMessage(cinema::kMsgUpdate, nullptr);
  return cube;
}

// Builds description elements as the plug-in's controls adapter does: each
// from the defaults of its data type; a single-element request gets no
// groups or separators and only the element it names.
class DescriptionBuilder {
 public:
  // The description is borrowed and may be null; Begin tests for that, so every element method
  // then does nothing.
  explicit DescriptionBuilder(cinema::Description* description) : d_(description) {}

  void Group(std::int32_t id, std::int32_t parent, const char* name, std::int32_t columns) {
    cinema::ParamSet s;
    // The pattern of all element methods: Begin decides whether the element is wanted and fills
    // the settings with defaults, the method then overrides some of them, and Add hands them over.
    // Begin must come first, since the defaults are loaded into the same container.
    if (!Begin(id, cinema::kDescGroup, s)) return;
    Name(s, name);
    s.SetInt32(cinema::kDescColumns, columns);
    s.Set(cinema::kDescDefaultOpen, cinema::ParamValue::Bool(true));
    s.Set(cinema::kDescScaleH, cinema::ParamValue::Bool(true));
    s.SetInt32(cinema::kDescAnimate, 0);
    Add(s, id, cinema::kDescGroup, parent);
  }
  void Separator(std::int32_t id, std::int32_t parent) {
    cinema::ParamSet s;
    if (!Begin(id, cinema::kDescSeparator, s)) return;
    s.SetInt32(cinema::kDescCustomGui, cinema::kGuiSeparator);
    s.Set(cinema::kDescSeparatorLine, cinema::ParamValue::Bool(true));
    s.SetInt32(cinema::kDescAnimate, 0);
    Add(s, id, cinema::kDescSeparator, parent);
  }
  void Button(std::int32_t id, std::int32_t parent, const char* name) {
    cinema::ParamSet s;
    if (!Begin(id, cinema::kDescButton, s)) return;
    s.SetInt32(cinema::kDescCustomGui, cinema::kGuiButton);
    Name(s, name);
    s.SetInt32(cinema::kDescScaleH, 1);
    s.SetInt32(cinema::kDescAnimate, 0);
    Add(s, id, cinema::kDescButton, parent);
  }
  void Bool(std::int32_t id, std::int32_t parent, const char* name, bool animatable) {
    cinema::ParamSet s;
    if (!Begin(id, cinema::kDescCheckBox, s)) return;
    Name(s, name);
    s.SetInt32(cinema::kDescScaleH, 1);
    s.SetInt32(cinema::kDescAnimate, animatable ? 1 : 0);
    Add(s, id, cinema::kDescCheckBox, parent);
  }
  // The step argument is not used: integer fields step by 1.
  void Long(std::int32_t id, std::int32_t parent, const char* name, std::int32_t min,
            std::int32_t max, std::int32_t, bool slider) {
    cinema::ParamSet s;
    if (!Begin(id, cinema::kDescLong, s)) return;
    s.SetInt32(cinema::kDescUnit, cinema::kUnitCodeLong);
    Name(s, name);
    s.SetInt32(cinema::kDescScaleH, 1);
    s.SetInt32(cinema::kDescMin, min);
    s.SetInt32(cinema::kDescMax, max);
    s.SetInt32(cinema::kDescStep, 1);
    // The slider covers the same range as the number field. Without the slider flag, the custom
    // interface stays whatever the defaults gave.
    if (slider) {
      s.SetInt32(cinema::kDescCustomGui, cinema::kGuiSlider);
      s.SetInt32(cinema::kDescSliderMin, min);
      s.SetInt32(cinema::kDescSliderMax, max);
    }
    s.SetInt32(cinema::kDescAnimate, 0);
    Add(s, id, cinema::kDescLong, parent);
  }
  void Cycle(std::int32_t id, std::int32_t parent, const char* name, const char* const* items,
             std::int32_t count, bool animatable, std::int32_t gui) {
    cinema::ParamSet s;
    if (!Begin(id, cinema::kDescLong, s)) return;
    s.SetInt32(cinema::kDescCustomGui, gui);
    Name(s, name);
    s.SetInt32(cinema::kDescScaleH, 1);
    s.SetInt32(cinema::kDescAnimate, animatable ? 1 : 0);
    cinema::ParamSet list;
    // Entries are stored under their index, starting at 0. For kModeItems that gives 0 for "First"
    // and 1 for "Second". The count must not exceed the length of the array.
    for (std::int32_t i = 0; i < count; ++i) {
      list.Set(i, cinema::ParamValue::Text(maxon::HString(items[i])));
    }
    s.Set(cinema::kDescCycle, cinema::ParamValue::Container(list));
    Add(s, id, cinema::kDescLong, parent);
  }
  // Flag bit 0: slider; bit 1: animatable.
  void Real(std::int32_t id, std::int32_t parent, const char* name, std::int32_t unit,
            std::int32_t flags, double min, double max) {
    cinema::ParamSet s;
    if (!Begin(id, cinema::kDescReal, s)) return;
    s.SetInt32(cinema::kDescUnit, unit);
    Name(s, name);
    s.SetInt32(cinema::kDescScaleH, 1);
    s.SetReal(cinema::kDescMin, min);
    s.SetReal(cinema::kDescMax, max);
    // The step follows the unit. Degree fields hold radians, so their step is pi / 180, one
    // degree; percent fields hold fractions, so 0.01 is one percent. Units not named here, such as
    // metres, step by 1.
    const double step = unit == cinema::kUnitCodeDegree    ? 0.017453292519943295
                        : unit == cinema::kUnitCodePercent ? 0.01
                        : unit == cinema::kUnitCodeReal    ? 0.001
                                                           : 1.0;
    s.SetReal(cinema::kDescStep, step);
    if (flags & 1) {
      s.SetInt32(cinema::kDescCustomGui, cinema::kGuiSlider);
      s.SetReal(cinema::kDescSliderMin, min);
      s.SetReal(cinema::kDescSliderMax, max);
    }
    // Moves bit 1 down to 0 or 1. Flags 3 (the "Angle" field) give a slider and (3 >> 1) & 1 = 1,
    // animatable; flags 1 (the tool's "Strength") give a slider and 0.
    s.SetInt32(cinema::kDescAnimate, (flags >> 1) & 1);
    Add(s, id, cinema::kDescReal, parent);
  }
  void Text(std::int32_t id, std::int32_t parent, const char* name) {
    cinema::ParamSet s;
    if (!Begin(id, cinema::kDescStaticText, s)) return;
    Name(s, name);
    s.SetInt32(cinema::kDescScaleH, 1);
    s.SetInt32(cinema::kDescAnimate, 0);
    Add(s, id, cinema::kDescStaticText, parent);
  }

 private:
  bool Begin(std::int32_t id, std::int32_t dataType, cinema::ParamSet& settings) {
    if (!d_) return false;
    // A non-null result means the host asks for one element only. The filter sits here so that the
    // callers can list all their elements without regard to the kind of request.
    if (const cinema::ElemId* single = d_->GetSingleElement()) {
      if (dataType == cinema::kDescGroup || dataType == cinema::kDescSeparator) return false;
      if (!cinema::ElemId(cinema::ElemLevel{id, dataType, 0}).IsPartOf(*single)) return false;
    }
    // If the host has no defaults for the type, this returns false and the element is left out.
    return d_->GetDefaults(dataType, settings);
  }
  static void Name(cinema::ParamSet& s, const char* name) {
    s.Set(cinema::kDescName, cinema::ParamValue::Text(maxon::HString(name)));
  }
  void Add(const cinema::ParamSet& s, std::int32_t id, std::int32_t dataType, std::int32_t parent) {
    // A refusal is only logged, and the elements after it are still added. The parent is named by
    // its id alone, with data type 0; parent id 0 puts the element at the top level.
    if (!d_->AddElement(s, cinema::ElemId(cinema::ElemLevel{id, dataType, 0}),
                        cinema::ElemId(cinema::ElemLevel{parent, 0, 0}))) {
      Say("description refused " + std::to_string(id));
    }
  }

  cinema::Description* d_;
};

const char* const kModeItems[] = {"First", "Second"};
const char* const kAxisItems[] = {"X", "Y", "Z"};

// The generator object of the test. Its "Own" parameter is held in own_ and answered by this
// class, while the cube size is read through the host's GetParameter. The host's calls leave
// console lines or drawn marks that a test can check.
class TestObject final : public cinema::ObjectData {
 public:
  bool Init(cinema::HostNode* node) override {
    // A known start value, so a test can tell an untouched parameter (42) from one that was set or
    // copied.
    own_ = 42;
    cinema::ObjectColorProperties color;
    color.mode = cinema::kColorModeObject;
    static_cast<cinema::HostObject*>(node)->SetColorProperties(color);
    return true;
  }
  cinema::HostObject* GetVirtualObjects(cinema::HostObject* object,
                                        cinema::HierarchyHelp*) override {
    cinema::ParamValue size;
    // The size falls back to 50 both when the parameter cannot be read and when it is read but
    // holds no value. A stored 0 is a value and is used as it is.
    const double h = object->GetParameter(cinema::ElemId(kObjectCubeSize), size) && !size.IsNone()
                         ? size.GetReal()
                         : 50.0;
    return MakeCube(h);
  }
  // The icon lives as long as this object, since Message hands out the bitmap it gets from it.
  // Deleting null is harmless when no icon was ever asked for.
  ~TestObject() override { delete icon_; }
  void Free(cinema::HostNode*) override { Say("object free " + std::to_string(own_)); }
  std::int32_t Draw(cinema::HostObject* object, std::int32_t pass, cinema::View* view,
                    cinema::DrawInfo* info) override {
    // Only the object and handle passes are handled here; all others go straight to the base
    // class.
    if (pass != cinema::kDrawPassObject && pass != cinema::kDrawPassHandles) {
      return ObjectData::Draw(object, pass, view, info);
    }
    cinema::ParamValue hostDraw;
    // When the view reports that the host draws by itself, this method adds nothing of its own.
    if (view->GetParameter(cinema::ElemId(cinema::kViewParamHostDraw), hostDraw) &&
        hostDraw.GetInt32() != 0) {
      return ObjectData::Draw(object, pass, view, info);
    }
    view->Prepare();
    // The handle pass ends here, after Prepare and with nothing drawn, so the shapes below appear
    // once, in the object pass.
    if (pass == cinema::kDrawPassHandles) return cinema::kDrawSkip;
    const maxon::HVec3 o = object->GetMg().off;
    view->SetPen({1.0, 0.0, 0.0}, 0);
    // A red line, 100 units long, from the object's origin along the world x axis. It does not
    // turn with the object, because only the offset of its matrix is used.
    Line3D(view, o, {o.x + 100.0, o.y, o.z});
    // Wholly outside the frame: clipped away, nothing drawn.
    maxon::HVec3 a{-50.0, -50.0, 0.0};
    maxon::HVec3 b{-10.0, -20.0, 0.0};
    if (view->ClipLine2D(&a, &b)) view->DrawLine2D(a, b);
    const maxon::HVec3 at = view->WorldToScreen(o);
    if (view->IsVisible(at.x, at.y)) view->DrawMarker2D(at, 2);
    // A label: 50 pixels at the object as a length, drawn at half size.
    const double length = 50.0 * view->PixelSize(at.z);
    cinema::HostBitmap* label =
        TextBitmap(maxon::FormatNumber(length, cinema::kFormatMeters, 0, true), 22);
    if (label) {
      const double w = label->GetWidth() * 0.5;
      const double h = label->GetHeight() * 0.5;
      // The label starts at the object's screen point. A bitmap of 80 by 24 fills x from at.x to
      // at.x + 40 and y from at.y - 12 to at.y.
      const maxon::HVec3 quad[4] = {{at.x, at.y - h, 0.0},
                                    {at.x + w, at.y - h, 0.0},
                                    {at.x + w, at.y, 0.0},
                                    {at.x, at.y, 0.0}};
      bool visible = false;
      // One visible corner is enough to draw the label.
      for (const maxon::HVec3& q : quad) visible = visible || view->IsVisible(q.x, q.y);
      if (visible) {
        view->DrawTexture(label, quad, nullptr, nullptr, kUv, 4, cinema::kAlphaModeBlend,
                          cinema::kTextureScreen);
      }
      cinema::FreeBitmap(label);
    }
    // A tinted square in the object's XY plane, in world space.
    cinema::HostBitmap* tint = cinema::AllocBitmap(10, 10, 32, 1);
    if (tint) {
      // Each pixel gets the same colour and an alpha of 100, so blending lets the scene show
      // through the square.
      for (std::int32_t y = 0; y < 10; ++y) {
        for (std::int32_t x = 0; x < 10; ++x) {
          tint->SetPixel(x, y, 0, 255, 150);
          tint->SetAlpha(x, y, 100);
        }
      }
      const maxon::HVec3 corners[4] = {{o.x - 10, o.y - 10, o.z},
                                       {o.x + 10, o.y - 10, o.z},
                                       {o.x + 10, o.y + 10, o.z},
                                       {o.x - 10, o.y + 10, o.z}};
      // The corners are world positions, so the view is switched for this one call and then set
      // back to screen space, which the other drawing here relies on.
      view->SetWorldSpace();
      view->DrawTexture(tint, corners, nullptr, nullptr, kUv, 4, cinema::kAlphaModeBlend,
                        cinema::kTextureWorld);
      view->SetScreenSpace();
      cinema::FreeBitmap(tint);
    }
    return ObjectData::Draw(object, pass, view, info);
  }
  bool CopyTo(cinema::NodeData* dest, cinema::HostNode*, cinema::HostNode*, std::int32_t,
              cinema::AliasTranslation*) override {
    // Only the value is copied. The icon stays behind on purpose of ownership: each object deletes
    // its own icon_, so a shared pointer would be deleted twice. The cast requires dest to be a
    // TestObject too.
    static_cast<TestObject*>(dest)->own_ = own_;
    return true;
  }
  bool Message(cinema::HostNode*, std::int32_t type, void* data) override {
    // Logged before any test, so message types that are not handled below show up as well.
    Say("object message " + std::to_string(type));
    if (type == cinema::kMsgIconRecord) {
      auto* message = static_cast<cinema::IconMessage*>(data);
      if (!message || !message->record) return true;
      // The record is marked as filled even if no bitmap can be had; its bitmap and size fields
      // are then left untouched.
      message->filled = true;
      // Created at the first request and reused afterwards. The record receives a pointer obtained
      // from icon_, so icon_ must not be a local that dies at the end of this call.
      if (!icon_) icon_ = new cinema::AutoBitmap(maxon::HString("test_object.png"));
      if (cinema::HostBitmap* bitmap = icon_->Get()) {
        message->record->bitmap = bitmap;
        message->record->width = bitmap->GetWidth();
        message->record->height = bitmap->GetHeight();
      }
      return true;
    }
    if (type == cinema::kMsgDescriptionCommand && data) {
      // A pressed button arrives as a description command; the first level of its id selects the
      // action in Button. Ids without a case there are ignored.
      Button(static_cast<cinema::DescriptionCommand*>(data)->id.First());
    }
    return true;
  }
  bool GetDDescription(cinema::HostNode* node, cinema::Description* description,
                       std::int32_t& flags) override {
    if (!node || !description) return false;
    // The base description is loaded first, and the object's own elements are added to it. A group
    // is added before the elements that name it as their parent.
    if (!description->LoadBase(cinema::kTypeBaseObject)) return false;
    DescriptionBuilder b(description);
    b.Group(kDescObjectGroup, 0, "Test", 2);
    b.Long(kObjectOwnParam, kDescObjectGroup, "Own", 0, 100, 5, true);
    b.Real(kObjectCubeSize, kDescObjectGroup, "Size", cinema::kUnitCodeMeter, 0, 0.0, 1000.0);
    b.Separator(kDescObjectSeparator, kDescObjectGroup);
    b.Bool(kDescObjectSwitch, kDescObjectGroup, "Switch", true);
    b.Cycle(kDescObjectMode, kDescObjectGroup, "Mode", kModeItems, 2, false, cinema::kGuiCycle);
    b.Real(kDescObjectAngle, kDescObjectGroup, "Angle", cinema::kUnitCodeDegree, 3, 0.0,
           3.141592653589793);
    b.Button(kDescObjectButton, 0, "Press");
    b.Text(kDescObjectInfo, 0, "Info");
    // Set before the base class is called, so that it receives the flags with the handled bit
    // already in them.
    flags |= cinema::kParamFlagHandled;
    return ObjectData::GetDDescription(node, description, flags);
  }
  bool GetDParameter(cinema::HostNode*, const cinema::ElemId& id, cinema::ParamValue& value,
                     std::int32_t& flags) override {
    // Other parameters return true without the handled flag and with the value untouched, so
    // nothing here claims to have answered them.
    if (id.First() != kObjectOwnParam) return true;
    value = cinema::ParamValue::Int32(own_);
    flags |= cinema::kParamFlagHandled;
    return true;
  }
  bool SetDParameter(cinema::HostNode*, const cinema::ElemId& id, const cinema::ParamValue& value,
                     std::int32_t& flags) override {
    if (id.First() != kObjectOwnParam) return true;
    own_ = value.GetInt32();
    flags |= cinema::kParamFlagHandled;
    return true;
  }

 private:
  static void Button(std::int32_t id) {
    switch (id) {
      case kButtonMessage:
        cinema::MessageDialog("Test\nA message");
        break;
      case kButtonQuestion:
        Say(std::string("question: ") + (cinema::QuestionDialog("Test\nGo on?") ? "yes" : "no"));
        break;
      case kButtonLoad:
      case kButtonSave:
      case kButtonFolder: {
        const std::int32_t kind = id == kButtonLoad   ? cinema::kFileLoad
                                  : id == kButtonSave ? cinema::kFileSave
                                                      : cinema::kFileFolder;
        // The preset text shows in the log whether the host wrote to the path. If a cancelled
        // dialog leaves it alone, the line reads "file: false unchanged".
        maxon::HString path("unchanged");
        const bool chosen =
            cinema::SelectFile(&path, kind, cinema::kFileTypeAny, "Pick a file", "");
        Say(std::string("file: ") + (chosen ? "true " : "false ") + Utf8(path));
        break;
      }
      case kButtonTextInput: {
        TextInputDialog dialog("start");
        // Two results are logged separately: whether Open succeeded, and whether the dialog ended
        // with Ok. The text comes from dialog.result, which only the Ok button fills.
        const bool shown = dialog.Open(-1, -1, 0, 0);
        Say(std::string("input: ") + (shown ? "shown " : "not shown ") +
            (dialog.GetResult() ? "ok \"" : "cancel \"") + Utf8(dialog.result) + "\"");
        break;
      }
      case kButtonUnit: {
        cinema::UnitScaleRecord* unit = cinema::AllocUnitScale();
        if (unit) {
          Say("unit " + std::to_string(unit->GetUnit()) + " scale " + Num(unit->GetScale()));
        }
        cinema::FreeUnitScale(unit);
        break;
      }
      default:
        break;
    }
  }

  std::int32_t own_ = 0;
  cinema::AutoBitmap* icon_ = nullptr;
};

cinema::NodeData* AllocObject() {
  return cinema::HostNew<TestObject>();
}

// Creates a test object and inserts it into the document as a step that can be undone.
class TestCommand final : public cinema::CommandData {
 public:
  bool Execute(cinema::Document* document, cinema::GeModalDialog*) override {
    cinema::HostObject* object = cinema::AllocObject(kObjectId);
    // The object is allocated before the document is tested, so on failure it may exist without an
    // owner and has to be released here. After InsertObject it belongs to the document and must
    // not be freed.
    if (!document || !object) {
      cinema::FreeObject(object);
      Say("command failed");
      return false;
    }
    // StartUndo and EndUndo bracket the change so that it forms a single undo step. The new-object
    // entry is added after the insertion, when the object is already in the document.
    document->StartUndo();
    document->InsertObject(object, nullptr, nullptr, true);
    document->AddUndo(cinema::kUndoNewObject, object, false);
    document->EndUndo();
    document->SetActiveObject(object, cinema::kSelectOnly);
    cinema::EventAdd(0);
    Say("command added an object");
    return true;
  }
};

// One class serves both tools. drags_ marks tool A, which also switches tools on a right click and
// describes its own settings; tool B mainly logs its calls.
class TestTool final : public cinema::ToolData {
 public:
  // A dragging tool runs the host's drag loop; the other takes no steps.
  TestTool(const char* name, bool drags) : name_(name), drags_(drags) {}
  bool MouseInput(cinema::Document* doc, cinema::ParamSet&, cinema::View*,
                  cinema::ViewWindow* window, const cinema::ParamSet& input) override {
    double x = input.GetReal(cinema::kInputX);
    double y = input.GetReal(cinema::kInputY);
    const std::int32_t channel = input.GetInt32(cinema::kInputChannel);
    Say(std::string(name_) + " press " + Num(x) + " " + Num(y) + " channel " +
        std::to_string(channel) + " qualifier " +
        std::to_string(input.GetInt32(cinema::kInputQualifier)));
    if (!drags_ || !doc) return true;
    if (channel == cinema::kChannelRight) {
      // The right button switches to the other tool; the host ends this
      // one and starts that one inside the setting call.
      doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                        cinema::ParamValue::Int32(kToolBId));
      cinema::ParamValue now;
      doc->GetParameter(cinema::ElemId(cinema::kDocActiveTool), now);
      Say(std::string(name_) + " sees tool " + std::to_string(now.GetInt32()));
      return true;
    }
    // Every drag started here must reach EndMouseDrag, so the loop has no early return.
    cinema::StartMouseDrag(window, cinema::kDragButtonLeft, x, y, cinema::kDragFlagsDefault);
    double dx = 0.0;
    double dy = 0.0;
    while (cinema::MouseDragStep(window, &dx, &dy) == cinema::kDragContinue) {
      // The host reports movements, not positions, so they are added to the press position. A
      // press at 100, 50 with steps 5, 0 and 3, -2 logs a release at 108, 48.
      x += dx;
      y += dy;
      Say(std::string(name_) + " step " + Num(dx) + " " + Num(dy));
    }
    cinema::EndMouseDrag(window);
    Say(std::string(name_) + " release " + Num(x) + " " + Num(y));
    cinema::EventAdd(0);
    return true;
  }
  bool KeyboardInput(cinema::Document*, cinema::ParamSet&, cinema::View*, cinema::ViewWindow*,
                     const cinema::ParamSet& input) override {
    const std::int32_t code = input.GetInt32(cinema::kInputChannel);
    Say(std::string(name_) + " key " + std::to_string(code) + " qualifier " +
        std::to_string(input.GetInt32(cinema::kInputQualifier)));
    return code == kKeyTool;
  }
  bool GetCursorInfo(cinema::Document*, cinema::ParamSet&, cinema::View*, double x, double y,
                     cinema::ParamSet& cursor) override {
    // A leave call is logged without position or keys and must be sorted out before the hover line
    // is written.
    if (cursor.GetId() == cinema::kCursorLeftView) {
      Say(std::string(name_) + " leave");
      return true;
    }
    // Control wins over Shift, as the plug-in's hover reads the keyboard.
    const int qualifier = cinema::IsKeyDown(cinema::kKeyLeftControl) ? 2
                          : cinema::IsKeyDown(cinema::kKeyLeftShift) ? 1
                                                                     : 0;
    Say(std::string(name_) + " hover " + Num(x) + " " + Num(y) + " keys " +
        std::to_string(qualifier));
    return true;
  }
  bool InitTool(cinema::Document*, cinema::ParamSet&, cinema::HostThread*) override {
    Say(std::string(name_) + " init");
    return true;
  }
  void FreeTool(cinema::Document*, cinema::ParamSet&) override {
    Say(std::string(name_) + " free");
  }
  // Tool A describes its settings (no base description); tool B keeps the
  // host default.
  bool GetDDescription(cinema::Document* document, cinema::ParamSet& settings,
                       cinema::Description* description, std::int32_t& flags) override {
    if (!drags_) return ToolData::GetDDescription(document, settings, description, flags);
    if (!description) return false;
    DescriptionBuilder b(description);
    b.Group(kDescToolGroup, 0, "Tool", 1);
    b.Real(kToolOwnParam, kDescToolGroup, "Strength", cinema::kUnitCodePercent, 1, 0.0, 1.0);
    b.Cycle(kDescToolAxis, kDescToolGroup, "Axis", kAxisItems, 3, true, cinema::kGuiCycleList);
    flags |= cinema::kParamFlagHandled;
    return true;
  }
  bool GetDParameter(cinema::Document*, cinema::ParamSet&, const cinema::ElemId& id,
                     cinema::ParamValue& value, std::int32_t& flags) override {
    // The answer is a fixed 0.5, within the 0 to 1 range described for "Strength". Unlike the
    // object, the tool answers false for parameters that are not its own.
    if (id.First() != kToolOwnParam) return false;
    value = cinema::ParamValue::Real(0.5);
    flags |= cinema::kParamFlagHandled;
    return true;
  }
  bool Message(cinema::Document* document, cinema::ParamSet&, std::int32_t type,
               void* data) override {
    Say(std::string(name_) + " message " + std::to_string(type));
    if (type == cinema::kMsgToolFlags && data) {
      // The host passes a record to be filled in; the tool reports here that it does the handling
      // itself and turns the host's default off.
      auto* record = static_cast<cinema::ToolFlagRecord*>(data);
      record->toolHandles = 1;
      record->hostDefault = 0;
    }
    if (type == kToolSwitchMessage && document) {
      // Switching from inside a tool call: the host ends this tool and starts
      // the other one before the setting call returns.
      document->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                             cinema::ParamValue::Int32(kToolBId));
      // Read back at once to show whether the switch has already taken effect inside the call; the
      // line then ends in 1039506, the id of tool B.
      cinema::ParamValue now;
      document->GetParameter(cinema::ElemId(cinema::kDocActiveTool), now);
      Say(std::string(name_) + " sees tool " + std::to_string(now.GetInt32()));
    }
    return true;
  }

 private:
  const char* name_;
  bool drags_;
};

// Constructs a plug-in object in memory from the host's allocator, or returns null when there is
// none. Arguments are passed by value, so for a name only the pointer is copied and the text must
// outlive the object; the callers use literals.
template <class T, class... A>
T* Make(A... args) {
  void* memory = maxon::HostAllocClear(sizeof(T));
  return memory ? new (memory) T(args...) : nullptr;
}

}  // namespace
}  // namespace testplugin

bool PluginStart() {
  using namespace testplugin;
  // Results of the registrations are not checked up to the last one, so a refusal of one plug-in
  // does not keep the others from being registered.
  cinema::RegisterMessagePlugin(kMessageId, maxon::HString(""), 0, Make<TestMessage>());
  cinema::RegisterSceneHookPlugin(kHookLowId, maxon::HString("Test Hook Low"), 0x30000001,
                                  &AllocHookLow, 100, 0);
  cinema::RegisterSceneHookPlugin(kHookHighId, maxon::HString("Test Hook High"), 0x30000001,
                                  &AllocHookHigh, 1000, 1);
  {
    // Each icon lives in its own block and is destroyed right after the registration call that
    // uses it.
    cinema::AutoBitmap icon(maxon::HString("test_object.png"));
    cinema::RegisterObjectPlugin(kObjectId, maxon::HString("Test Object"), 0x484, &AllocObject,
                                 maxon::HString(""), icon, 2);
  }
  {
    cinema::AutoBitmap icon(maxon::HString("missing.png"));
    cinema::RegisterCommandPlugin(kCommandId, maxon::HString("Test Command"), 0, icon,
                                  maxon::HString(""), Make<TestCommand>());
  }
  {
    cinema::AutoBitmap icon(maxon::HString("test_tool.png"));
    cinema::RegisterToolPlugin(kToolAId, maxon::HString("Test Tool A"), 0, icon,
                               maxon::HString("Tool A help"), Make<TestTool>("tool A", true));
  }
  cinema::RegisterToolPlugin(kToolBId, maxon::HString("Test Tool B"), 0, nullptr,
                             maxon::HString("Tool B help"), Make<TestTool>("tool B", false));
  // Passes a null command object to see how the host answers. The variable holds the plain return
  // value, so a refusal is logged as "false".
  const bool refused = cinema::RegisterCommandPlugin(kRefusedId, maxon::HString("No Object"), 0,
                                                     nullptr, maxon::HString(""), nullptr);
  Say(std::string("registration without object: ") + (refused ? "true" : "false"));
  return true;
}

bool PluginMessage(std::int32_t id, void*) {
  if (id == cinema::kPluginMsgStartup) return true;
  // The result of loading the resources is passed on to the host, so a failure is reported as
  // false. Messages not named here also return false.
  if (id == cinema::kPluginMsgLoadResources) return cinema::LoadPluginResources();
  return false;
}

void PluginEnd() {
  testplugin::Say("plug-in end");
}
